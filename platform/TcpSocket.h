#pragma once

#include "platform/PollWaker.h"

#include <cstddef>
#include <cstdint>
#include <string>

// IPv4 addresses are kept in host byte order: 127.0.0.1 is 0x7F000001.
std::string ipv4ToText(uint32_t address);
// Parses a dotted IPv4 address ("192.168.1.2"); false on anything else.
bool ipv4FromText(const std::string& text, uint32_t& address);

// One connected TCP socket (IPv4), non-blocking, closed with its object.
class TcpConnection {
public:
    TcpConnection() = default;
    ~TcpConnection() { close(); }
    TcpConnection(TcpConnection&& other) noexcept;
    TcpConnection& operator=(TcpConnection&& other) noexcept;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Connects to a dotted IPv4 address within the time-out, from the dotted source address when
    // one is given (else the one the system picks); an invalid connection on failure.
    static TcpConnection connectTo(const std::string& address, int port, int timeoutMs,
                                   const std::string& fromAddress = {});

    bool valid() const { return fd_ >= 0; }
    uint32_t peerAddress() const { return peerAddress_; }
    int peerPort() const { return peerPort_; }

    // What a wait found.
    struct Readiness {
        bool readable = false;  // data, or the peer's close, can be read
        bool writable = false;  // the socket takes more data (asked for with wantWrite)
        bool woken = false;     // the waker fired
        bool failed = false;    // the socket is in error
    };
    // Waits at most the time-out for input, for room to send (when wantWrite) or for the waker.
    Readiness wait(int timeoutMs, bool wantWrite, PollWaker* waker) const;
    // Reads what is there without waiting: the byte count, kClosed when the peer closed,
    // kNothing when no data waits, kFailed on an error.
    static constexpr long kClosed = 0, kNothing = -1, kFailed = -2;
    long receive(char* buffer, std::size_t capacity);
    // Sends what the socket takes now without waiting: the count taken (maybe 0), or kFailed
    // when the peer is gone.
    long sendSome(const char* data, std::size_t size);
    // Sends everything, waiting at most the time-out in all; false on time-out or failure.
    bool sendAll(const char* data, std::size_t size, int timeoutMs);
    void close();

private:
    friend class TcpListener;
    int fd_ = -1;
    uint32_t peerAddress_ = 0;
    int peerPort_ = 0;
};

// A listening TCP socket (IPv4), closed with its object.
class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener() { close(); }
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Asks for the longest queue of waiting connections the system allows (net.core.somaxconn):
    // with a short queue, a burst of connections overflows it, and each dropped handshake costs
    // its client a second before the retry.
    static constexpr int kSystemMaxBacklog = 0x7fffffff;

    // Binds the first free port of firstPort .. firstPort + portCount - 1 on the dotted address
    // ("0.0.0.0" for every interface) and listens with the backlog; false when none is free. A
    // first port of 0 takes any free port the system picks.
    bool listen(const std::string& bindAddress, int firstPort, int portCount, int backlog = kSystemMaxBacklog);
    // Why the last listen failed when it was not for taken ports: the system's text of what
    // stopped it ("Too many open files" when no descriptor was left for a socket); empty when it
    // listens or every port of the range was taken.
    const std::string& failure() const { return failure_; }
    // The bound port; 0 when not listening.
    int port() const { return port_; }
    bool valid() const { return fd_ >= 0; }

    enum class AcceptResult { Accepted, TimedOut, Woken, Failed };
    // Waits at most the time-out for a connection and takes it into `connection`.
    AcceptResult accept(int timeoutMs, TcpConnection& connection, PollWaker* waker);
    void close();

private:
    int fd_ = -1;
    int port_ = 0;
    std::string failure_;
};
