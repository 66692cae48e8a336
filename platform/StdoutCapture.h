#pragma once

#include "platform/CSimpleThread.h"
#include "platform/PollWaker.h"

#include <cstddef>
#include <functional>

// Captures what the process writes to standard output (descriptor 1, so printf, std::cout and
// child output alike): a copier thread passes every piece on to the real standard output and
// then to the sink. One capture at a time per process.
class StdoutCapture {
public:
    using Sink = std::function<void(const char* data, std::size_t size)>;

    StdoutCapture() = default;
    ~StdoutCapture() { stop(); }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Redirects descriptor 1 through a pipe and starts the copier. False, with nothing changed,
    // when another capture is active or the system refuses a pipe or thread.
    bool start(Sink sink);
    // Flushes stdio, puts the real standard output back, passes on what is still in the pipe
    // and joins the copier.
    void stop();
    bool isActive() const { return active_; }

private:
    void copyLoop();
    bool forward(int fd);

    Sink sink_;
    int savedStdout_ = -1;
    int pipeRead_ = -1;
    int pipeWrite_ = -1;
    bool active_ = false;
    PollWaker stopWaker_;
    CSimpleThread copier_;
};
