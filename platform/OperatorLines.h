#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

// The lines the program tells the operator on standard error ("No sound device found: ...", a
// refused thread priority, a failed save). The TCP console captures standard output, not
// standard error: a crash report written there must reach the terminal even when no thread of the
// program runs any more to pass it on. So a line for the operator is told through here, once, and
// from here reaches every place the operator reads:
// - the stream (standard error), at once;
// - the listener (the TCP console, which sends it to its clients), at once;
// - the main loop, which takes the queued lines on its next pass for the window's message line,
//   the exceptions log and the run's error list.
// The queue keeps the newest kQueued lines; older ones are dropped once it is full (the stream
// and the listener had them all).
//
// Threads: tell from any thread but the audio path (it takes a short lock and writes to the
// stream); take from the main loop; setListener from the thread that starts or stops the
// listener. Nobody may tell while it holds a lock that the listener takes.
class OperatorLines {
public:
    // Receives each line told, with its line end (size bytes, not NUL-terminated).
    using Listener = void (*)(void* context, const char* data, std::size_t size);

    // Lines the queue keeps, and the longest line it keeps whole (one less than this).
    static constexpr int kQueued = 16;
    static constexpr std::size_t kLineSize = 1024;

    // Lines told to stream (null: to nobody but the listener and the queue).
    explicit OperatorLines(std::FILE* stream);
    OperatorLines(const OperatorLines&) = delete;
    OperatorLines& operator=(const OperatorLines&) = delete;

    // The process's lines, told to standard error.
    static OperatorLines& process();

    // Tells one line (without its line end; one is added). The caller escapes outside input in
    // it (terminalText) first. Any thread but the audio path.
    void tell(const char* text);
    void tell(const std::string& text) { tell(text.c_str()); }
    // Tells a line that belongs with the program's reports (what came of a settings file that
    // could not be used): it goes where every line goes, and take marks it as a report, so the
    // window shows it with the reports instead of behind the lines told before it.
    void tellReport(const std::string& text);

    // Replaces the listener (null: none). Returns when no call of the previous one is under way.
    void setListener(Listener listener, void* context);

    // The oldest line the main loop has not taken yet (without its line end), and whether it was
    // told as a report (when report is given); false when none.
    bool take(std::string& line, bool* report = nullptr);

private:
    void tellLine(const char* text, bool report);

    std::FILE* stream_;
    std::mutex mutex_;
    Listener listener_ = nullptr;
    void* context_ = nullptr;
    char queue_[kQueued][kLineSize] = {};
    bool report_[kQueued] = {};
    int first_ = 0;
    int count_ = 0;
};
