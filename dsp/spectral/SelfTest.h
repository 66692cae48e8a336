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

// The automatic self-test of one instance, all its parts together: the settings the audio
// threads read, the sending side (the analyser, which the collect pass asks for each output
// path's test signal, and the signal buffer it writes into), the checking side (the runner,
// which the chain step hands every input block while checking is on) and the report, written
// by a thread of its own from what the two sides queue. So the audio threads never format text,
// read the clock's calendar or touch a file.
//
// Made while the instance is built (it allocates); the audio threads then only call
// checkBlock and the analyser. Framework B's chain step does not make the analyser on the
// test's first need, as it would then allocate on the audio path; the analyser is reset and
// its paths put at their scripts' start here instead, before any block runs. The writer thread runs from the first time either switch is on
// until the object ends; what is still queued then is written before it goes.
class SelfTest {
public:
    // Floats from one plane of the signal buffer to the next, and the planes.
    static constexpr int32_t kPlaneFloats = SelfTestAnalyser::kPlaneStride;
    static constexpr int32_t kPlanes = 2;
    // How often the writer looks for queued events, in ms.
    static constexpr int kWriterPeriodMs = 200;
    static constexpr const char* kWriterThreadName = "SelfTestReport";

    // Reports into outputFolder (empty: the user data folder). Resets the analyser and puts
    // every output path at the start of its script. Throws std::bad_alloc (after the allocation
    // message) when the signal buffer or the measuring scratch cannot be had.
    explicit SelfTest(std::string outputFolder = {});
    // Stops the writer thread after it has written what is queued.
    ~SelfTest();
    SelfTest(const SelfTest&) = delete;
    SelfTest& operator=(const SelfTest&) = delete;

    // --- audio threads ---

    // The settings in effect (switches, type, threshold), written by the settings side.
    SelfTestSettings& settings() { return settings_; }
    // The sending side, for the collect pass.
    SelfTestAnalyser& analyser() { return analyser_; }
    // Two planes of kPlaneFloats floats that the analyser writes a path's test signal into.
    float* signalBuffer() { return signal_.get(); }

    // The checking side, once per block in block order (a chain slot's thread): takes the count
    // frames the block brings that the block before did not (its hop), channels planes stride
    // floats apart, sampled at rate, into the check's own history and measures it there (see
    // SelfTestRunner). Does nothing while checking is off; the first block after it is switched
    // on starts a new report and listens for the sequence from its start.
    void checkBlock(const float* planes, int32_t stride, int32_t channels, int32_t count, float rate);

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
    SelfTestEventQueue& events() { return events_; }
    // The checking side, for its last measurement.
    const SelfTestRunner& runner() const { return runner_; }
    // The current report file (empty before the first).
    std::string reportPath() const;
    // Whether the writer thread runs.
    bool writerRunning() const { return writer_.isStarted(); }

private:
    struct FreeFloats {
        void operator()(float* p) const;
    };
    void writerLoop();

    SelfTestSettings settings_;
    SelfTestEventQueue events_;
    SelfTestAnalyser analyser_;
    SelfTestRunner runner_;
    std::unique_ptr<float, FreeFloats> signal_;
    std::atomic<bool> checking_{false};
    // When the check last took a block (steady clock, ns since its epoch).
    std::atomic<int64_t> lastBlockNs_{0};

    mutable std::mutex reportMutex_;
    SelfTestReport report_;
    std::mutex writerStartMutex_;
    CSimpleThread writer_;
    Event writerWake_;
    std::atomic<bool> writerStop_{false};
};
