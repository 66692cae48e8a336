#include "platform/FileSync.h"

#include "platform/PosixFileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The stamp of a file as its status gives it.
FileStamp stampOf(const struct stat& st)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

// Removes a non-folder entry of that name (the entry itself: unlink never follows a link).
// True when nothing is left in the way.
bool removeStaleEntry(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// The second name under which a save links the previous file before renaming it over ".bak".
std::string backupLinkName(const std::string& path)
{
    return path + ".bak.NEW";
}

// A new hard link of the file (or link) at from; false when the file system has none to give.
bool linkEntry(const std::string& from, const std::string& to)
{
    // linkat without AT_SYMLINK_FOLLOW links a symbolic link itself, never its target.
    return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0;
}

// file_writeSynced that keeps the system error of the step that failed (0 when none could be
// named); removing a partly written file must not lose it. written (when given) receives the
// stamp of the file once its data is on the disk.
bool writeSynced(const std::string& path, std::string_view data, int mode, int& error, FileStamp* written = nullptr)
{
    error = 0;
    if (path.empty())
        return false;
    if (!removeStaleEntry(path)) {
        error = errno;
        return false;
    }
    const mode_t createMode = static_cast<mode_t>(mode < 0 ? 0666 : mode);
    const int fd = posix_openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                      createMode);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool good = posix_writeAll(fd, data.data(), data.size());
    if (!good)
        error = errno;
    // The umask may have narrowed the bits; an explicit mode is given exactly.
    if (good && mode >= 0 && ::fchmod(fd, createMode) != 0) {
        good = false;
        error = errno;
    }
    if (good && ::fsync(fd) != 0) {
        good = false;
        error = errno;
    }
    struct stat st {};
    if (good && written != nullptr) {
        if (::fstat(fd, &st) == 0) {
            *written = stampOf(st);
        } else {
            good = false;
            error = errno;
        }
    }
    if (::close(fd) != 0 && good) {
        good = false;
        error = errno;
    }
    if (!good)
        ::unlink(path.c_str());
    return good;
}

} // namespace

bool file_writeSynced(const std::string& path, std::string_view data, int mode)
{
    int error = 0;
    return writeSynced(path, data, mode, error);
}

bool file_writeSynced(const std::string& path, std::string_view data, int mode, std::string& reason)
{
    int error = 0;
    if (writeSynced(path, data, mode, error)) {
        reason.clear();
        return true;
    }
    reason = std::strerror(error != 0 ? error : ENOENT);
    return false;
}

bool file_replaceSynced(const std::string& path, std::string_view data, int mode)
{
    std::string reason;
    return file_replaceSynced(path, data, mode, reason);
}

bool file_replaceSynced(const std::string& path, std::string_view data, int mode, std::string& reason)
{
    reason.clear();
    // A folder under a name the file needs stays in the way of every later try: it is named,
    // with what to do, rather than the system's bare "Is a directory" or "File exists".
    auto failedAt = [&reason](int error, const std::string& name) {
        struct stat entry {};
        if (::lstat(name.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode))
            reason = "the folder " + name + " is in the way (a save needs that name for a file); move or rename that folder";
        else
            reason = std::strerror(error != 0 ? error : ENOENT);
        return false;
    };
    if (path.empty())
        return failedAt(ENOENT, path);
    const std::string fresh = path + ".NEW";
    int error = 0;
    if (!writeSynced(fresh, data, mode, error))
        return failedAt(error, fresh);
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(fresh.c_str());
        return failedAt(error, path);
    }
    file_syncFolderOf(path);
    return true;
}

BackupSave file_saveWithBackup(const std::string& path, std::string_view data)
{
    std::string reason;
    return file_saveWithBackup(path, data, reason);
}

namespace {

// The same file with the same content as far as a stamp tells: the link a save makes of it
// changes its change time, never these.
bool sameFile(const FileStamp& a, const FileStamp& b)
{
    return a.exists == b.exists
        && (!a.exists
            || (a.device == b.device && a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs));
}

// The test hook of file_saveWithBackup: a slow disk's wait after the new file is written.
void pauseForTests()
{
    const char* value = std::getenv("ZORVIKRUREZ_TEST_SAVE_PAUSE_MS");
    const long ms = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
    if (ms > 0) {
        const struct timespec pause {ms / 1000, (ms % 1000) * 1000000};
        ::nanosleep(&pause, nullptr);
    }
}

// Puts fresh in path's place when path still holds the expected file (or, expected none, when
// nothing took the name), in one step that cannot replace another writer's file unseen: the two
// names are exchanged and the file that came out is looked at; another writer's goes back. Where
// the file system cannot exchange names, or a folder is in the way (the rename then fails and
// says so), a plain rename follows a last look. The displaced previous file (kept as ".bak"
// before) is removed. -1 when another writer's file is in place, else whether fresh took the name
// (errno set when not).
int replaceIfUnchanged(const std::string& fresh, const std::string& path, const FileStamp& expected)
{
    struct stat entry {};
    const bool present = ::lstat(path.c_str(), &entry) == 0;
    if (!present || !S_ISDIR(entry.st_mode)) {
        if (present && ::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
            if (sameFile(file_stamp(fresh), expected)) {
                ::unlink(fresh.c_str());
                return 1;
            }
            ::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
            return -1;
        }
        // Nothing under the name (or it went meanwhile): nobody's file is replaced.
        if ((!present || errno == ENOENT)
            && ::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
            return 1;
        if (errno == EEXIST)
            return -1;
        if (errno != EINVAL && errno != ENOSYS)
            return 0;
    }
    if (!sameFile(file_stamp(path), expected))
        return -1;
    return file_rename(fresh, path) ? 1 : 0;
}

} // namespace

BackupSave file_saveWithBackup(const std::string& path, std::string_view data, std::string& reason,
                               const FileStamp* expected, FileStamp* saved)
{
    reason.clear();
    // A folder under one of the names a save uses stays in the way of every later save: the
    // reason names it, and what to do.
    auto failedAt = [&reason](BackupSave result, int error, const std::string& name) {
        if (error == EISDIR)
            reason = "the folder " + name + " is in the way (a save needs that name for a file); move or rename that folder";
        else
            reason = error != 0 ? std::strerror(error) : "unknown error";
        return result;
    };
    if (path.empty())
        return failedAt(BackupSave::WriteFailed, ENOENT, path);
    const std::string fresh = path + ".NEW";
    const std::string backup = path + ".bak";

    struct stat previous {};
    bool hasPrevious = ::lstat(path.c_str(), &previous) == 0 && !S_ISDIR(previous.st_mode);
    // The new file keeps the permissions the user gave the old one.
    const int mode = hasPrevious && S_ISREG(previous.st_mode) ? static_cast<int>(previous.st_mode & 07777)
                                                              : kFileModeFromUmask;
    int error = 0;
    FileStamp written;
    if (!writeSynced(fresh, data, mode, error, &written))
        return failedAt(BackupSave::WriteFailed, error, fresh);
    // Another writer's file under the name (found now, or met at the backup or the last step)
    // stays where it is: the new file goes.
    auto changedMeanwhile = [&fresh] {
        ::unlink(fresh.c_str());
        return BackupSave::ChangedMeanwhile;
    };
    if (expected != nullptr) {
        pauseForTests();
        const FileStamp now = file_stamp(path);
        if (now.exists && !sameFile(now, *expected))
            return changedMeanwhile();
        // A file removed meanwhile leaves nothing to keep (a save after a removal overwrites
        // nothing).
        hasPrevious = ::lstat(path.c_str(), &previous) == 0 && !S_ISDIR(previous.st_mode);
    }

    if (hasPrevious && !(S_ISREG(previous.st_mode) && previous.st_size == 0)) {
        // The backup is replaced in one step, never removed first: the previous file gets a
        // second name, which is renamed over ".bak". A save cut short at any point (a kill, a
        // power cut) leaves the file and a whole backup, the older or the new one.
        const std::string link = backupLinkName(path);
        if (!removeStaleEntry(link))
            return failedAt(BackupSave::BackupFailed, errno, link);
        if (linkEntry(path, link)) {
            if (expected != nullptr && !sameFile(file_stamp(link), *expected)) {
                ::unlink(link.c_str());
                return changedMeanwhile();
            }
            const bool renamed = file_rename(link, backup);
            error = errno;
            // After a save cut short ".bak" may be the previous file itself; the rename then
            // leaves both names in place.
            ::unlink(link.c_str());
            if (!renamed)
                return failedAt(BackupSave::BackupFailed, error, backup);
        } else if (errno == EEXIST) {
            return failedAt(BackupSave::BackupFailed, errno, link);
        } else if (!file_rename(path, backup)) {
            // Without links on this file system the previous file itself becomes ".bak" (the
            // rename replaces the older backup in one step); until ".NEW" takes its place the
            // reader finds it there.
            return failedAt(BackupSave::BackupFailed, errno, backup);
        }
    }
    if (expected != nullptr) {
        const int replaced = replaceIfUnchanged(fresh, path, *expected);
        if (replaced < 0)
            return changedMeanwhile();
        if (replaced == 0)
            return failedAt(BackupSave::ReplaceFailed, errno, path);
    } else if (!file_rename(fresh, path)) {
        return failedAt(BackupSave::ReplaceFailed, errno, path);
    }
    file_syncFolderOf(path);
    if (saved != nullptr) {
        // The name's stamp, once it is seen to lead to the file written (its change time moved
        // with the rename). A file another writer renamed over it at once is not taken for the
        // saved one: the saved file's own stamp stays, and the next look at the name sees the
        // other file.
        const FileStamp now = file_stamp(path);
        *saved = sameFile(now, written) ? now : written;
    }
    return BackupSave::Saved;
}

void file_removeSaveLeftovers(const std::string& path)
{
    if (path.empty())
        return;
    for (const std::string& left : {path + ".NEW", backupLinkName(path)})
        removeStaleEntry(left);
}

ExclusiveCreate file_createExclusive(const std::string& path)
{
    const int fd = posix_openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? ExclusiveCreate::AlreadyExists : ExclusiveCreate::Failed;
    ::close(fd);
    return ExclusiveCreate::Created;
}

int file_openForAppend(const char* path, unsigned mode)
{
    if (path == nullptr || path[0] == '\0')
        return -1;
    // O_NONBLOCK: a pipe planted under the name must not hold the caller; it is refused below.
    const int fd = posix_openRetrying(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                                      static_cast<mode_t>(mode));
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string file_writeFailure(const std::string& path, int error)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return "it is a symbolic link, which is never written through";
        if (S_ISDIR(st.st_mode))
            return "it is a folder";
        if (S_ISFIFO(st.st_mode))
            return "it is a named pipe (FIFO)";
        if (!S_ISREG(st.st_mode))
            return "it is not a regular file";
    }
    return std::strerror(error != 0 ? error : EIO);
}

FileRead file_readAll(const std::string& path, std::size_t maxBytes, std::string& content)
{
    return file_readAll(path, maxBytes, content, nullptr);
}

FileRead file_readAll(const std::string& path, std::size_t maxBytes, std::string& content, FileStamp* stamp)
{
    content.clear();
    // Taken before the open, for a file that cannot be opened: an edit after it differs from it.
    const FileStamp byName = stamp != nullptr ? file_stamp(path) : FileStamp{};
    const int fd = posix_openRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        if (stamp != nullptr)
            *stamp = missing ? FileStamp{} : byName;
        return missing ? FileRead::Missing : FileRead::Failed;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    // The file the bytes come from, as it was before they were read: a write while they are read
    // makes the name's next stamp differ from this one, so what it wrote is read again.
    if (stamp != nullptr)
        *stamp = known ? stampOf(st) : byName;
    if (!known || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::Failed;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return FileRead::TooLarge;
    }
    // The size may change while reading; the read ends at the end of the file, not at st_size.
    content.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == content.size()) {
            if (content.size() > maxBytes)
                break;
            content.resize(std::min(maxBytes + 1, content.size() * 2));
        }
        const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            content.clear();
            return FileRead::Failed;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        content.clear();
        return FileRead::TooLarge;
    }
    content.resize(got);
    return FileRead::Read;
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

bool file_renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a new link fails on an existing name just the same.
    if (!linkEntry(from, to))
        return false;
    ::unlink(from.c_str());
    return true;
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

FileStamp file_stamp(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return stampOf(st);
}

bool file_isLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool file_modificationTime(const std::string& path, std::int64_t& seconds)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    seconds = static_cast<std::int64_t>(st.st_mtime);
    return true;
}
