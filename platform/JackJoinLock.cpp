#include "platform/JackJoinLock.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Beside the library's sockets where it keeps them, else in the temporary folder; one file per
// user, as the sockets are.
std::string lockPath()
{
    struct stat folder {};
    const char* dir = ::stat("/dev/shm", &folder) == 0 && S_ISDIR(folder.st_mode) ? "/dev/shm" : "/tmp";
    char path[96];
    std::snprintf(path, sizeof path, "%s/zorvikrurez-jack-join-%u.lock", dir, unsigned(::getuid()));
    return path;
}

} // namespace

JackJoinLock::JackJoinLock()
{
    // Never through a link: the folder is every user's.
    fd_ = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!(held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(kLookAgainMs));
}

JackJoinLock::~JackJoinLock()
{
    if (fd_ < 0)
        return;
    if (held_)
        ::flock(fd_, LOCK_UN);
    ::close(fd_);
}
