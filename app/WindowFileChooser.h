#pragma once

#include "settings/ModalActionThread.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

// The window program's file dialogs for the modal thread. The modal thread's question (open or
// save, with the filter and default extension) waits here until the window takes it on the GUI
// thread, shows its file dialog and answers; the modal thread waits for that answer, so the
// GUI thread never waits for the modal thread. Once closed (the window is gone, or never came)
// every question, the one waiting included, is answered "cancelled" at once, as a program
// without a window answers it.
class WindowFileChooser : public FileChooser {
public:
    // What the modal thread asks the window for.
    struct Question {
        bool save = false;
        std::string filter;
        std::string defaultExtension;
    };

    // wake: asks the GUI thread for a frame (called from the asking thread); may be empty.
    explicit WindowFileChooser(std::function<void()> wake = {});
    ~WindowFileChooser() override;
    WindowFileChooser(const WindowFileChooser&) = delete;
    WindowFileChooser& operator=(const WindowFileChooser&) = delete;

    // The modal thread's side: waits for the window's answer.
    bool chooseOpenFile(const std::string& filter, const std::string& defaultExtension, std::string& path) override;
    bool chooseSaveFile(const std::string& filter, const std::string& defaultExtension, std::string& path) override;

    // GUI thread: the question that waits for its dialog, once; false when none waits.
    bool takeQuestion(Question& question);
    // GUI thread: the dialog's answer to the question taken (chosen: path is the file).
    void answer(bool chosen, const std::string& path);
    // Any thread: from now on every question is cancelled, the waiting one included.
    void close();

private:
    bool ask(bool save, const std::string& filter, const std::string& defaultExtension, std::string& path);

    enum class State { Idle, Asked, Shown, Answered };

    std::function<void()> wake_;
    std::mutex mutex_;
    std::condition_variable answered_;
    State state_ = State::Idle;
    bool closed_ = false;
    Question question_;
    bool chosen_ = false;
    std::string path_;
};
