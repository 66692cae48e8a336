#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "dsp/spectral/SelfTestAnalyser.h"
#include "dsp/spectral/SelfTestEventQueue.h"
#include "dsp/spectral/SelfTestReport.h"
#include "dsp/spectral/SelfTestRunner.h"
#include "dsp/spectral/SelfTestSettings.h"
#include "platform/CSimpleThread.h"
#include "platform/Event.h"

// The automatic self-test of one instance: the settings the audio threads read, the queue of
// what the checking and sending sides have to report, and the report, written by a thread of
// its own from that queue. So the audio threads never format text, read the clock's calendar or
// touch a file.
//
// The self-test object and the sending side's signal buffer (Parts: the analyser, one object
// whose checking half, the runner, the chain step hands every input block while checking is on,
// and which the collect pass asks for each output path's test signal; the two planes it writes
// into) are made on the test's
// first need, as the framework's chain step asks for them, and belong to that framework
// (makeParts). The object itself is made with the instance; the writer thread runs from the first
// time either switch is on until the object ends; what is still queued then is written before it
// goes.
class SelfTest {
public:
    // Floats from one plane of the signal buffer to the next, and the planes.
    static constexpr int32_t kPlaneFloats = SelfTestAnalyser::kPlaneStride;
    static constexpr int32_t kPlanes = 2;
    // How often the writer looks for queued events, in ms.
    static constexpr int kWriterPeriodMs = 200;
    static constexpr const char* kWriterThreadName = "SelfTestReport";

    // The checking and sending sides and the signal buffer, as the framework keeps them.
    struct FreeFloats {
        void operator()(float* p) const;
    };
    template <class T>
    struct FreeAligned {
        void operator()(T* p) const;
    };
    struct Parts {
        // The self-test object: its checking half (the runner) and its sending half in one.
        std::unique_ptr<SelfTestAnalyser, FreeAligned<SelfTestAnalyser>> analyser;
        // kPlanes planes of kPlaneFloats floats, cleared; null when they could not be had.
        std::unique_ptr<float, FreeFloats> signal;
        // The object as the chain step runs it (null without one).
        SelfTestRunner* runner() const { return analyser.get(); }
    };

    // Reports into outputFolder (empty: the user data folder).
    explicit SelfTest(std::string outputFolder = {});
    // Stops the writer thread after it has written what is queued.
    ~SelfTest();
    SelfTest(const SelfTest&) = delete;
    SelfTest& operator=(const SelfTest&) = delete;

    // --- audio threads ---

    // The settings in effect (switches, type, threshold), written by the settings side.
    SelfTestSettings& settings() { return settings_; }
    // The checking side, once per block in block order (a chain slot's thread): hands the block
    // to the runner's processBlock with the chain step's arguments (the slot's FFT context, the
    // input geometry, the analysis geometry or null, the chain geometry or null, the channel
    // count and the slot's first input buffer, planes kPlaneFloats apart; see SelfTestRunner).
    // While checking is off (or without a buffer) it clears the runner's testRunning, so that the
    // runner's first block after checking is switched on again marks a new run (a new report,
    // listening for the sequence from its start). Notes when the check last took a block.
    void checkBlock(SelfTestRunner& runner, const FftContext& context, const StftGeometry& input,
                    const StftGeometry* analysis, const StftGeometry* chain, int32_t channels, const float* buffer);

    // --- the framework's set-up side (never the audio path: it allocates) ---

    // Makes the self-test object (64-byte aligned, bound to the settings and the queue, its
    // checking half's history made, reset, every path at the start of its script) and the signal
    // buffer (64-byte aligned), and attaches the object here as the runner. A part that cannot be
    // had is left null after "Memory allocation of size %d failed.\n": without the object or its
    // history nothing is made (the next request tries again); without the buffer the object is
    // made and the collect pass substitutes nothing.
    Parts makeParts();
    // Forgets the attached checking side before its owner frees it.
    void detachRunner(const SelfTestRunner* runner);

    // --- settings side ---

    // Applies the settings: both switches, the test type (0 "Standard", 1 "Glitch"), the
    // distortion threshold in percent and the output folder (empty: the user data folder; it
    // takes effect with the next report). Starts the writer thread the first time a switch is
    // on. Not on the audio path.
    void apply(bool send, bool check, int32_t type, float thresholdPercent, const std::string& outputFolder);

    // --- report (any thread but the audio path) ---

    // Writes what is queued now, on the calling thread.
    void writeQueued();
    // A run still open while checking is on but the input has handed the check no block for
    // SelfTestRunner::kCutShortSeconds up to now (the device gone) is closed and told as cut
    // short. The writer thread calls it on every pass.
    void watchInput(std::chrono::steady_clock::time_point now);
    // What the two sides queue for the report writer (any thread may add to it).
    SelfTestEventQueue& events() { return *events_; }
    // The attached checking side (null before makeParts made one).
    const SelfTestRunner* runner() const
    {
        const std::lock_guard<std::mutex> lock(runnerMutex_);
        return runner_;
    }
    // The current report file (empty before the first).
    std::string reportPath() const;
    // The folder the next report goes into, as the last apply gave it (empty: the user data folder).
    std::string outputFolder() const
    {
        const std::lock_guard<std::mutex> lock(reportMutex_);
        return report_.outputFolder();
    }
    // Whether the writer thread runs.
    bool writerRunning() const { return writer_.isStarted(); }

private:
    void writerLoop();

    SelfTestSettings settings_;
    // The send switch as the settings last handed it (apply); the processing may switch the send
    // off itself.
    bool appliedSend_ = false;
    // The queue is a run's worth of events (a quarter of a megabyte), made with the object: held
    // apart so that the object itself stays a small record inside the framework that owns it.
    std::unique_ptr<SelfTestEventQueue> events_;
    // The framework's checking side, for the settings side's and the writer's look at its run
    // (their lock; the chain step reaches the runner through its framework, never by it).
    mutable std::mutex runnerMutex_;
    SelfTestRunner* runner_ = nullptr;
    // When the check last took a block (steady clock, ns since its epoch).
    std::atomic<int64_t> lastBlockNs_{0};

    mutable std::mutex reportMutex_;
    SelfTestReport report_;
    std::mutex writerStartMutex_;
    CSimpleThread writer_;
    Event writerWake_;
    std::atomic<bool> writerStop_{false};
};
