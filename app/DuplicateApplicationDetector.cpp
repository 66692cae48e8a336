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

DuplicateApplicationDetector::~DuplicateApplicationDetector()
{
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
    if (thread_.joinable())
        return true;
    if (!socket_.listen(wakePath, error))
        return false;
    stop_.store(false);
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::exception& e) {
        error = e.what();
        socket_.close();
        return false;
    }
    return true;
}

void DuplicateApplicationDetector::stopListening()
{
    stop_.store(true);
    if (thread_.joinable())
        thread_.join();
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
    while (!stop_.load()) {
        if (socket_.wait(kWaitStepMs) && !stop_.load())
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
