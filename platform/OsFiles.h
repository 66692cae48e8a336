#pragma once

#include <cstddef>
#include <string>

// Small file helpers of the application shell. Every open refuses to follow a symbolic link
// at the last path component, so a link planted under a fixed file name cannot redirect a
// write, and every descriptor is closed on exec, so a restarted program inherits none. Whole
// files are written through platform/FileSync.h.

// What a successful open found about the file it opened.
struct OsFileStatus {
    // Numeric owner of the file.
    unsigned ownerUid = 0;
    // Permission bits (the low 12 bits of the mode).
    unsigned permissions = 0;
    // True for a regular file.
    bool regular = false;
};

// A file opened for appending (created with the given permissions when missing). Each write is
// one system call, so entries of several writers do not interleave inside one entry.
class OsAppendFile {
public:
    OsAppendFile() = default;
    ~OsAppendFile();
    OsAppendFile(const OsAppendFile&) = delete;
    OsAppendFile& operator=(const OsAppendFile&) = delete;

    // Opens path for appending; false when it cannot be opened (missing folder, no permission,
    // a symbolic link in its place).
    bool open(const char* path, unsigned permissions = 0644);
    // Writes the bytes at the end of the file; false when not all of them were written.
    bool write(const char* data, std::size_t length);
    // Closes the file; harmless when it is not open.
    void close();
    // True while the file is open.
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Appends the bytes to the file in one write; safe inside a signal handler (only open, write
// and close are called). False when the file could not be opened or not all bytes were written.
bool os_appendToFile(const char* path, const char* data, std::size_t length);

// Reads at most maxBytes of a regular file (no symbolic link followed) into content and
// reports what the file is; false when it cannot be opened or read.
bool os_readFile(const std::string& path, std::size_t maxBytes, std::string& content,
                 OsFileStatus& status);

// Creates one folder with the given permissions; true when it was created or exists already.
bool os_makeDirectory(const std::string& path, unsigned permissions);

// Creates a folder and every missing parent; true when the folder exists afterwards.
bool os_makeDirectories(const std::string& path, unsigned permissions);

// Removes a file (not a folder); true when it was removed.
bool os_removeFile(const std::string& path);

// True when the path names an existing folder.
bool os_isDirectory(const std::string& path);

// True when the path leads to an existing regular file (a symbolic link is followed).
bool os_isRegularFile(const std::string& path);

// True when something (of any kind, a dangling symbolic link too) exists at the path.
bool os_pathExists(const std::string& path);

// An exclusive lock on a lock file, held until release or the end of the process. Another
// process asking for the same lock is refused at once instead of waiting.
class OsFileLock {
public:
    OsFileLock() = default;
    ~OsFileLock();
    OsFileLock(const OsFileLock&) = delete;
    OsFileLock& operator=(const OsFileLock&) = delete;

    // Result of a lock attempt.
    enum class Result {
        Acquired,
        HeldElsewhere,
        // The lock file is missing and its folder takes no new file (read-only, not ours to
        // write, or missing itself).
        CannotCreate,
        // Something else is in the way (a folder, a link, a file that is not ours); see reason().
        CannotOpen,
    };

    // Opens (or creates) the lock file and takes the lock without waiting. A lock file that
    // exists in a folder this process may not write is locked through a read-only descriptor.
    Result tryLock(const std::string& path);
    // Why the last attempt did not take the lock ("a folder is in its place", "Read-only file
    // system", ...); empty after a success or a lock held elsewhere.
    const std::string& reason() const { return reason_; }
    // Writes a short text (the holder's process number) into the held lock file.
    void writeNote(const std::string& text);
    // Releases the lock; harmless when none is held.
    void release();
    // True while the lock is held.
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string reason_;
};
