#pragma once

#include "platform/OsFiles.h"

#include <string>

// Keeps a second copy of the program with the same data from running beside the first: the
// running program holds an exclusive lock on a lock file in its user data folder for as long
// as it runs (the system drops the lock when the process ends, however it ends).
class DuplicateApplicationDetector {
public:
    // Outcome of acquire.
    enum class Result {
        FirstInstance,  // the lock is ours
        AlreadyRunning, // another process holds it
        Unavailable,    // the lock file cannot be opened; the program runs unguarded
    };

    // Takes the lock of the lock file at path.
    Result acquire(const std::string& path);
    // Lets the lock go.
    void release() { lock_.release(); }

    // The lock file of a data name in a folder: "<folder>/<dataName>.lock" (the bare name
    // when the folder is empty).
    static std::string lockPath(const std::string& folder, const std::string& dataName);

private:
    OsFileLock lock_;
};
