#pragma once

#include "audio_io/OutputRing.h"
#include "audio_io/RouteRecord.h"

#include <atomic>

class OutputChannelBank;

// One target of an output slot: the device channels it plays through and its two output rings,
// one in use and one that is prepared when the target's routing is set up again.
// The target is built as the output device code uses it, since that code claims, applies and
// releases it: the two rings are the target's two stream entries (each with two wake-up events,
// two pairs of buffer descriptors and two channel markers at -1), selector is the stream
// selector (-1), and requestedBufferTime is the tracked float that follows it (0.0 / 0.0; a
// negative request stops the stream from being set up). applyPending is the flag that closes the
// builder's part; restart, waitForDevice and releaseFadeSinceMs are the device code's. The flag
// that gates the target's claim cycle (its activeFlag) is the base's channelsValid.
class EngineTargetRecord : public RouteRecord {
public:
    EngineTargetRecord(int32_t slotIndex, int32_t position) : RouteRecord(slotIndex, position) {}

    // The record's output stream is to be set up again.
    bool restart = false;
    // The two rings and the one in use (-1 none). The selector changes under the device mutex.
    OutputRing rings[2];
    std::atomic<int32_t> selector {-1};
    // The target's buffer time in seconds; the ring is set up only while the request is not
    // negative.
    DeviceInterface<float> requestedBufferTime {0.0f};
    // The requested rate value in effect; a negative value disables drift correction against the
    // reference output.
    float requestedRate = 0.0f;
    // The ring is to be set up at the next application.
    bool applyPending = false;
    // The delivering side waits for room in this target's ring (bounded) instead of overwriting.
    bool waitForDevice = false;
    // The target's channels fade out before they are released (its output switched off, or moved
    // while it played): since when, on the process clock in ms; -1 while no fade-out runs. The
    // fade plays on the device in effect, so a reset of the values in effect, which forgets that
    // device, ends it; other resets leave it, as they leave the channels it fades claimed.
    int64_t releaseFadeSinceMs = -1;

    // The ring in use, or null.
    OutputRing* ringInUse()
    {
        const int32_t which = selector.load(std::memory_order_acquire);
        return which == 0 || which == 1 ? &rings[which] : nullptr;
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
