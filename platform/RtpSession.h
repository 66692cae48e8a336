#pragma once

#include <functional>
#include <utility>

// The least of an RTP session that the receive thread of RtpReorderBuffer needs: one poll pass
// over the session's transport. The program has no RTP library on this system; the transport is
// a function the session's owner gives (the default one finds nothing to take and succeeds).
// What the pass reports follows the usual RTP library convention: 0 when it succeeded, a negative
// status when it failed.
class RtpSession {
public:
    using PollPass = std::function<int()>;

    RtpSession() = default;
    explicit RtpSession(PollPass pass) : pass_(std::move(pass)) {}
    virtual ~RtpSession() = default;
    RtpSession(const RtpSession&) = delete;
    RtpSession& operator=(const RtpSession&) = delete;

    // One pass over the transport: 0 when it succeeded, negative when it failed. Called by the one
    // thread that polls the session.
    int poll() { return pass_ ? pass_() : 0; }

private:
    PollPass pass_;
};
