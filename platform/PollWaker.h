#pragma once

// Wakes a thread that waits on descriptors (sockets, pipes) in the platform layer: wake() makes
// the next wait that includes this waker return at once, until clear(). Any thread may wake.
class PollWaker {
public:
    PollWaker();
    ~PollWaker();
    PollWaker(const PollWaker&) = delete;
    PollWaker& operator=(const PollWaker&) = delete;

    void wake();
    void clear();
    // The descriptor that a wait includes; -1 when the system gave none.
    int fd() const { return fd_; }

private:
    int fd_;
};
