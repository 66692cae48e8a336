#include "app/DuplicateApplicationDetector.h"

#include "platform/OsCheck.h"
#include "platform/OsProcess.h"

#include <cstdio>
#include <mutex>

namespace {

// The handler and its guard: the GUI thread sets it, the detector thread runs it.
std::mutex& handlerMutex()
{
    static std::mutex m;
    return m;
}

DuplicateApplicationDetector::RaiseHandler& handlerSlot()
{
    static DuplicateApplicationDetector::RaiseHandler handler;
    return handler;
}

constexpr int kWaitStepMs = 100;

} // namespace

DuplicateApplicationDetector::DuplicateApplicationDetector() : WorkerThread(kThreadName) {}

DuplicateApplicationDetector::~DuplicateApplicationDetector()
{
    // The thread reads the socket, which goes before the WorkerThread part would join it.
    stopListening();
}

DuplicateApplicationDetector::Result DuplicateApplicationDetector::acquire(const std::string& path)
{
    switch (lock_.tryLock(path)) {
    case OsFileLock::Result::Acquired:
        lock_.writeNote(std::to_string(os_processId()) + "\n");
        return Result::FirstInstance;
    case OsFileLock::Result::HeldElsewhere:
        return Result::AlreadyRunning;
    case OsFileLock::Result::CannotCreate:
        return Result::Unguarded;
    case OsFileLock::Result::CannotOpen:
        break;
    }
    return Result::Unavailable;
}

void DuplicateApplicationDetector::release()
{
    stopListening();
    lock_.release();
}

bool DuplicateApplicationDetector::startListening(const std::string& wakePath, std::string& error)
{
    if (hasHandle())
        return true;
    if (!socket_.listen(wakePath, error))
        return false;
    if (!start()) {
        error = "the detector thread could not be started";
        socket_.close();
        return false;
    }
    return true;
}

void DuplicateApplicationDetector::stopListening()
{
    requestStop();
    join();
    socket_.close();
}

bool DuplicateApplicationDetector::wakeRunningCopy(const std::string& wakePath)
{
    return LocalWakeSocket::send(wakePath);
}

bool DuplicateApplicationDetector::removeLeftWakeSocket(const std::string& lockPath, const std::string& wakePath)
{
    DuplicateApplicationDetector probe;
    if (probe.acquire(lockPath) != Result::FirstInstance)
        return false;
    const bool removed = LocalWakeSocket::removeLeft(wakePath);
    probe.release();
    return removed;
}

void DuplicateApplicationDetector::setRaiseHandler(RaiseHandler handler)
{
    std::lock_guard<std::mutex> lock(handlerMutex());
    handlerSlot() = std::move(handler);
}

void DuplicateApplicationDetector::run()
{
    while (!stopRequested()) {
        if (socket_.wait(kWaitStepMs) && !stopRequested())
            raise();
    }
}

void DuplicateApplicationDetector::raise()
{
    {
        std::lock_guard<std::mutex> lock(handlerMutex());
        if (handlerSlot()) {
            // A request that never reaches the window is told; the second copy ends either way.
            os_check(handlerSlot()(), "Posting dupe message");
            return;
        }
    }
    std::fputs(kNoWindowText, stderr);
    std::fflush(stderr);
}

std::string DuplicateApplicationDetector::lockPath(const std::string& folder,
                                                   const std::string& dataName)
{
    std::string name = dataName + ".lock";
    return folder.empty() ? name : folder + "/" + name;
}

std::string DuplicateApplicationDetector::wakePath(const std::string& folder, const std::string& dataName)
{
    std::string name = dataName + ".raise";
    return folder.empty() ? name : folder + "/" + name;
}
