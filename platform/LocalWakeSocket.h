#pragma once

#include <string>

// A wake-up point between two processes of one user: the first process binds a local datagram
// socket at a path in its own data folder; a later process sends it a one-byte datagram. Only
// the fact of the wake-up travels, never data the receiver acts on beyond that. The socket file
// is made with owner-only permissions and is removed again when the listener closes.
class LocalWakeSocket {
public:
    LocalWakeSocket() = default;
    ~LocalWakeSocket();
    LocalWakeSocket(const LocalWakeSocket&) = delete;
    LocalWakeSocket& operator=(const LocalWakeSocket&) = delete;

    // Binds the socket at path. A socket file left there by an ended process is replaced; any
    // other kind of file (a link, a regular file) is left alone and the bind fails. False, with
    // the reason (what is in the socket's place, the path too long, the system's reason), when
    // the socket cannot be bound.
    bool listen(const std::string& path, std::string& error);
    // Waits at most timeoutMs for wake-ups; true when at least one came (all pending ones are
    // taken). False on a time-out or while not listening.
    bool wait(int timeoutMs);
    // Closes the socket and removes its file; harmless twice.
    void close();
    bool listening() const { return fd_ >= 0; }

    // Removes the socket file an ended listener left at path; a link or another kind of file
    // stays. True when no socket file is left there.
    static bool removeLeft(const std::string& path);
    // Sends one wake-up to the listener at path; false when nobody listens there.
    static bool send(const std::string& path);

private:
    int fd_ = -1;
    std::string path_;
};
