#pragma once

#include "platform/CSimpleThread.h"
#include "platform/RtpSession.h"

#include <atomic>

// An RTP session that runs its own receive thread, which polls the session every millisecond for
// as long as receiveRunning stays raised (a failed poll ends the thread at once). Nothing in the
// program makes one yet; it is kept for the network inputs that will.
//
// Threads: startReceiveThread and stopReceiveThread are called by the owner, from one thread, one
// after the other; never from the receive thread itself (the stop waits for that thread). The
// destructor stops a thread that still runs, so the poll never outlives the session.
class RtpReorderBuffer : public RtpSession {
public:
    // Pause after every successful poll before the thread tests receiveRunning again.
    static constexpr int kPollPauseMs = 1;

    using RtpSession::RtpSession;
    ~RtpReorderBuffer() override;

    // Raises receiveRunning and creates the receive thread. False when no thread could be made
    // (the flag stays raised, no thread is held) or one is held already (it runs on).
    virtual bool startReceiveThread();
    // Lowers receiveRunning (in every case), then, when a thread is held, waits without a time-out
    // until it has ended (at the latest after the poll under way and its pause) and lets it go.
    // Afterwards no thread polls the session and a new start may follow. Harmless when no thread
    // is held.
    virtual void stopReceiveThread();

    // True while a receive thread is held (started, not yet stopped), also once it ended by itself.
    bool receiveThreadHeld() const { return receiveThread_.isStarted(); }

    // Raised by the start, lowered by the stop; the receive thread polls while it is raised.
    std::atomic<bool> receiveRunning{false};

private:
    void receiveThread();

    CSimpleThread receiveThread_;
};
