#include "app/WindowFileChooser.h"

#include <utility>

WindowFileChooser::WindowFileChooser(std::function<void()> wake) : wake_(std::move(wake)) {}

WindowFileChooser::~WindowFileChooser()
{
    close();
}

bool WindowFileChooser::chooseOpenFile(const std::string& filter, const std::string& defaultExtension,
                                       std::string& path)
{
    return ask(false, filter, defaultExtension, path);
}

bool WindowFileChooser::chooseSaveFile(const std::string& filter, const std::string& defaultExtension,
                                       std::string& path)
{
    return ask(true, filter, defaultExtension, path);
}

bool WindowFileChooser::ask(bool save, const std::string& filter, const std::string& defaultExtension,
                            std::string& path)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (closed_)
        return false;
    question_ = Question {save, filter, defaultExtension};
    chosen_ = false;
    path_.clear();
    state_ = State::Asked;
    lock.unlock();
    if (wake_)
        wake_();
    lock.lock();
    // The user may take as long as they like; a close ends the wait.
    answered_.wait(lock, [this] { return state_ == State::Answered || closed_; });
    const bool chosen = state_ == State::Answered && chosen_;
    if (chosen)
        path = path_;
    state_ = State::Idle;
    return chosen;
}

bool WindowFileChooser::takeQuestion(Question& question)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != State::Asked || closed_)
        return false;
    question = question_;
    state_ = State::Shown;
    return true;
}

void WindowFileChooser::answer(bool chosen, const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An answer after a close, or to no question, is dropped.
        if (state_ != State::Shown)
            return;
        chosen_ = chosen;
        path_ = path;
        state_ = State::Answered;
    }
    answered_.notify_all();
}

void WindowFileChooser::close()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    answered_.notify_all();
}
