#pragma once

#include "audio_io/DeviceOpenParameters.h"
#include "audio_io/OutputRing.h"
#include "audio_io/RingSyncHost.h"
#include "audio_io/SoundCardDevice.h"

#include <atomic>
#include <cstdint>

// The output side of a sound-card device (its second base): maps the device's output channels (at
// most 64) to the output rings of the targets that play through them, and keeps the state of one
// device period. The device's callback reads the rings (renderPeriod or the driver's buffer switch)
// and completes every period; the engine's threads assign channels and bind rings under the
// engine's device mutex.
class OutputChannelBank : public virtual SoundCardDevice {
public:
    // How long an output that stops while it plays fades out (the device's stop or restart, an
    // output switched off or moved), in seconds.
    static constexpr float kFadeOutSeconds = 0.1f;

    // Channels whose committed assignment names an instance (committed: what the stream opens).
    DeviceInterface<int32_t> channelCount;
    // Highest channel index usable on the device; -1 until the device is opened.
    std::atomic<int32_t> highestChannel {-1};
    // Per channel: its owner (current: in effect, read by the callback; committed: requested).
    // Each is a per-channel value record of six integers, the two copies of (instance, slot,
    // target), whose kind is its holder's type: there is one kind here, and it is changed only
    // through its own operations. The channel reset tells each record set(-1, -1, -1), which
    // stores the three values into both copies, and never writes a copy by itself.
    DeviceInterface<ChannelAssignment> channels[kDeviceChannels];
    // Set by every callback and by resetPendingSyncs; rings are bound only once it is set.
    std::atomic<bool> callbackActive {false};
    // The channels that the open stream carries.
    std::atomic<bool> channelInStream[kDeviceChannels];
    // Per channel: the ring that feeds it (not owned) and which of its two buffers (-1 none).
    std::atomic<OutputRing*> rings[kDeviceChannels];
    std::atomic<int32_t> ringChannel[kDeviceChannels];
    // Per (instance, I/O slot): a ring of the pair was synchronised in this period / the last
    // synchronisation found the instance's framework busy.
    std::atomic<bool> syncedThisPeriod[kEngineInstances][kIoSlotCount];
    std::atomic<bool> syncFailed[kEngineInstances][kIoSlotCount];
    // Where a ring's synchronisation asks for locks and counts (null: rings are never placed).
    RingSyncHost* syncHost = nullptr;

    // The bank's own virtual operations come first, in this order, then the open operations of
    // the side.

    // Sets up a freshly built ring for a target at the device's rate: its latency, positions and
    // fill cleared. The stream device sizes it after its callback period.
    virtual void prepareRing(int rate, float latencySeconds, float extraSeconds, OutputRing& ring);
    // The fill of the ring bound to a channel: its target fill and its fill (0 .. 2 x targetFill),
    // the saved fill once when fresh, else the distance of the positions; a distance beyond
    // 2 x targetFill + (size - 2 x targetFill) / 2 counts as negative, and one out of range keeps
    // the side (full or empty) of the last report. Updates the ring's fill state. False when the
    // channel has no synchronised ring or the device does not run.
    virtual bool channelFillStatus(int channel, int32_t& targetFill, int32_t& fill);

    // The side's first open: it keeps the six values. A device that serves both directions opens
    // both sides here at once.
    virtual void openInnerStream(const DeviceOpenParameters& parameters) { outputParameters_ = parameters; }
    // Whether the side was opened with these parameters.
    virtual bool isOpenedWith(const DeviceOpenParameters& parameters) const
    {
        return outputParameters_.matches(parameters);
    }
    // The device index the side was opened with (-1 before the first open); a device that serves
    // both directions answers with its input side's.
    virtual int32_t deviceIndex() const { return outputParameters_.deviceIndex; }

    // A pointer into the channel's ring at its read position, in the buffer that ringChannel
    // chooses; null when the channel's owner has a negative instance or slot, no ring is bound,
    // the ring is not connected or that buffer is missing (with silenceFallback: a static block
    // of zeros, mark 1). A connected ring that is not synchronised is placed first when the device
    // mutex and the instance's framework are free and no ring of the pair was placed in this
    // period: its read position goes the wanted fill behind what the writer has written. Stores
    // the mark at the read position when asked and applies the fill rule. Real-time safe: every
    // lock is only tried.
    // With `found`, also the ring and ring channel it checked (below).
    struct ChannelSource;
    const float* channelReadPointer(int channel, uint8_t* mark, bool silenceFallback, ChannelSource* found = nullptr);
    // What a channel plays in one period: the ring and ring channel that were found usable, and
    // the pointer at their read position (null or the silence block, with no ring, when none).
    struct ChannelSource {
        OutputRing* ring = nullptr;
        int32_t which = -1;
        const float* data = nullptr;
    };
    // A callback plays the period from the ring and ring channel channelReadPointer found alone:
    // the engine's threads bind and unbind rings while the device calls back, and a second look
    // at rings / ringChannel can find no ring or no ring channel any more.
    // A callback reads and moves on the rings between these two (renderPeriod, the driver's buffer
    // switch), the period's completion included.
    void beginReadPass() { readPasses_.fetch_add(1, std::memory_order_seq_cst); }
    void endReadPass() { readPasses_.fetch_add(1, std::memory_order_release); }
    // Waits, at most timeoutMs, until a read pass that was under way ends: a ring unbound before
    // the call is then read by no callback, and its storage may be replaced. True at once when no
    // pass runs; false when the pass did not end in time. Engine threads only (it sleeps).
    bool awaitReadPass(int timeoutMs) const;
    // Settles the pairs whose synchronisation found the framework busy (gives it back and clears
    // both flags), then marks the callback active. Nothing in the program calls it yet: the
    // synchronisation gives the framework's lock back as soon as it has read the frame count, so
    // no failed synchronisation leaves a lock to give back, and the next callback retries it.
    void resetPendingSyncs();
    // One device period of frames frames has been played: advances each synchronised ring once
    // per (instance, I/O slot), wakes its writer when it waits for room, clears the per-period
    // flags and resets the watchdog. Real-time safe.
    void completePeriod(int frames);
    // The output callback's work for one period of an interleaved float buffer of channelCount
    // channels: channel c plays the bank's channel c; silence where nothing is bound; every
    // played ring sample is cleared; a channel's fade-out and the device's lower the period's
    // frames; then the period is completed (not for 0 frames). Real-time safe.
    void renderPeriod(float* output, int frames, int channelCount);
    // A stop that the operator asked for fades the device's outputs out first: from the next
    // period on the callback lowers everything it plays to silence over `frames` frames (at
    // least 1) and plays silence after that, until endFadeOut. Any thread.
    void beginFadeOut(int32_t frames);
    // A fade-out was begun / has reached silence. Any thread.
    bool fadingOut() const { return fadeOutLength_.load(std::memory_order_acquire) > 0; }
    bool fadedOut() const { return fadingOut() && fadeOutLeft_.load(std::memory_order_acquire) == 0; }
    // The device plays as before again (its streams stopped). Any thread.
    void endFadeOut() { fadeOutLength_.store(0, std::memory_order_release); }
    // The device's outputs play silence from the next period on, as if a fade-out had ended
    // (until endFadeOut): what their rings hold no longer fits the stream (a JACK server that
    // changed its rate). Any thread.
    void silenceAtOnce()
    {
        fadeOutLeft_.store(0, std::memory_order_relaxed);
        fadeOutLength_.store(1, std::memory_order_release);
    }
    // One output that stops while the device plays on (switched off, or moved to other channels
    // or another device) fades out alone: from the next period on the callback lowers that channel
    // to silence over `frames` frames (at least 1) and plays silence after that, until a ring is
    // bound to the channel again or unbound. Any thread.
    void beginChannelFadeOut(int channel, int32_t frames);
    // The channel's fade-out has reached silence (false when none was begun). Any thread.
    bool channelFadedOut(int channel) const
    {
        return channel >= 0 && channel < kDeviceChannels
               && channelFadeLength_[channel].load(std::memory_order_acquire) > 0
               && channelFadeLeft_[channel].load(std::memory_order_acquire) == 0;
    }
    // The output side's channel reset: every assignment (-1, -1, -1) in both copies, every
    // stream flag clear.
    void resetOutputChannelRecords();
    // Whether any output channel is requested (a committed owner).
    bool hasRequestedOutputs() const;
    // The highest requested output channel, -1 when none.
    int highestRequestedOutput() const;
    // Binds the ring to a device channel as its ring channel (0 or 1); null unbinds.
    void bindRing(int channel, OutputRing* ring, int ringChannelIndex);
    // Unbinds every channel's ring: the device's streams stopped, and what the rings hold was
    // queued for the stream that ended. Each target binds a fresh ring once the streams run
    // again; until then the channels play silence.
    void unbindRings();

private:
    ChannelSource channelSource(int channel, uint8_t* mark, bool silenceFallback);
    // Counts the callback's read passes twice, at their start and at their end: odd while one
    // runs.
    std::atomic<uint32_t> readPasses_ {0};
    // The fade-out: its length (0: none) and the frames left until silence. beginFadeOut writes
    // both, then only the callback counts the frames down.
    std::atomic<int32_t> fadeOutLength_ {0};
    std::atomic<int32_t> fadeOutLeft_ {0};
    // The same for each channel alone (bindRing ends it).
    std::atomic<int32_t> channelFadeLength_[kDeviceChannels] = {};
    std::atomic<int32_t> channelFadeLeft_[kDeviceChannels] = {};

protected:
    OutputChannelBank();

    // What the side was last opened with.
    DeviceOpenParameters outputParameters_;
};
