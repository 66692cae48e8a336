#include "platform/OsFiles.h"

#include "platform/FileSync.h"
#include "platform/PosixFileIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

OsAppendFile::~OsAppendFile()
{
    close();
}

bool OsAppendFile::open(const char* path, unsigned permissions)
{
    close();
    fd_ = file_openForAppend(path, permissions);
    return fd_ >= 0;
}

bool OsAppendFile::write(const char* data, std::size_t length)
{
    if (fd_ < 0)
        return false;
    // One write call for the whole entry: O_APPEND places it atomically at the end.
    ssize_t n;
    do {
        n = ::write(fd_, data, length);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return false;
    if (static_cast<std::size_t>(n) == length)
        return true;
    return posix_writeAll(fd_, data + n, length - static_cast<std::size_t>(n));
}

void OsAppendFile::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool os_appendToFile(const char* path, const char* data, std::size_t length)
{
    int fd = file_openForAppend(path, 0644);
    if (fd < 0)
        return false;
    bool ok = posix_writeAll(fd, data, length);
    ::close(fd);
    return ok;
}

bool os_readFile(const std::string& path, std::size_t maxBytes, std::string& content,
                 OsFileStatus& status)
{
    content.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    status.ownerUid = st.st_uid;
    status.permissions = st.st_mode & 07777;
    status.regular = S_ISREG(st.st_mode);
    if (!status.regular) {
        ::close(fd);
        return false;
    }
    content.resize(maxBytes);
    std::size_t got = 0;
    while (got < maxBytes) {
        ssize_t n = ::read(fd, content.data() + got, maxBytes - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            content.clear();
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    content.resize(got);
    ::close(fd);
    return true;
}

bool os_makeDirectory(const std::string& path, unsigned permissions)
{
    if (path.empty())
        return false;
    if (::mkdir(path.c_str(), static_cast<mode_t>(permissions)) == 0)
        return true;
    return errno == EEXIST && os_isDirectory(path);
}

bool os_makeDirectories(const std::string& path, unsigned permissions)
{
    if (path.empty())
        return false;
    if (os_isDirectory(path))
        return true;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty() || os_isDirectory(part))
            continue;
        if (!os_makeDirectory(part, permissions))
            return false;
    }
    return os_isDirectory(path);
}

bool os_removeFile(const std::string& path)
{
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool os_isDirectory(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool os_isRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool os_pathExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

OsFileLock::~OsFileLock()
{
    release();
}

namespace {

// What stands at a lock file's path that could not be opened, in words; the system's reason
// when nothing unusual does.
std::string lockObstacle(const std::string& path, int error)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return "a symbolic link is in its place";
        if (S_ISDIR(st.st_mode))
            return "a folder is in its place";
        if (!S_ISREG(st.st_mode))
            return "it is no regular file";
    }
    return std::strerror(error);
}

} // namespace

OsFileLock::Result OsFileLock::tryLock(const std::string& path)
{
    release();
    reason_.clear();
    // Not blocking: a named pipe planted in the lock file's place must not hang the start.
    const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A lock needs no write access: an existing lock file is locked read-only.
        const int createError = errno;
        fd = ::open(path.c_str(), O_RDONLY | flags);
        if (fd < 0 && errno == ENOENT) {
            reason_ = std::strerror(createError);
            return Result::CannotCreate;
        }
        if (fd < 0)
            errno = createError;
    }
    if (fd < 0) {
        const int error = errno;
        reason_ = lockObstacle(path, error);
        return error == ENOENT ? Result::CannotCreate : Result::CannotOpen;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason_ = "it is no regular file";
        return Result::CannotOpen;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        reason_ = std::strerror(error);
        return Result::CannotOpen;
    }
    fd_ = fd;
    return Result::Acquired;
}

void OsFileLock::writeNote(const std::string& text)
{
    if (fd_ < 0)
        return;
    if (::ftruncate(fd_, 0) != 0)
        return;
    if (::lseek(fd_, 0, SEEK_SET) < 0)
        return;
    posix_writeAll(fd_, text.data(), text.size());
}

void OsFileLock::release()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}
