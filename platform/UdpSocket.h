#pragma once

#include <cstddef>
#include <cstdint>

// An IPv4 destination or local address: the address and the port, both in host byte order
// (127.0.0.1 is 0x7F000001).
struct Ipv4Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;
};

// An IPv4 socket address as the system's socket calls take it, 16 bytes (on Linux a
// sockaddr_in): the family AF_INET, the port and the address in network byte order, then eight
// zero bytes. Only the platform layer knows the layout; above it the record is held and handed on
// whole, as a sender keeps the address of its destination. A default one is all zero bytes.
struct Ipv4SocketAddress {
    Ipv4SocketAddress() = default;

    alignas(4) unsigned char bytes[16] = {};
};

// A UDP socket over IPv4. Sending never blocks the caller: a datagram that cannot leave at once
// fails with EAGAIN instead of waiting. Errors are Linux errno values. Not thread-safe: one
// thread uses a socket at a time.
class UdpSocket {
public:
    // Loopback address 127.0.0.1 in host byte order.
    static constexpr uint32_t kLoopback = 0x7F000001u;

    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Opens an unbound, unconnected socket (closing an open one first). 0 or the errno value.
    int open();
    // Shuts the receive direction down and closes the socket; nothing happens when none is open.
    void close();
    // True while a socket is open.
    bool isOpen() const { return fd_ >= 0; }

    // Sends one datagram without blocking to a destination given as its socket address, handed
    // to the system as it is (address length 16). Returns the number of bytes sent, or minus the
    // errno value (-EBADF when no socket is open).
    long sendTo(const void* data, size_t size, const Ipv4SocketAddress& to);

    // The socket address of an endpoint: all 16 bytes zeroed, then the family AF_INET, the port
    // and the address in network byte order.
    static Ipv4SocketAddress socketAddress(const Ipv4Endpoint& endpoint);

    // Binds the open socket to a local address (port 0 picks a free port). 0 or the errno value.
    int bind(const Ipv4Endpoint& local);
    // The local address the socket is bound to; port 0 when it is not bound or not open.
    Ipv4Endpoint localEndpoint() const;
    // Waits at most timeoutMs for one datagram and copies up to capacity bytes of it into buffer.
    // Returns its length, 0 for an empty datagram, -ETIMEDOUT when none came, or minus errno.
    long receive(void* buffer, size_t capacity, int timeoutMs);

private:
    int fd_ = -1;
};
