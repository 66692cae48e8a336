#include "app/CrashTestThread.h"

#include "platform/OsProcess.h"

CrashTestThread::CrashTestThread(int delayMs, std::function<void()> fail)
    : WorkerThread("Crash test"), delayMs_(delayMs), fail_(std::move(fail))
{
}

CrashTestThread::~CrashTestThread()
{
    stop();
}

void CrashTestThread::stop()
{
    requestStop();
    wake_.set();
    join();
}

void CrashTestThread::run()
{
    if (wake_.wait(delayMs_) || stopRequested())
        return;
    if (fail_)
        fail_();
    else
        os_crashWithAccessViolation();
}
