#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

// A UDP socket on the loopback address at a free port, collecting the datagrams' texts.
class UdpListener {
public:
    UdpListener()
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~UdpListener()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    UdpListener(const UdpListener&) = delete;
    UdpListener& operator=(const UdpListener&) = delete;

    int port() const { return port_; }
    // Waits for a datagram that holds text; everything received meanwhile is kept in log().
    bool waitFor(const std::string& text, int timeoutMs)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            if (receiveOne(100).find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    // The next datagram within timeoutMs (empty when none came); kept in log() as well.
    std::string receiveOne(int timeoutMs)
    {
        pollfd p{fd_, POLLIN, 0};
        if (fd_ < 0 || ::poll(&p, 1, timeoutMs) <= 0)
            return {};
        char buffer[8192];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0)
            return {};
        std::string datagram(buffer, static_cast<std::size_t>(n));
        log_ += datagram + "--\n";
        return datagram;
    }
    const std::string& log() const { return log_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::string log_;
};
