#pragma once

#include "audio_io/PlacementSetting.h"

struct InstanceStartInfo;

// What the engine's attach needs to start the runner and prime the processing with silence.
// Called once per attach, on the attaching thread, before the engine's threads serve the instance.
class RunnerAttach {
public:
    virtual ~RunnerAttach() = default;

    // Takes the engine's record of the instance: stores the runner's reference to it (as the I/O
    // hub reaches it) into the start record, when there is one, and clears the start record's
    // channel word. The engine's attach calls it once it has the record and before it counts the
    // runner as attached, ahead of startRunner.
    virtual void takeEngineRecord(InstanceStartInfo* start) = 0;

    // Starts the runner with the with-GUI flag and the instance's start record, which the attach
    // hands on as the caller gave it (null: none); false when there is no processor afterwards.
    // The side that knows the engine's record of the instance writes it into the start record.
    virtual bool startRunner(bool withGui, InstanceStartInfo* start) = 0;
    // The processor's sample rate (Hz), framework B's chain slots as set, its base hop (valid after
    // prepareBlock), framework A's chain slots, and whether the Low latency output is configured.
    virtual int sampleRate() const = 0;
    virtual int chainSlotsB() const = 0;
    virtual int baseHop() const = 0;
    virtual int chainSlotsA() const = 0;
    virtual bool lowLatencyConfigured() const = 0;
    // The per-block set-up for a rate.
    virtual void prepareBlock(float sampleRate) = 0;
    // Asks the next block to reconfigure the processing.
    virtual void requestReconfigure() = 0;
    // Adds frames to a framework's frames in flight (atomic).
    virtual void addFramesInFlight(bool frameworkA, int frames) = 0;
    // Processes one block in place (the runner's Modify_samples): frames interleaved stereo frames.
    virtual void processBlock(float* frames, int frameCount, int sampleRate) = 0;
    // Feeds one value into framework A; first asks for its geometry.
    virtual void feedFrameworkA(float sampleRate, bool first) = 0;
    // Where the started processor keeps the audio input thread's placement in force: its table
    // of placements and that thread's record in it (no table when there is no processor).
    virtual PlacementSetting audioInputPlacement() const = 0;
};
