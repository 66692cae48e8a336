#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The one safe way to write a file in a user's folder (settings, presets, logs, language
// exports, reports, caches). The program may run as a service while a user can write the folder,
// so nothing here follows a symbolic link at the last path component: a link planted under a
// name the program writes is replaced or refused, and what it points to is never touched. New
// files are created exclusively (O_EXCL) after a stale temporary of the same name is removed,
// data and folder entries are flushed to the disk (fsync) before success is reported, and every
// descriptor is closed on exec. Paths are plain byte strings.

// Mode of a new file: the usual 0666 narrowed by the process's umask. Any other value (0644,
// 0600) is given to the file exactly, whatever the umask says.
inline constexpr int kFileModeFromUmask = -1;

// Writes data as a new file at path: whatever non-folder entry has that name (a stale
// temporary, a link - the link itself, never its target) is removed first, the file is created
// exclusively without following links, written, flushed to the disk and closed. Meant for
// temporary names (".NEW") and files that only this program writes. False when any step fails;
// a partly written file is removed again.
bool file_writeSynced(const std::string& path, std::string_view data, int mode = kFileModeFromUmask);
// The same, with the system's reason for a failure ("No space left on device") in reason.
bool file_writeSynced(const std::string& path, std::string_view data, int mode, std::string& reason);

// Replaces the file at path so that a reader sees the old or the new content, never a mix:
// path + ".NEW" is written by file_writeSynced and renamed over path, and the folder is flushed.
// A link at path is replaced, not followed. False, with path unchanged and no temporary left,
// when any step fails.
bool file_replaceSynced(const std::string& path, std::string_view data, int mode = kFileModeFromUmask);
// The same, with why it failed in reason: a folder under the name (or under its ".NEW") is named
// with what to do about it; any other failure is the system's text ("Permission denied").
bool file_replaceSynced(const std::string& path, std::string_view data, int mode, std::string& reason);

// How file_saveWithBackup went.
enum class BackupSave {
    Saved,          // path holds the new data; its previous content (if any) is path + ".bak"
    WriteFailed,    // ".NEW" could not be written; nothing changed
    BackupFailed,   // the previous file could not be kept as ".bak"; path unchanged, ".NEW" left
    ReplaceFailed,  // ".NEW" could not take path's place; ".bak" and ".NEW" left
    ChangedMeanwhile,  // another writer's file took path while the save ran; it stays there, no ".NEW" is left
};

struct FileStamp;

// Saves data under path and keeps what path held before as path + ".bak": path + ".NEW" is
// written by file_writeSynced, the previous file is linked as path + ".bak.NEW" and that link
// renamed over ".bak" (so path never disappears and ".bak" is never missing; where the file
// system has no links the previous file itself is renamed over ".bak"), and ".NEW" is renamed
// over path. An empty previous file is not kept: the ".bak" there may be the last good copy.
BackupSave file_saveWithBackup(const std::string& path, std::string_view data);
// As above; reason receives the system's text of what made the failing step fail ("No space
// left on device", "Read-only file system"), and is empty after a save. With expected (the file
// as the caller last read or wrote it; exists false for none), a file that another writer put
// under path while the save ran (an editor renames its file over the name) is never saved over
// nor moved to ".bak": the save stops as ChangedMeanwhile, that file stays under path. The
// previous file is checked before it is kept as ".bak" and once more in the step that puts the
// new file in place (an exchange of the two names that is undone when it met another file).
// Test hook: while ZORVIKRUREZ_TEST_SAVE_PAUSE_MS is set (tests only), such a save pauses that many
// milliseconds once ".NEW" is written, as a slow disk makes it wait, so that a test can bring its
// edit in meanwhile. saved (when given) receives, after a save, the stamp of the file it put
// under path: the name's stamp while the name still leads to that file, else (another writer's
// file took the name at once) the written file's own, which a later look at the name tells apart.
BackupSave file_saveWithBackup(const std::string& path, std::string_view data, std::string& reason,
                               const FileStamp* expected = nullptr, FileStamp* saved = nullptr);

// Removes what a save of path that was cut short left behind (path + ".NEW", path +
// ".bak.NEW"; a folder of either name stays). Only while nothing saves path: at the start.
void file_removeSaveLeftovers(const std::string& path);

// Result of file_createExclusive.
enum class ExclusiveCreate { Created, AlreadyExists, Failed };

// Creates an empty file only when no file, folder or link of that name exists (O_EXCL), so two
// writers can never claim the same name.
ExclusiveCreate file_createExclusive(const std::string& path);

// Opens path for appending (created with the mode when missing) without following a link;
// anything but a regular file is refused. Returns the descriptor (closed on exec) or -1. Only
// async-signal-safe calls: usable inside a signal handler.
int file_openForAppend(const char* path, unsigned mode);

// Why a file at path could not be written or appended to, for a report: what stands in its place
// when that is no regular file ("it is a symbolic link, which is never written through"), else
// the system's text for error, the errno of the step that failed ("File too large").
std::string file_writeFailure(const std::string& path, int error);

// Result of file_readAll.
enum class FileRead { Read, Missing, TooLarge, Failed };

// Reads a whole regular file into content (a link is followed: reading cannot harm its target;
// a folder, pipe or device is refused without waiting on it). TooLarge when it holds more than
// maxBytes; content is then empty.
FileRead file_readAll(const std::string& path, std::size_t maxBytes, std::string& content);
// The same; stamp receives the stamp of the file the bytes were read from, taken from the open
// file before it is read (so an edit renamed over the name at any instant after the open has
// another stamp): for a file that cannot be opened, the stamp its name had just before the try
// (none when it is missing).
FileRead file_readAll(const std::string& path, std::size_t maxBytes, std::string& content, FileStamp* stamp);

// Flushes the folder entry of path (the folder that holds it) so that a rename survives a crash.
bool file_syncFolderOf(const std::string& path);

// True when path names an existing entry that is not a folder.
bool file_existsNotFolder(const std::string& path);

// True when path names an existing folder.
bool file_isFolder(const std::string& path);

// Renames from to to, replacing a file of the new name. False on failure.
bool file_rename(const std::string& from, const std::string& to);

// Renames from to to only when nothing of the new name exists; false when something does or the
// rename fails.
bool file_renameNoReplace(const std::string& from, const std::string& to);

// Removes a file; false when it did not exist or could not be removed.
bool file_remove(const std::string& path);

// Size of a file in bytes, or -1 when it cannot be queried.
std::int64_t file_size(const std::string& path);

// One state of a file as a reader of its name finds it (a link is followed): the file's device
// and inode, its size and its modification and change times to the nanosecond. Two equal stamps
// of a name mean that nothing wrote, replaced or removed the file in between.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a name leads to; exists is false when there is none.
FileStamp file_stamp(const std::string& path);

// True when path itself is a symbolic link.
bool file_isLink(const std::string& path);

// Modification time of a file in whole seconds since 1970 (64-bit); false when the file cannot
// be queried.
bool file_modificationTime(const std::string& path, std::int64_t& seconds);
