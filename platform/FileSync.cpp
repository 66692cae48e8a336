#include "platform/FileSync.h"

#include "platform/PosixFileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool file_writeSynced(const std::string& path, std::string_view data)
{
    const int fd = posix_openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool good = posix_writeAll(fd, data.data(), data.size());
    if (good && ::fsync(fd) != 0)
        good = false;
    if (::close(fd) != 0)
        good = false;
    return good;
}

ExclusiveCreate file_createExclusive(const std::string& path)
{
    const int fd = posix_openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? ExclusiveCreate::AlreadyExists : ExclusiveCreate::Failed;
    ::close(fd);
    return ExclusiveCreate::Created;
}

bool file_syncFolderOf(const std::string& path)
{
    const int fd = posix_openRetrying(posix_parentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool good = ::fsync(fd) == 0;
    ::close(fd);
    return good;
}

bool file_existsNotFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool file_isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool file_rename(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool file_remove(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

std::int64_t file_size(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool file_modificationTime(const std::string& path, std::int64_t& seconds)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    seconds = static_cast<std::int64_t>(st.st_mtime);
    return true;
}
