#pragma once

#include "platform/RtpPacket.h"

#include <functional>
#include <utility>

// The RTP session base of RtpReorderBuffer, our own minimal one (a Linux necessity: the program
// links no RTP library on this system). A poll is one pass over the session's transport, a
// function the session's owner gives (the default one finds nothing to take and succeeds); the
// pass hands every packet it received to the session (deliver), whose hook on incoming packets
// takes it on the polling thread. What a pass reports follows the usual RTP library convention:
// 0 when it succeeded, a negative status when it failed.
class RtpSession {
public:
    using PollPass = std::function<int(RtpSession&)>;

    RtpSession() = default;
    explicit RtpSession(PollPass pass) : pass_(std::move(pass)) {}
    virtual ~RtpSession() = default;
    RtpSession(const RtpSession&) = delete;
    RtpSession& operator=(const RtpSession&) = delete;

    // One pass over the transport: 0 when it succeeded, negative when it failed. Called by the one
    // thread that polls the session.
    int poll() { return pass_ ? pass_(*this) : 0; }
    // A packet the transport received during a pass: the hook on incoming packets takes it. Called
    // by the pass, on the polling thread.
    void deliver(RtpPacket packet) { onIncomingPacket(std::move(packet)); }

protected:
    // The hook on incoming packets. Base: the packet is dropped.
    virtual void onIncomingPacket(RtpPacket packet) { (void)packet; }

private:
    PollPass pass_;
};
