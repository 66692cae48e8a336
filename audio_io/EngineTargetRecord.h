#pragma once

#include "audio_io/OutputRing.h"
#include "audio_io/RouteRecord.h"

#include <atomic>

class OutputChannelBank;

// One target of an output slot: the device channels it plays through and its two stream entries,
// one in use and one that is prepared when the target's routing is set up again.
// Its own part is the one it is built with, in this order: the two stream entries, the stream
// selector (-1), the stream status (a tracked float, 0.0 / 0.0) and the apply-pending flag. A
// stream entry is the target's output ring (OutputRing: two auto-reset events, two pairs of
// buffer descriptors, two channel markers at -1), the name under which the output device code
// prepares it and binds it to a device's channels. The values the output device code adds of its
// own (restart, the requested rate, the wait for the device, the fade-out before a release)
// follow the built part. The flag that gates the target's claim cycle (its activeFlag) is the
// base's channelsValid.
// The device code's own account of a target lists restart before the two rings and the requested
// rate between the buffer time (the stream status) and the apply-pending flag. The record keeps
// the order in which it is built instead: the building appends the stream entries right after
// the base part and the apply-pending flag right after the stream status, with nothing between
// them, so restart and the requested rate, which the building does not give, come after it.
class EngineTargetRecord : public RouteRecord {
public:
    // How long the set-up of a ring waits for a device callback that may still read it (one
    // period's read lasts far less), in ms.
    static constexpr int kReadPassWaitMs = 100;

    EngineTargetRecord(int32_t slotIndex, int32_t position) : RouteRecord(slotIndex, position) {}
    // The copy when the list's record array grows: member by member, each stream entry through
    // its own copy (with events of its own). Not while an engine thread or a device callback uses
    // the source: the lists' arrays grow only while they are built, before any stream entry is
    // bound to a device.
    EngineTargetRecord(const EngineTargetRecord& other);

    // The two stream entries and the one in use (-1 none). The selector changes under the device
    // mutex.
    OutputRing streams[2];
    std::atomic<int32_t> streamSelector {-1};
    // The target's stream status: its buffer time in seconds. The stream entry is set up only
    // while the committed copy is not negative, and the set-up brings the committed copy into
    // effect; a negative value in effect marks a failed stream.
    DeviceInterface<float> streamStatus {0.0f};
    // The stream entry is to be set up at the next application.
    bool applyPending = false;

    // The record's output stream is to be set up again.
    bool restart = false;
    // The requested rate value in effect; a negative value disables drift correction against the
    // reference output.
    float requestedRate = 0.0f;
    // The delivering side waits for room in this target's ring (bounded) instead of overwriting.
    bool waitForDevice = false;
    // The target's channels fade out before they are released (its output switched off, or moved
    // while it played): since when, on the process clock in ms; -1 while no fade-out runs. The
    // fade plays on the device in effect, so a reset of the values in effect, which forgets that
    // device, ends it; other resets leave it, as they leave the channels it fades claimed.
    int64_t releaseFadeSinceMs = -1;
    // The device each stream entry was last set up for, null before the first set-up. Only
    // compared, never reached through: the device may be gone since.
    const SoundCardDevice* streamDevice[2] = {nullptr, nullptr};

    // The stream entry in use, or null.
    OutputRing* ringInUse()
    {
        const int32_t which = streamSelector.load(std::memory_order_acquire);
        return which == 0 || which == 1 ? &streams[which] : nullptr;
    }

    // Checks the requested rate against a device that is open already ("Can't set sample rate to
    // %.1f kHz, device already open at %.1f kHz") and each channel against the bank's committed
    // owners ("Channel %d already in use in " + the holder, ", channel %d in " + the holder for a
    // further one); on success writes the record as owner of its two channels.
    bool claimChannels(int instanceNumber) override;
    // Unbinds and frees the channels this record holds (committed owner (-1, -1, -1)).
    bool releaseChannels(int instanceNumber) override;
    // "Invalid output channel(s) selected: %i" (", %i" for each further one) and ". Device supports
    // %i output channels." when a selected channel lies beyond the device's outputs.
    bool checkChannels() override;
    // Resetting the values in effect also ends a fade-out before the release.
    void resetRecord(bool clearCurrent, bool clearCommitted) override;
    // Sets up the spare ring when the record is claimed, open, without status text, its device
    // open and its bank called back: prepares and fills it, binds it to the record's channels and
    // switches to it. False when nothing was set up.
    bool applyStream();
};
