#pragma once

#include "platform/CSimpleThread.h"
#include "platform/Event.h"

#include <atomic>
#include <cstdint>

class DftSetupCache;

// Makes the set-ups of a DftSetupCache on a thread of its own ("DftSetup"), so that a thread on
// the audio path that meets a new transform length asks for it and goes on, never planning
// itself. The asker keeps what it had (or outputs silence) until done() says the length is set up.
//
// Threads: request and done from any thread; request takes no lock (it wakes the preparing
// thread through an event). Construction starts the thread, destruction stops and joins it.
class DftSetupPreparer {
public:
    // Lengths that may wait for their set-up at one time; a request beyond them is taken again
    // at the asker's next request.
    static constexpr int kPending = 16;

    // Starts the preparing thread; throws std::system_error when it cannot be had.
    explicit DftSetupPreparer(DftSetupCache& cache);
    ~DftSetupPreparer();
    DftSetupPreparer(const DftSetupPreparer&) = delete;
    DftSetupPreparer& operator=(const DftSetupPreparer&) = delete;

    // True when length has been set up or tried (a failed set-up counts: its frames come out
    // silent). Otherwise queues length for the preparing thread, unless it is queued already,
    // and returns false. Lengths below 1 count as done. Any thread.
    bool request(int32_t length);
    // Whether length has been set up or tried. Any thread.
    bool done(int32_t length) const;

private:
    void run();

    DftSetupCache& cache_;
    std::atomic<int32_t> pending_[kPending] = {};
    Event wake_;
    std::atomic<bool> stop_{false};
    CSimpleThread thread_;
};
