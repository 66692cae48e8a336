#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

// Small file-descriptor helpers shared by the platform's file layers.

// open() that tries again when a signal interrupts it; the descriptor or -1 with errno set.
int posix_openRetrying(const char* path, int flags, mode_t mode);

// Writes all bytes, going on after partial writes and interrupted calls; false on an error.
bool posix_writeAll(int fd, const char* data, std::size_t length);

// The folder that holds path: "." for a bare name, "/" for an entry of the root.
std::string posix_parentFolder(const std::string& path);
