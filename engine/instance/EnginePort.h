#pragma once

#include <cstdint>

// The sound-card engine as the I/O hub's block delivery reaches it. The engine implements it
// (SoundCardEngine: its engine mutex and deliverToTargets on the target group of a slot of the
// instance's engine record); tests put a fake in its place.
class EnginePort {
public:
    virtual ~EnginePort() = default;

    // The engine mutex, waited for at most timeoutMs; true when this thread now holds it.
    virtual bool lockEngine(int timeoutMs) = 0;
    // Releases the engine mutex (only after a lockEngine that returned true).
    virtual void unlockEngine() = 0;
    // The engine-side instance number: the index of the devices' routing tables.
    virtual int32_t instanceNumber() const = 0;
    // Writes a planar block (channel c 25,088 floats after channel c - 1, samples on the 16-bit
    // scale) to the eight targets of engine slot `slot`, with one gain per channel; the caller
    // holds the engine mutex. frames advance the targets, blockFrames bound the provisional tail.
    virtual void deliverToTargets(int32_t instanceNumber, int32_t slot, int32_t channels, const float* block,
                                  int32_t frames, int32_t blockFrames, const float* gains, int32_t writeOffset,
                                  int32_t reserved) = 0;
    // A block the hub could not hand over (the engine mutex not had in time) is lost: the engine
    // counts it with the road's other losses. Called without the mutex; never waits.
    virtual void blockDropped() {}

    // The history recording's view of an input (0 Input, 1 Input 2): the input's slot shows a
    // status text (its own or its device's error). The processing thread; never waits.
    virtual bool inputStatusText(int input) const
    {
        (void)input;
        return false;
    }
    // The device's fill query of the input's buffer: count and sum describe the fill (fill =
    // sum x 0.5 / count); idle when the device has nothing to report. True when it answered. The
    // sound-card engine answers from the input device's capture ring (AudioRoad); an engine
    // without the query reports nothing. The processing thread; never waits.
    virtual bool inputFill(int input, int32_t& count, int32_t& sum, bool& idle)
    {
        (void)input;
        (void)count;
        (void)sum;
        idle = true;
        return false;
    }
};
