#pragma once

#include "platform/CSimpleThread.h"
#include "platform/RtpPacket.h"
#include "platform/RtpSession.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

// An RTP session that runs its own receive thread, which polls the session every millisecond for
// as long as receiveRunning stays raised (a failed poll ends the thread at once), and that puts
// the packets it receives back in sequence order: each incoming packet is held by its sequence
// number (counted on across the wrap of the 16-bit number), and the owner takes them out
// earliest first. Nothing in this system constructs such a session (no input of this edition
// receives RTP); the class is complete and tested on its own for the owner that will.
//
// Threads: startReceiveThread and stopReceiveThread are called by the owner, from one thread, one
// after the other; never from the receive thread itself (the stop waits for that thread). The
// destructor stops a thread that still runs, so the poll never outlives the session. The packet
// operations may be called from any thread, the receive thread's hook among them; they lock and
// allocate, so they are not for the audio path.
class RtpReorderBuffer : public RtpSession {
public:
    // Pause after every successful poll before the thread tests receiveRunning again.
    static constexpr int kPollPauseMs = 1;

    using RtpSession::RtpSession;
    ~RtpReorderBuffer() override;

    // Raises receiveRunning, creates the receive thread and returns its handle; an invalid handle
    // when no thread could be made (the flag stays raised, no thread is held). Called while no
    // thread is held. Mend of a fault: one held already is not dropped for a second (its handle
    // would be lost with a thread still polling); it runs on and its handle is returned.
    virtual ThreadHandle startReceiveThread();
    // Lowers receiveRunning (in every case), then, when a thread is held, waits without a time-out
    // until it has ended (at the latest after the poll under way and its pause) and lets it go.
    // Afterwards no thread polls the session and a new start may follow. Harmless when no thread
    // is held.
    virtual void stopReceiveThread();

    // Holds a received packet in its place in sequence order. False, and the packet dropped, when
    // a packet of that sequence number is held already, or when its place was passed (a packet at
    // or after it has been taken out since the order was last reset).
    virtual bool insertPacket(RtpPacket packet);
    // Takes out the earliest held packet in sequence order; false when none is held. A gap before
    // it is passed over: the packets of the gap count as passed when they come later.
    virtual bool takeNextPacket(RtpPacket& out);
    // Drops every held packet and forgets the order: the next packet starts a new one (a new
    // sender, or a restarted stream whose numbers begin anew).
    virtual void resetOrder();
    // Number of packets held.
    std::size_t heldPacketCount() const;

    // True while a receive thread is held (started, not yet stopped), also once it ended by itself.
    bool receiveThreadHeld() const { return receiveThread_.isStarted(); }

    // Raised by the start, lowered by the stop; the receive thread polls while it is raised.
    std::atomic<bool> receiveRunning{false};

protected:
    // Every packet the session receives is put in its place.
    void onIncomingPacket(RtpPacket packet) override { insertPacket(std::move(packet)); }

private:
    void receiveThread();
    // The sequence number counted on from the numbers seen before (under packetMutex_).
    int64_t extendedIndex(uint16_t sequence);

    CSimpleThread receiveThread_;

    // The held packets by extended sequence index; the index counts on across the wrap of the
    // 16-bit number, so the earliest packet stands first also over a wrap.
    mutable std::mutex packetMutex_;
    std::map<int64_t, RtpPacket> held_;
    // The index the next sequence number is counted near (the latest seen); unset until the first
    // packet after a reset.
    bool ordered_ = false;
    int64_t reference_ = 0;
    // Places at and before the last packet taken out are passed.
    bool taken_ = false;
    int64_t lastTaken_ = 0;
};
