#pragma once

#include <cstdint>

#include "dsp/spectral/SelfTestEventQueue.h"

struct SelfTestSettings;

// The checking side of the automatic self-test: measures the blocks that come back from the
// outputs under test and hands its findings to the report writer. Per channel (1 or 2) it finds
// the strongest bin of the windowed block's spectrum (its frequency and level), the level of the
// rest of the spectrum without that bin and its near neighbours, and the largest absolute sample.
//
// It follows the test sequence by ear, not by the sender's script: a tone at an identification
// frequency (500 Hz times an entry number of 2 to 11) after silence announces a test step, whose
// signal begins with the next sound after the following silence. At that point it starts a new
// step in the report; every measured block of the step is then reported while line logging is on.
//
// processBlock runs on a chain slot's thread once per block. It allocates nothing once prepared.
class SelfTestRunner {
public:
    // Largest block the runner measures: 2^kMaxOrder frames.
    static constexpr int32_t kMaxOrder = 14;
    // Bins either side of the strongest that count as part of the fundamental.
    static constexpr int32_t kNeighbourBins = 3;
    // A block whose largest sample stays below this is silence.
    static constexpr float kSilenceLevel = 16.0f;

    // One block's measurement.
    struct Measurement {
        int32_t count = 0;
        float frequency[2] = {};
        float fundamental[2] = {};
        float harmonics[2] = {};
        float peak[2] = {};
    };

    // Where the runner is in the test sequence it hears.
    enum class Phase { WaitIdent, HeardIdent, WaitTest, InTest };

    SelfTestRunner(const SelfTestSettings* settings, SelfTestEventQueue* events);
    ~SelfTestRunner();
    SelfTestRunner(const SelfTestRunner&) = delete;
    SelfTestRunner& operator=(const SelfTestRunner&) = delete;

    // Makes the spectrum scratch. False when it could not be had (processBlock then measures
    // nothing). Not on the audio path.
    bool prepare();

    // Measures one block: channels planes of 2^order frames, channel stride floats apart,
    // weighted by window (2^order values) before the transform; sampleRate in Hz. Orders outside
    // 1 .. kMaxOrder, more than two channels or a missing window measure nothing. Does nothing
    // while checking is off. A chain slot's thread.
    void processBlock(const float* frames, int32_t stride, int32_t channels, int32_t order, float sampleRate,
                      const float* window);

    // The last block's measurement.
    const Measurement& lastMeasurement() const { return last_; }
    Phase phase() const { return phase_; }
    // The test step the runner heard announced last (0 before the first).
    int32_t step() const { return step_; }

private:
    bool measure(const float* frames, int32_t stride, int32_t channels, int32_t order, float sampleRate,
                 const float* window);
    void follow();
    // Tells the report writer that the current step begins or ends.
    void pushStepEvent(SelfTestEvent::Kind kind);

    const SelfTestSettings* settings_ = nullptr;
    SelfTestEventQueue* events_ = nullptr;
    float* spectrum_ = nullptr;
    Measurement last_;
    Phase phase_ = Phase::WaitIdent;
    int32_t heardEntry_ = 0;
    int32_t step_ = 0;
};
