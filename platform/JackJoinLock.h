#pragma once

// Orders the joins and leaves of JACK clients across the machine's processes (the program's
// instances, and whoever else takes this lock): one at a time per user, each waited for at most
// kWaitMs.
//
// The JACK library names the socket on which a server tells a client of its events after the
// client's name and the user alone, not after the server. Two clients of one name that join two
// servers at one moment (two instances of the program, each on a server of its own) take that
// socket from each other: a server then reaches the other process or nobody, and the join fails
// or the client hears another server's events (its rate, its shutdown). A client that leaves
// removes the socket of that name as well, whoever made it last.
//
// A holder whose server does not answer keeps the lock until its call returns (or its process
// ends): the others go on without it after kWaitMs rather than wait with it.
//
// Threads: any thread; each object holds the lock on a file description of its own, so two
// threads of one process exclude each other as two processes do.
class JackJoinLock {
public:
    // How long a join waits for the one under way.
    static constexpr int kWaitMs = 2000;
    // How often the wait looks whether the lock is free.
    static constexpr int kLookAgainMs = 2;

    // Takes the lock (waits at most kWaitMs); the end of the object gives it back.
    JackJoinLock();
    ~JackJoinLock();
    JackJoinLock(const JackJoinLock&) = delete;
    JackJoinLock& operator=(const JackJoinLock&) = delete;

    // Whether the lock is held (false: the wait ended, or the lock file could not be made).
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};
