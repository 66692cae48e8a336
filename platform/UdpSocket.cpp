#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in toSockaddr(const Ipv4Endpoint& endpoint)
{
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(endpoint.port);
    sa.sin_addr.s_addr = htonl(endpoint.address);
    return sa;
}

static_assert(sizeof(sockaddr_in) == sizeof(Ipv4SocketAddress), "a socket address is 16 bytes");
static_assert(alignof(sockaddr_in) <= alignof(Ipv4SocketAddress));

}  // namespace

Ipv4SocketAddress UdpSocket::socketAddress(const Ipv4Endpoint& endpoint)
{
    const sockaddr_in sa = toSockaddr(endpoint);
    Ipv4SocketAddress address;
    std::memcpy(address.bytes, &sa, sizeof sa);
    return address;
}

UdpSocket::~UdpSocket()
{
    close();
}

int UdpSocket::open()
{
    close();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0)
        return errno;
    fd_ = fd;
    return 0;
}

void UdpSocket::close()
{
    if (fd_ < 0)
        return;
    // An unconnected socket reports ENOTCONN here; closing goes on regardless.
    ::shutdown(fd_, SHUT_RD);
    ::close(fd_);
    fd_ = -1;
}

long UdpSocket::sendTo(const void* data, size_t size, const Ipv4SocketAddress& to)
{
    if (fd_ < 0)
        return -EBADF;
    const ssize_t sent = ::sendto(fd_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(to.bytes), sizeof to.bytes);
    if (sent < 0)
        return -static_cast<long>(errno);
    return static_cast<long>(sent);
}

int UdpSocket::bind(const Ipv4Endpoint& local)
{
    if (fd_ < 0)
        return EBADF;
    const sockaddr_in sa = toSockaddr(local);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0)
        return errno;
    return 0;
}

Ipv4Endpoint UdpSocket::localEndpoint() const
{
    Ipv4Endpoint result;
    if (fd_ < 0)
        return result;
    sockaddr_in sa;
    socklen_t len = sizeof sa;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return result;
    result.address = ntohl(sa.sin_addr.s_addr);
    result.port = ntohs(sa.sin_port);
    return result;
}

long UdpSocket::receive(void* buffer, size_t capacity, int timeoutMs)
{
    if (fd_ < 0)
        return -EBADF;
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0)
        return -static_cast<long>(errno);
    if (ready == 0)
        return -ETIMEDOUT;
    const ssize_t got = ::recv(fd_, buffer, capacity, MSG_DONTWAIT);
    if (got < 0)
        return -static_cast<long>(errno);
    return static_cast<long>(got);
}
