#include "platform/CSimpleThread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// What the creator and the new thread share: the body, the name and priority the thread gives
// itself, the thread's id once known, and its end.
struct CSimpleThread::Shared {
    std::function<void()> body;
    std::string name;
    bool named = false;
    int priority = THREAD_PRIORITY_NORMAL;
    std::atomic<int> tid{0};
    Event idKnown{Event::Reset::Manual, false};
    Event ended{Event::Reset::Manual, false};
};

CSimpleThread::CSimpleThread() = default;

CSimpleThread::~CSimpleThread()
{
    if (!started_)
        return;
    if (isCurrentThread()) {
        // A thread cannot wait for itself; it ends on its own right after this.
        pthread_detach(static_cast<pthread_t>(handle_.native));
        return;
    }
    join(kWaitInfinite);
}

void* CSimpleThread::entry(void* arg)
{
    // The start routine holds its own reference, so the shared state outlives a detached object.
    std::shared_ptr<Shared> shared = *static_cast<std::shared_ptr<Shared>*>(arg);
    delete static_cast<std::shared_ptr<Shared>*>(arg);
    shared->tid.store(static_cast<int>(syscall(SYS_gettid)));
    // The thread names itself and takes its priority before its body runs: done from the
    // creator, a short body could already have ended, and the change would fail on a thread
    // that is gone. Always set: a new Linux thread inherits its creator's nice value, a Win32
    // thread does not.
    const ThreadHandle self = ThreadHandle::current();
    if (shared->named)
        setThreadName(self, shared->name.c_str());
    setThreadPriority(self, shared->priority);
    shared->idKnown.set();
    shared->body();
    shared->ended.set();
    return nullptr;
}

bool CSimpleThread::start(std::function<void()> body, const char* name, int priority)
{
    if (started_)
        return false;
    auto shared = std::make_shared<Shared>();
    shared->body = std::move(body);
    shared->named = name != nullptr;
    shared->name = name != nullptr ? name : "";
    shared->priority = priority;
    auto* arg = new std::shared_ptr<Shared>(shared);
    pthread_t native;
    const int error = pthread_create(&native, nullptr, &CSimpleThread::entry, arg);
    if (error != 0) {
        delete arg;
        // Mend of a fault: a thread that could not be made would otherwise be missing without a
        // word (a frame ticker that never ticks, a window that never draws); its failure is
        // written to the standard error stream, and the caller goes on as it chooses.
        std::fprintf(stderr, "Creating thread %s failed: %s\n", name ? name : "", std::strerror(error));
        return false;
    }
    shared->idKnown.wait();
    shared_ = std::move(shared);
    handle_.native = static_cast<unsigned long>(native);
    handle_.tid = shared_->tid.load();
    started_ = true;
    return true;
}

bool CSimpleThread::join(int timeoutMs)
{
    if (!started_)
        return true;
    if (isCurrentThread())
        return false;
    if (!shared_->ended.wait(timeoutMs))
        return false;
    pthread_join(static_cast<pthread_t>(handle_.native), nullptr);
    started_ = false;
    handle_ = ThreadHandle{};
    shared_.reset();
    return true;
}

bool CSimpleThread::hasEnded() const
{
    return started_ && shared_->ended.isSet();
}

bool CSimpleThread::isCurrentThread() const
{
    return started_ && pthread_equal(static_cast<pthread_t>(handle_.native), pthread_self());
}
