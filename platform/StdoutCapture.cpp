#include "platform/StdoutCapture.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {
std::atomic<bool> captureInUse{false};

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // the real standard output is gone; the sink still gets the text
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}
}  // namespace

bool StdoutCapture::start(Sink sink)
{
    if (active_ || captureInUse.exchange(true))
        return false;
    int fds[2];
    std::fflush(stdout);
    if (pipe2(fds, O_CLOEXEC) != 0) {
        captureInUse = false;
        return false;
    }
    savedStdout_ = fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (savedStdout_ < 0 || dup2(fds[1], 1) < 0) {
        if (savedStdout_ >= 0)
            ::close(savedStdout_);
        ::close(fds[0]);
        ::close(fds[1]);
        savedStdout_ = -1;
        captureInUse = false;
        return false;
    }
    pipeRead_ = fds[0];
    pipeWrite_ = fds[1];
    sink_ = std::move(sink);
    stopWaker_.clear();
    if (!copier_.start([this] { copyLoop(); }, "stdout capture")) {
        dup2(savedStdout_, 1);
        ::close(savedStdout_);
        ::close(pipeRead_);
        ::close(pipeWrite_);
        savedStdout_ = pipeRead_ = pipeWrite_ = -1;
        captureInUse = false;
        return false;
    }
    active_ = true;
    return true;
}

bool StdoutCapture::forward(int fd)
{
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
        return true;
    if (n <= 0)
        return false;
    writeAll(savedStdout_, buffer, static_cast<std::size_t>(n));
    if (sink_)
        sink_(buffer, static_cast<std::size_t>(n));
    return true;
}

void StdoutCapture::copyLoop()
{
    for (;;) {
        pollfd fds[2] = {{pipeRead_, POLLIN, 0}, {stopWaker_.fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            if (!forward(pipeRead_))
                return;  // every writer closed the pipe
            continue;   // drain before looking at the stop request
        }
        if (fds[1].revents & POLLIN) {
            // A child process may still hold the pipe open: take what is there now and end.
            const int flags = fcntl(pipeRead_, F_GETFL);
            fcntl(pipeRead_, F_SETFL, flags | O_NONBLOCK);
            while (forward(pipeRead_)) {
            }
            return;
        }
    }
}

void StdoutCapture::stop()
{
    if (!active_)
        return;
    std::fflush(stdout);
    dup2(savedStdout_, 1);
    ::close(pipeWrite_);
    stopWaker_.wake();
    copier_.join();
    ::close(pipeRead_);
    ::close(savedStdout_);
    savedStdout_ = pipeRead_ = pipeWrite_ = -1;
    sink_ = nullptr;
    active_ = false;
    captureInUse = false;
}
