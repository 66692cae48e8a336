#pragma once

#include "audio_io/AlignedBuffer.h"
#include "audio_io/AudioWakeEvent.h"
#include "audio_io/DeviceOpenParameters.h"
#include "audio_io/SoundCardDevice.h"

#include <atomic>
#include <cstdint>

// The input side of a sound-card device (its first base): the per-channel use counts of the
// input channels, and the capture rings into which the device's capture callback writes what it
// receives, one float ring per channel, on the 16-bit scale (x 32768). The engine's service thread
// reads blocks out of the rings for its readers.
//
// Threads: the capture callback (driver thread) writes the rings and the write position and,
// when an instance asks for it, places that instance's read positions; everything else runs on
// the engine's threads. The service step only reads frames that the write position has passed.
class DeviceInput : public virtual SoundCardDevice {
public:
    // Per input channel: the number of records that use it (committed: requested; current: in
    // effect), and whether the open stream carries it.
    DeviceInterface<int32_t> channelValues[kDeviceChannels];
    std::atomic<bool> channelFlags[kDeviceChannels];

    // The engine's wake-up event, set after every captured period (null: none).
    AudioWakeEvent* wakeEvent = nullptr;

    // Frames of every capture ring (0 while no capture is prepared).
    int32_t ringLength() const { return ringLength_.load(std::memory_order_acquire); }
    // Where the callback writes the next frame.
    int32_t writePosition() const { return writePos_.load(std::memory_order_acquire); }
    // The capture ring of a channel (null when the channel is not captured).
    const float* channelRing(int channel) const { return rings_[channel].data(); }

    // Per instance: the capture runs for it and its read positions are valid.
    bool instanceSynced(int instance) const { return instances_[instance].synced.load(std::memory_order_acquire); }
    // The instance's read positions are to be placed afresh: the next capture period places every
    // reader of the instance at the write position and marks the instance synchronised again.
    void requestResync(int instance);
    // The instance's read position.
    int32_t instanceReadPosition(int instance) const
    {
        return instances_[instance].readPos.load(std::memory_order_acquire);
    }
    void setInstanceReadPosition(int instance, int32_t position)
    {
        instances_[instance].readPos.store(position, std::memory_order_release);
    }

    // Frames kept back from the ring distance in fill reports, and the last counts of the
    // availability query: the plain ring distance, and the answer with what the drift resampler
    // can deliver from it.
    int32_t reserve = 0;
    int32_t lastAvailable = 0;
    int32_t lastDeliverable = 0;

    // The side's own virtual operations come first, in this order, then its open operations.
    // Callers reach them through the device's input side (capturePart).

    // Reads a block of n frames for the reader (instance, ioSlot, record 0): the channel pair into
    // the interleaved block with the gain pair, replacing or adding; through the reader's
    // resampler when it resamples. Frames the resampler could not produce keep what the block
    // held (the raw frames of the read, then the block's earlier content); when adding, frames
    // beyond the read add nothing. Engine service thread only (it uses the side's scratch block).
    virtual void readChannels(int instance, int ioSlot, int n, const int channels[2], float* block,
                              const float gains[2], bool accumulate);
    // Frames the reader (instance, slot, record) can take now: -1 while the instance is not
    // synchronised; else the ring distance from its read position, or with resampling what the
    // resampler can deliver from it. Stores the counts and sets both advance flags when positive.
    virtual int availableFor(int instance, int slot, int record);
    // With the capture prepared: the ring length and the frames from the reader of (instance,
    // slot, record 0) to the write position (less the reserve with the flag, not below 0) and
    // true. Otherwise 1, 1 and false. Without the reserve it is also the input's fill query, which
    // the processing thread asks once per status recording: it reads atomics only and never waits.
    virtual bool ringPosition(int instance, bool subtractReserve, int slot, int32_t& length, int32_t& distance);

    // The side's first open: it keeps the six values. A device that serves both directions opens
    // both sides here at once.
    virtual void openDevice(const DeviceOpenParameters& parameters) { inputParameters_ = parameters; }
    // Whether the side was opened with these parameters.
    virtual bool isOpenedWith(const DeviceOpenParameters& parameters) const
    {
        return inputParameters_.matches(parameters);
    }
    // The device index the side was opened with (-1 before the first open).
    virtual int32_t deviceIndex() const { return inputParameters_.deviceIndex; }

    // The input side is the device's capture part.
    DeviceInput* capturePart() override { return this; }
    // Whether any input channel is requested (committed use count above 0).
    bool hasRequestedInputs() const;
    // The highest requested input channel, -1 when none.
    int highestRequestedInput() const;

    // Prepares the capture of the channels whose committed use count is above 0 (and below
    // streamChannels) with rings of ringFrames frames, marks them in the flags and the current
    // copies, and makes every instance resynchronise. False when a ring could not be allocated.
    // Not while the capture callback runs.
    bool prepareCapture(int streamChannels, int ringFrames);
    // Ends the capture: flags clear, no instance synchronised.
    void endCapture();

    // The capture callback's work for one period: frames interleaved samples of streamChannels
    // channels (a null input counts as silence), each captured channel x 32768 into its ring;
    // then the write position moves on, instances that asked for it are placed at it, and the
    // engine is woken. Real-time safe.
    void captureFrames(const float* interleaved, int frames, int streamChannels);

protected:
    DeviceInput();

    // What the side was last opened with.
    DeviceOpenParameters inputParameters_;

private:
    struct InstanceCapture {
        std::atomic<int32_t> readPos {0};
        std::atomic<bool> synced {false};
        std::atomic<bool> resyncRequested {true};
    };

    void placeReaders(int instance, int32_t position);

    AlignedBuffer<float> rings_[kDeviceChannels];
    // Written while the capture is not running; read by the capture callback, the engine's
    // service thread and the processing thread's fill query.
    std::atomic<int32_t> ringLength_ {0};
    int streamChannels_ = 0;
    std::atomic<int32_t> writePos_ {0};
    std::atomic<bool> capturing_ {false};
    InstanceCapture instances_[kEngineInstances];
    float scratch_[2 * kMaxBlockFrames] = {};
};
