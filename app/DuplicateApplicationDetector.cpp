#include "app/DuplicateApplicationDetector.h"

#include "platform/OsProcess.h"

DuplicateApplicationDetector::Result DuplicateApplicationDetector::acquire(const std::string& path)
{
    switch (lock_.tryLock(path)) {
    case OsFileLock::Result::Acquired:
        lock_.writeNote(std::to_string(os_processId()) + "\n");
        return Result::FirstInstance;
    case OsFileLock::Result::HeldElsewhere:
        return Result::AlreadyRunning;
    case OsFileLock::Result::CannotOpen:
        break;
    }
    return Result::Unavailable;
}

std::string DuplicateApplicationDetector::lockPath(const std::string& folder,
                                                   const std::string& dataName)
{
    std::string name = dataName + ".lock";
    return folder.empty() ? name : folder + "/" + name;
}
