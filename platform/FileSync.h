#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// File operations that settings and preset files need beyond standard streams: writing a file
// so that its bytes are on the disk before it is renamed into place, claiming a new file name
// exclusively, and a few status queries. Paths are plain byte strings.

// Result of file_createExclusive.
enum class ExclusiveCreate { Created, AlreadyExists, Failed };

// Creates or truncates the file, writes all of data, flushes it to the disk (fsync) and closes
// it. False when any step fails; the file may then hold part of the data.
bool file_writeSynced(const std::string& path, std::string_view data);

// Creates an empty file only when no file, folder or link of that name exists (O_EXCL), so two
// writers can never claim the same name.
ExclusiveCreate file_createExclusive(const std::string& path);

// Flushes the folder entry of path (the folder that holds it) so that a rename survives a crash.
bool file_syncFolderOf(const std::string& path);

// True when path names an existing entry that is not a folder.
bool file_existsNotFolder(const std::string& path);

// True when path names an existing folder.
bool file_isFolder(const std::string& path);

// Renames from to to, replacing a file of the new name. False on failure.
bool file_rename(const std::string& from, const std::string& to);

// Removes a file; false when it did not exist or could not be removed.
bool file_remove(const std::string& path);

// Size of a file in bytes, or -1 when it cannot be queried.
std::int64_t file_size(const std::string& path);

// Modification time of a file in whole seconds since 1970 (64-bit); false when the file cannot
// be queried.
bool file_modificationTime(const std::string& path, std::int64_t& seconds);
