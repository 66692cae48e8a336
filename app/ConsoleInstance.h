#pragma once

#include "app/AutostartRegistration.h"
#include "app/InstanceHooks.h"
#include "engine/framework/SchedulerThread.h"
#include "app/ProgramPageLinks.h"
#include "audio_io/IoStatusReport.h"
#include "settings/InstancePages.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class AudioRoad;
class IoHub;
class CTcpConsole;
class FileChooser;
class InstanceProcessor;
class InstanceRunner;
class Model;
class SoundCardEngine;

// The processing instance as the console program runs it: the model with its processing object
// and its settings tree, loaded from the user's settings file at start and saved to it on a
// clean stop, and the process-wide runner that drives the processing object. Every page of the
// tree is built; the Rurez page feeds processing setup B's Rurez record, which framework B's RDS
// sender reads, and shows the sender's active PI code, last result and detected level. With a
// sound-card engine the instance's runner is attached to it (the audio road): the devices the
// settings choose feed the processing and play its output; without a device nothing reaches the
// runner and the instance processes nothing.
//
// The shell follows the settings whenever they are committed: "Restart on unsolvable crashes"
// switches the crash handler's restart, the whitelist goes to the TCP console, the polled
// settings file to the model, "Auto-start with Windows" and its delay to the desktop's autostart
// entry (written or removed by the main loop's pass); the runner's scheduler thread runs while
// polling or the weekly schedule is on (its per-block step starts and stops it).
class ConsoleInstance {
public:
    // runner: the runner that drives the processing object (null: the process-wide one);
    // engine: the sound-card engine the runner is attached to (null: none, the runner runs
    // without devices).
    explicit ConsoleInstance(InstanceRunner* runner = nullptr, SoundCardEngine* engine = nullptr);
    ~ConsoleInstance();
    ConsoleInstance(const ConsoleInstance&) = delete;
    ConsoleInstance& operator=(const ConsoleInstance&) = delete;

    // The hooks through which the application shell starts, stops and saves this instance.
    InstanceHooks hooks();

    // Resolves the user's files, starts the model with its processing object and starts the
    // runner with the processing object, whose first start loads the settings file and the GUI
    // override file (InstanceRunner::loadStartupSettings); saving is allowed from then on. False
    // (after a message on standard error, with nothing left running) when the instance could not
    // start. runningAsService:
    // the service's thread runs the program (the sound-card engine is told so at its set-up).
    // withGui: the window follows the start (the GUI program); it goes with the start record to
    // the runner's start.
    bool start(bool runningAsService = false, bool withGui = false);
    // Stops the runner's processing thread (the processing object stays); nothing when stopped.
    void stopProcessing();
    // Stops the processing, saves the settings file and takes the model and its processing
    // object down; nothing after the first call. False when that save was tried and failed.
    bool close();

    // The TCP console that takes the whitelist (null: none).
    void attachConsole(CTcpConsole* console);
    // The file dialogs of the model's modal file actions from the next start on (null: every
    // dialog is cancelled, as in the console program). The window program sets its own before
    // the start; the chooser must outlive the model (close() takes it down).
    void setFileChooser(FileChooser* chooser) { fileChooser_ = chooser; }

    // The settings file of this instance (empty before start).
    const std::string& settingsFile() const { return settingsFile_; }
    // The model while the instance runs, else null.
    Model* model() { return model_.get(); }
    // The processing object while the instance runs, else null.
    InstanceProcessor* processor();
    // The instance's pages while the instance runs, else null.
    InstancePages* pages() { return pages_.get(); }
    // The audio road (null without a sound-card engine).
    AudioRoad* audioRoad() { return road_.get(); }
    // The runner that drives the processing object.
    InstanceRunner& runner() { return runner_; }
    // What the pages ask of the running program (the window adds its web-page opener and takes the
    // buttons' requests from here).
    ProgramPageLinks& pageLinks() { return pageLinks_; }

    // What the window stored: its position (x and y), its size or the client size it took from
    // a resize (width and height).
    enum class StoredPlacement { Position, Size, ClientSize };
    // The window stored a part of its placement, in 96-dpi units (GUI thread). The display
    // record keeps it, also a value its settings item refuses. Under the tree lock; a busy tree
    // leaves this one out (the window stores its placement again at its next move or resize).
    // Nothing while no instance runs.
    void windowPlacementStored(StoredPlacement part, float a, float b);

    // The meters' display delay in seconds for a "Synchronize display with" choice, so that
    // what is shown lines up with what is heard there: 0 for the input; the buffer of the HD,
    // FM or monitoring output for 1, 2 and 3. An unknown choice, or a buffer that is negative or
    // not a number, gives the fallback (itself 0 when it is unusable). The model's redraw
    // preparation keeps it for the frame's meters (ModelHooks::viewIoValue, set by start).
    static float displayDelayFor(int32_t displaySync, const IoHub& hub, float fallback);

private:
    // How long the window's placement waits for the settings tree before it is left out (ms).
    static constexpr int kPlacementLockWaitMs = 5;

    // Hands the road the labels of the device choices the lists did not have (under the tree
    // lock, before the road applies the settings).
    void passMissingChoices();
    // A commit of the settings (under the tree lock, on the thread that committed them): the
    // processing's values into the processing object, then the shell's part.
    void commitSettings();
    void applyShellSettings();
    // The pages over a new processing object (the model asks while it starts).
    TreePages buildPages(InstanceProcessor& processor);
    // The main loop's pass: a settings file edited on disk is loaded, a JACK server that came
    // back at another rate is followed, and the autostart entry follows its switch.
    void tick();
    // Without a sound device no block follows the start's: once the runner has taken no block for
    // kIdleSenderMs, the main loop lets the RDS sender finish what its last step began (a host
    // look-up that came back: its failure is told, or the waiting data set sent), every
    // kIdleSenderStepMs.
    void serviceIdleSender();
    static constexpr int64_t kIdleSenderMs = 1000;
    static constexpr int64_t kIdleSenderStepMs = 100;
    // The device configuration of the settings into the engine (under the tree lock).
    void applyDeviceSettings();
    // The main loop's I/O error report: a changed failure text of I/O kind, or the line that it
    // works again.
    bool takeIoError(int kind, std::string& text);
    // The error-text setting: counts a text the main loop showed or reported in the run's error
    // list (the error-text item). Main thread.
    void addToErrorList(const std::string& text);

    InstanceRunner& runner_;
    SoundCardEngine* engine_;
    std::unique_ptr<AudioRoad> road_;
    ProgramPageLinks pageLinks_;
    std::unique_ptr<InstancePages> pages_;
    SystemSchedulerClock clock_;
    std::unique_ptr<Model> model_;
    FileChooser* fileChooser_ = nullptr;
    // The model from its construction on (commits run while it starts).
    Model* starting_ = nullptr;
    std::mutex consoleMutex_;
    CTcpConsole* console_ = nullptr;
    std::string appliedWhitelist_;
    bool whitelistApplied_ = false;
    std::string settingsFile_;
    // The desktop autostart entry of this instance (from the start on).
    std::unique_ptr<AutostartRegistration> autostart_;
    bool processing_ = false;
    // The committed display-sync choice, for the GUI thread's redraw preparation (commits run on
    // whichever thread applied the settings).
    std::atomic<int32_t> displaySync_{1};
    // What the user was last told about each I/O connection (main thread).
    IoStatusReport ioReport_;
    // The idle sender service (main thread): the block count last seen, since when it stands,
    // and the last idle step (-1: none in this idle stretch).
    int64_t idleBlocks_ = -1;
    int64_t idleSinceMs_ = 0;
    int64_t idleStepMs_ = -1;
};
