#include "platform/TcpSocket.h"

#include "platform/WaitTimeout.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <utility>

std::string ipv4ToText(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool ipv4FromText(const std::string& text, uint32_t& address)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    address = ntohl(parsed.s_addr);
    return true;
}

namespace {
// Milliseconds left until a deadline, for poll.
int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Polls the socket (for the events) and the waker; the revents of both.
int pollWith(int fd, short events, PollWaker* waker, int timeoutMs, short& wakerEvents)
{
    pollfd fds[2] = {{fd, events, 0}, {waker ? waker->fd() : -1, POLLIN, 0}};
    int result;
    do
        result = ::poll(fds, waker && waker->fd() >= 0 ? 2 : 1, timeoutMs < 0 ? -1 : timeoutMs);
    while (result < 0 && errno == EINTR);
    wakerEvents = fds[1].revents;
    return result < 0 ? -1 : fds[0].revents;
}

sockaddr_in socketAddress(uint32_t address, int port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(address);
    return sa;
}
}  // namespace

TcpConnection::TcpConnection(TcpConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), peerAddress_(other.peerAddress_), peerPort_(other.peerPort_)
{
}

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        peerAddress_ = other.peerAddress_;
        peerPort_ = other.peerPort_;
    }
    return *this;
}

TcpConnection TcpConnection::connectTo(const std::string& address, int port, int timeoutMs,
                                       const std::string& fromAddress)
{
    TcpConnection connection;
    uint32_t ip = 0;
    uint32_t from = 0;
    if (!ipv4FromText(address, ip) || port <= 0 || port > 65535
        || (!fromAddress.empty() && !ipv4FromText(fromAddress, from)))
        return connection;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return connection;
    connection.fd_ = fd;
    connection.peerAddress_ = ip;
    connection.peerPort_ = port;
    if (!fromAddress.empty()) {
        const sockaddr_in source = socketAddress(from, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) {
            connection.close();
            return connection;
        }
    }
    const sockaddr_in sa = socketAddress(ip, port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
        return connection;
    if (errno != EINPROGRESS) {
        connection.close();
        return connection;
    }
    short ignored;
    const int events = pollWith(fd, POLLOUT, nullptr, timeoutMs, ignored);
    int error = 0;
    socklen_t length = sizeof error;
    if (events <= 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        connection.close();
    return connection;
}

TcpConnection::Readiness TcpConnection::wait(int timeoutMs, bool wantWrite, PollWaker* waker) const
{
    Readiness r;
    if (fd_ < 0) {
        r.failed = true;
        return r;
    }
    short wakerEvents = 0;
    const int events = pollWith(fd_, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), waker, timeoutMs, wakerEvents);
    r.failed = events < 0 || (events & (POLLERR | POLLNVAL));
    r.readable = events > 0 && (events & (POLLIN | POLLHUP));
    r.writable = events > 0 && (events & POLLOUT);
    r.woken = wakerEvents & POLLIN;
    return r;
}

long TcpConnection::receive(char* buffer, std::size_t capacity)
{
    if (fd_ < 0)
        return kFailed;
    ssize_t n;
    do
        n = ::recv(fd_, buffer, capacity, MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n >= 0)
        return static_cast<long>(n);
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? kNothing : kFailed;
}

long TcpConnection::sendSome(const char* data, std::size_t size)
{
    if (fd_ < 0)
        return kFailed;
    ssize_t n;
    do
        n = ::send(fd_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    if (n >= 0)
        return static_cast<long>(n);
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : kFailed;
}

bool TcpConnection::sendAll(const char* data, std::size_t size, int timeoutMs)
{
    const auto deadline = waitDeadline(timeoutMs);
    while (size > 0) {
        const long n = sendSome(data, size);
        if (n == kFailed)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        if (size == 0)
            break;
        if (timeoutMs >= 0 && remainingMs(deadline) == 0)
            return false;
        const Readiness r = wait(timeoutMs < 0 ? -1 : remainingMs(deadline), true, nullptr);
        if (r.failed)
            return false;
    }
    return true;
}

void TcpConnection::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool TcpListener::listen(const std::string& bindAddress, int firstPort, int portCount, int backlog)
{
    close();
    failure_.clear();
    uint32_t ip = 0;
    if (!ipv4FromText(bindAddress, ip)) {
        failure_ = "\"" + bindAddress + "\" is no IPv4 address";
        return false;
    }
    // Port 0 asks the system for any free port.
    const int lastPort = firstPort == 0 ? 0 : firstPort + portCount - 1;
    for (int port = firstPort; port <= lastPort && port <= 65535; ++port) {
        if (port < 0)
            continue;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            // No port was tried: the cause is the system's (no descriptor left, no memory).
            failure_ = std::strerror(errno);
            return false;
        }
        // Lets a restarted program take its port back while old connections linger in TIME_WAIT;
        // a port with a live listener stays taken. Not for port 0: the system could then pick a
        // port another such socket holds, and listen would fail.
        const int on = 1;
        if (port != 0)
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const sockaddr_in sa = socketAddress(ip, port);
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 && ::listen(fd, backlog) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0) {
            fd_ = fd;
            port_ = ntohs(bound.sin_port);
            return true;
        }
        ::close(fd);
    }
    return false;
}

TcpListener::AcceptResult TcpListener::accept(int timeoutMs, TcpConnection& connection, PollWaker* waker)
{
    if (fd_ < 0)
        return AcceptResult::Failed;
    short wakerEvents = 0;
    const int events = pollWith(fd_, POLLIN, waker, timeoutMs, wakerEvents);
    if (wakerEvents & POLLIN)
        return AcceptResult::Woken;
    if (events < 0 || (events & (POLLERR | POLLNVAL)))
        return AcceptResult::Failed;
    if (events == 0)
        return AcceptResult::TimedOut;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        // The peer may have gone between poll and accept; that is no failure of the listener.
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED || errno == EINTR)
                   ? AcceptResult::TimedOut
                   : AcceptResult::Failed;
    connection.close();
    connection.fd_ = fd;
    connection.peerAddress_ = ntohl(peer.sin_addr.s_addr);
    connection.peerPort_ = ntohs(peer.sin_port);
    return AcceptResult::Accepted;
}

void TcpListener::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    port_ = 0;
}
