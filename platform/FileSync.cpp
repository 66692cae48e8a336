#include "platform/FileSync.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openRetrying(const char* path, int flags, mode_t mode)
{
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

bool file_writeSynced(const std::string& path, std::string_view data)
{
    const int fd = openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool good = true;
    std::size_t done = 0;
    while (good && done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            good = false;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (good && ::fsync(fd) != 0)
        good = false;
    if (::close(fd) != 0)
        good = false;
    return good;
}

ExclusiveCreate file_createExclusive(const std::string& path)
{
    const int fd = openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? ExclusiveCreate::AlreadyExists : ExclusiveCreate::Failed;
    ::close(fd);
    return ExclusiveCreate::Created;
}

bool file_syncFolderOf(const std::string& path)
{
    const int fd = openRetrying(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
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
