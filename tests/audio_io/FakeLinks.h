#pragma once

#include "audio_io/EngineRunner.h"
#include "audio_io/InputBlockSink.h"
#include "audio_io/ProcessorLink.h"
#include "audio_io/RingSyncHost.h"
#include "audio_io/RunnerAttach.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

// The runner's side of the engine, recorded: blocks written, flushes, resynchronisations.
class FakeSink : public virtual InputBlockSink {
public:
    struct Block {
        int frames = 0;
        int rate = 0;
        std::vector<float> input;
        std::vector<float> input2;
        bool hasInput2 = false;
        bool fromDevice = false;
    };

    bool quit = false;
    bool stopped = false;
    bool flushSucceeds = true;
    int queuedFrames = 0;
    int framesSinceMarkValue = 0;
    std::vector<Block> blocks;
    std::atomic<int> written {0};
    std::mutex blocksMutex;
    int flushCalls = 0;
    std::vector<std::pair<int, int>> resyncs;
    int turnWaits = 0;
    // With keepBlocks false the sink counts the frames written and keeps nothing (keeping them
    // allocates, which the heap tests of the audio path must not see).
    bool keepBlocks = true;
    int taken = 0;

    bool quitRequested() const override { return quit; }
    bool processingStopped() const override { return stopped; }
    bool writeBlock(int frames, int rate, const float* input, const float* input2, bool fromDevice) override
    {
        taken += frames;
        if (!keepBlocks)
            return true;
        Block block;
        block.frames = frames;
        block.rate = rate;
        block.fromDevice = fromDevice;
        block.input.assign(input, input + 2 * frames);
        if (input2 != nullptr) {
            block.input2.assign(input2, input2 + 2 * frames);
            block.hasInput2 = true;
        }
        std::lock_guard<std::mutex> lock(blocksMutex);
        blocks.push_back(std::move(block));
        written.fetch_add(1);
        return true;
    }
    bool flushQueued(int, int& droppedFrames, int& framesSinceMark) override
    {
        ++flushCalls;
        if (!flushSucceeds)
            return false;
        droppedFrames = queuedFrames;
        framesSinceMark = framesSinceMarkValue;
        queuedFrames = 0;
        return true;
    }
    bool ringEmpty() const override { return queuedFrames == 0; }
    bool waitTurnDone(int) override
    {
        ++turnWaits;
        return false;
    }
    bool resyncAfterFlush(int droppedFrames, int framesSinceMark) override
    {
        resyncs.emplace_back(droppedFrames, framesSinceMark);
        return true;
    }
};

// The processing instance's values as a test sets them, and what the engine reported back.
class FakeProcessor : public virtual ProcessorLink {
public:
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    float gain2 = 1.0f;
    int selection = 0;
    bool add = false;
    bool asBackup = false;
    float level = 0.0f;
    float seconds = 65.0f;
    int rate = 48000;
    bool enabled[6] = {true, true, true, true, true, true};
    bool input2Switch = false;
    bool input1Active = false;
    bool input2Active = false;
    bool readoutsOverridden = false;
    int readoutChanges = 0;
    float fadeIn = 1.0f;
    float fadeOut = 0.1f;
    DriftControlBlock drift[3];
    DriftControlBlock reports[3];
    std::vector<int> restartedKinds;
    std::vector<int> heldKinds;
    std::vector<int> renewedKinds;
    // The engine pushed changed I/O settings that no device step has taken over yet.
    bool reconfigurePending = false;
    bool restartRequest = false;
    bool deviceRefreshRequest = false;
    int queuedB = 0;
    int queuedA = 0;
    bool frameworkA = true;
    bool frameworkBusy = false;
    int buffered = 0;
    int takes = 0;
    int givesBack = 0;

    float inputGainLeft() const override { return gainLeft; }
    float inputGainRight() const override { return gainRight; }
    float input2Gain() const override { return gain2; }
    int channelSelection() const override { return selection; }
    bool addToInput1() const override { return add; }
    bool addToInput1AsBackup() const override { return asBackup; }
    float backupLevel() const override { return level; }
    float backupSeconds() const override { return seconds; }
    float backupFadeInSeconds() const override { return fadeIn; }
    float backupFadeOutSeconds() const override { return fadeOut; }
    int sampleRate() const override { return rate; }
    // The hand-over's fault seconds as reported, and whether the next report passes the limit.
    std::vector<float> faultSeconds;
    bool faultLimitPassed = false;
    bool addHandOverFault(float s) override
    {
        faultSeconds.push_back(s);
        return faultLimitPassed;
    }
    bool ioEnabled(int kind) const override { return enabled[kind]; }
    bool input2On() const override { return input2Switch; }
    void setInputsActive(bool one, bool two) override
    {
        input1Active = one;
        input2Active = two;
    }
    void showBackupOnInputReadouts(bool engaged) override
    {
        if (engaged != readoutsOverridden)
            ++readoutChanges;
        readoutsOverridden = engaged;
    }
    void readDriftSettings(int slot, DriftControlBlock& settings) const override { settings = drift[slot]; }
    void writeDriftReport(int slot, const DriftControlBlock& report) override { reports[slot] = report; }
    void restartOutput(int kind) override { restartedKinds.push_back(kind); }
    void holdOutput(int kind) override { heldKinds.push_back(kind); }
    void outputRingRenewed(int kind) override { renewedKinds.push_back(kind); }
    void ioReconfigurationPushed() override { reconfigurePending = true; }
    void ioReconfigurationTaken() override { reconfigurePending = false; }
    bool takeRestartRequest() override
    {
        const bool was = restartRequest;
        restartRequest = false;
        return was;
    }
    bool takeDeviceRefreshRequest() override
    {
        const bool was = deviceRefreshRequest;
        deviceRefreshRequest = false;
        return was;
    }
    void addQueuedFrames(bool a, int frames) override { (a ? queuedA : queuedB) += frames; }
    bool hasFrameworkA() const override { return frameworkA; }
    bool tryTakeFramework(bool, int& bufferedFrames) override
    {
        if (frameworkBusy)
            return false;
        ++takes;
        bufferedFrames = buffered;
        return true;
    }
    void giveFrameworkBack(bool) override { ++givesBack; }
};

// The runner's start and pre-roll, recorded.
class FakeAttach : public virtual RunnerAttach {
public:
    bool starts = true;
    bool throwOnStart = false;
    int rate = 48000;
    int slotsB = 1;
    int hop = 4096;
    int slotsA = 0;
    bool lowLatency = false;
    int started = 0;
    bool lastWithGui = false;
    InstanceStartInfo* lastStart = nullptr;
    float preparedRate = 0.0f;
    bool reconfigure = false;
    int inFlightA = 0;
    int inFlightB = 0;
    int blocks = 0;
    std::vector<bool> feeds;

    // The engine's attach hands the record over before it counts the runner: the count the
    // engine showed then, and the start record's fields at the start.
    int recordTaken = 0;
    InstanceStartInfo* takenStart = nullptr;
    std::function<void()> onTakeRecord;
    void takeEngineRecord(InstanceStartInfo* start) override
    {
        ++recordTaken;
        takenStart = start;
        if (onTakeRecord)
            onTakeRecord();
    }

    bool startRunner(bool withGui, InstanceStartInfo* start) override
    {
        lastWithGui = withGui;
        lastStart = start;
        if (throwOnStart)
            throw std::runtime_error("no memory for the instance");
        ++started;
        return starts;
    }
    int sampleRate() const override { return rate; }
    int chainSlotsB() const override { return slotsB; }
    int baseHop() const override { return hop; }
    int chainSlotsA() const override { return slotsA; }
    bool lowLatencyConfigured() const override { return lowLatency; }
    void prepareBlock(float r) override { preparedRate = r; }
    void requestReconfigure() override { reconfigure = true; }
    void addFramesInFlight(bool a, int frames) override { (a ? inFlightA : inFlightB) += frames; }
    void processBlock(float*, int, int) override { ++blocks; }
    void feedFrameworkA(float, bool first) override { feeds.push_back(first); }
    PlacementSetting audioInputPlacement() const override { return {placements, 22}; }

    // The started processor's placement table.
    const PlacementSource* placements = nullptr;
};

// One runner as the engine holds it, put together from the three recorded faces (or subclasses of
// them): a test keeps references to the faces it looks at and hands the engine the runner.
template <class Attach = FakeAttach, class Sink = FakeSink, class Processor = FakeProcessor>
class FakeRunnerOf final : public EngineRunner, public Attach, public Sink, public Processor {};
using FakeRunner = FakeRunnerOf<>;

// A ring synchronisation host whose locks and counts a test controls.
class FakeSyncHost : public RingSyncHost {
public:
    bool devicesBusy = false;
    bool frameworkBusy = false;
    int buffered = 0;
    int ready = 0;
    int locks = 0;
    int givesBack = 0;
    bool lastRaw = false;

    bool tryLockDevices() override
    {
        if (devicesBusy)
            return false;
        ++locks;
        return true;
    }
    void unlockDevices() override {}
    bool tryTakeFramework(int, int, int& bufferedFrames) override
    {
        if (frameworkBusy)
            return false;
        bufferedFrames = buffered;
        return true;
    }
    void giveFrameworkBack(int, int) override { ++givesBack; }
    int inputFramesReady(int, bool raw) override
    {
        lastRaw = raw;
        return ready;
    }
};
