#pragma once

#include "platform/Event.h"
#include "platform/ThreadPlacement.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <string>

// Asks the user for a file to open or to save; the program's own dialog or a test's fake.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Shows an open dialog; true with the chosen full path, false when cancelled. filter names
    // the file types ("Zorvik Rurez Settings files (*.rurez)|*.rurez||").
    virtual bool chooseOpenFile(const std::string& filter, const std::string& defaultExtension, std::string& path) = 0;
    // Shows a save dialog that asks before overwriting; as above.
    virtual bool chooseSaveFile(const std::string& filter, const std::string& defaultExtension, std::string& path) = 0;
};

// The operations the modal actions run, supplied by the model.
class ModalActionHost {
public:
    virtual ~ModalActionHost() = default;
    // Copies a settings file into the presets folder as a new preset; tells the user itself why
    // it did not.
    virtual bool importPresetFile(const std::string& path) = 0;
    // Saves the current settings selected in group selection list 0; on failure reason says why
    // ("Permission denied").
    virtual bool exportCurrentSettings(const std::string& path, std::string& reason) = 0;
    // Exports the preset the preset dialog shows (false when it shows none); reason as above.
    virtual bool exportShownPreset(const std::string& path, std::string& reason) = 0;
    // Forgets group selection list 0 (after an export).
    virtual void clearGroupSelection0() = 0;
    // Posts a message to the message channel, which the window shows.
    virtual void postWarning(const std::string& text) = 0;
    // Answers the press that asked for the action: the window shows the answer at once, in
    // place of the answer to an earlier press.
    virtual void postPressAnswer(const std::string& text) = 0;
    // The CPU placement of the GUI threads in force, which the modal thread follows as the
    // window's threads do; false when none can be read now (the thread keeps what it has).
    virtual bool guiThreadPlacement(CpuPlacement& placement) = 0;
};

// The "Modal thread": runs one file action at a time (import a preset, export the current
// settings, export a preset) with its file dialog, so that neither the main thread nor an action
// item waits for the user. One more action can be queued while a dialog is open; further
// requests are refused with a message. An action answers its press in the window (and on the
// terminal): an export with where its file went, a file that could not be read, imported or
// written with which and why.
class ModalActionThread : public WorkerThread {
public:
    // The actions by their identifiers.
    static constexpr int32_t kImportPreset = 14480;
    static constexpr int32_t kExportCurrent = 14482;
    static constexpr int32_t kExportPreset = 14483;
    // The file type filter and default extension of the dialogs.
    static constexpr const char* kFilter = "Zorvik Rurez Settings files (*.rurez)|*.rurez||";
    static constexpr const char* kDefaultExtension = ".rurez";
    // Longest path an action accepts; longer paths are refused, never cut.
    static constexpr std::size_t kPathChars = 384;

    // placementApi makes the placement's system calls (tests record them instead).
    ModalActionThread(ModalActionHost& host, FileChooser& chooser,
                      ThreadPlacementApi& placementApi = systemThreadPlacementApi());
    ~ModalActionThread() override;

    // Starts the thread at the lowest priority.
    bool startThread();
    // Raises the stop flag, wakes the thread and waits for it (a dialog that is open is waited for).
    void stop();
    // The thread's join: the same as stop, so that a join through the thread base also wakes the
    // thread from its wait and never waits for a thread that sleeps on.
    void join() override;

    // Queues an action; refused with "Please close the current modal dialog first" while one is
    // queued and not yet taken. True when queued.
    bool request(int32_t action);
    // The queued action, -1 when none.
    int32_t pendingAction() const { return pendingAction_.load(std::memory_order_acquire); }

    // Takes the queued action (if any) and runs it; the thread's work after each wake-up, once
    // the thread has taken the GUI threads' placement.
    void runPending();
    // Runs one action with its dialog.
    void runAction(int32_t action);

    void run() override;

private:
    // Places the calling thread (the modal thread) by the GUI threads' placement when that
    // differs from what it has.
    void followPlacement();
    bool acceptPath(const std::string& path, std::string& reason);
    void runExport(int32_t action, const std::string& path);

    ModalActionHost& host_;
    FileChooser& chooser_;
    ThreadPlacementApi& placementApi_;
    // What the thread was given last; the thread's own.
    CpuPlacementState placementState_;
    std::atomic<int32_t> pendingAction_{-1};
    Event wake_;
};
