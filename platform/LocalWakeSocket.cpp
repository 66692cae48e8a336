#include "platform/LocalWakeSocket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool makeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

LocalWakeSocket::~LocalWakeSocket()
{
    close();
}

bool LocalWakeSocket::listen(const std::string& path, std::string& error)
{
    close();
    sockaddr_un address {};
    if (!makeAddress(path, address)) {
        error = "the path is too long for a local socket";
        return false;
    }
    // Only a socket an earlier run left behind is removed; a link or another file stays.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = S_ISLNK(st.st_mode)   ? "a symbolic link is in its place, and is left as it is"
                    : S_ISDIR(st.st_mode) ? "a folder is in its place"
                                          : "a file that is no socket is in its place, and is left as it is";
            return false;
        }
        ::unlink(path.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The umask is the process's and other threads may be making files: the mode is set after
    // the bind instead (the data folder is the owner's alone, so nobody else gets in between).
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    ::chmod(path.c_str(), 0600);
    fd_ = fd;
    path_ = path;
    return true;
}

bool LocalWakeSocket::wait(int timeoutMs)
{
    if (fd_ < 0)
        return false;
    pollfd p {fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready <= 0 || (p.revents & POLLIN) == 0)
        return false;
    bool any = false;
    char byte = 0;
    while (::recv(fd_, &byte, 1, 0) >= 0)
        any = true;
    return any;
}

void LocalWakeSocket::close()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(path_.c_str());
    path_.clear();
}

bool LocalWakeSocket::removeLeft(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    return !S_ISSOCK(st.st_mode) || ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool LocalWakeSocket::send(const std::string& path)
{
    sockaddr_un address {};
    if (!makeAddress(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const char byte = 1;
    const bool sent = ::sendto(fd, &byte, 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                               sizeof address) == 1;
    ::close(fd);
    return sent;
}
