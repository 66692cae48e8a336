#pragma once

#include <cstdint>

#include "dsp/spectral/SelfTestRunner.h"
#include "dsp/spectral/SelfTestSignal.h"
#include "platform/ProcessorBuild.h"

class SelfTestEventQueue;
struct SelfTestSettings;

// The sending side of the automatic self-test. Each of the four output paths follows a fixed
// script: a list of entries, each a short sequence of step codes, each step lasting a fixed time
// counted in audio time. Every entry begins with a second of silence and a second of its
// identification tone (1500 Hz times the entry number, at 4096), so that a checking instance can
// tell the steps apart by ear and by measurement; entries 2 to 11 then play a 20 s or 30 s test
// signal (sine sweeps on both channels or on one, square-wave sweeps, a steady sine, the sum of
// five sines: SelfTestSignal) between short silences. The "Glitch"
// type plays a steady 1875 Hz tone at 4096 instead and never advances.
//
// processBlock (this sending step) runs on the framework's collect thread, once per output path
// of each gathered block; it writes that path's test signal for the block's new frames. At the
// end of each entry it asks the report writer to write out what the report holds. No lock, no
// allocation.
//
// The analyser is the whole self-test object the chain step makes for the framework: its base is
// the checking half (SelfTestRunner, whose processBlock the chain slots run on this same object
// while checking is on, and which the framework holds as its runner). The two halves keep apart
// which fields each thread writes (see SelfTestRunner); the script and the step durations are the
// runner's programme, which both read.
class SelfTestAnalyser : public SelfTestRunner {
public:
    // Output paths (and script cursors).
    static constexpr int32_t kPaths = 4;
    // Floats from one plane of the test-signal buffer to the next.
    static constexpr int32_t kPlaneStride = 25088;
    // The step that a non-zero step value forces.
    static constexpr int32_t kForcedStep = 10;

    // The gathered path's block record as the collect pass hands it over: its frame count, its
    // sample rate and its transform order. Of these only the rate (taken as at least 1) shapes
    // what is sent: every step's tones and sweeps are fixed in Hz and its length is counted in
    // audio time (frames / rate), and the frames to write come as an argument of their own, so a
    // block of another length or transform order cuts the same signal at other points and sends
    // nothing different. processBlock reads sampleRate and leaves the other two unread.
    struct PathRecord {
        int32_t frameCount = 0;
        float sampleRate = 0.0f;
        int32_t frameOrder = 0;
    };

    // How far the current run of the test sequence has come, counted on path 0 (every path plays
    // the same script in step): whether a run is playing, whether the last one played to the end,
    // and the audio time and blocks played in it.
    struct RunState {
        bool running = false;
        bool finished = false;
        float seconds = 0.0f;
        int32_t blocks = 0;
    };
    // No run yet (after a reset, and while sending is off).
    static constexpr RunState kRunIdle{false, false, 0.0f, 0};
    // What a run starts with: playing, not finished, nothing played yet.
    static constexpr RunState kRunStart{true, false, 0.0f, 0};

    // An analyser reading settings and handing report requests to events (either may be null:
    // without settings nothing is sent or checked, without a queue nothing is reported). Then
    // prepare() for the checking half, reset() and startAllPaths(), as the chain step does.
    SelfTestAnalyser(SelfTestSettings* settings, SelfTestEventQueue* events);

    // In this order: the base run state cleared, the script written, the four cursors parked
    // (entry 0, position -1, nothing elapsed), the step durations stored, the run values idle,
    // the report's two values 0 and its texts emptied (through the report writer), then the
    // checking half's start values (SelfTestRunner::restartCheck). Before the object is handed to
    // the threads that run it; allocates nothing.
    void reset() override;

    // The checking half's block step, on the same object (SelfTestRunner::processBlock).
    using SelfTestRunner::processBlock;

    // Puts every path at the start of its script (entry 1, position 0).
    void startAllPaths();

    // Writes the path's test signal for this block, at the record's sample rate, into frames
    // 0 .. frames - 1 of planes 0 .. planes - 1 of buffer and returns true; false (writing nothing) while sending is off
    // (the path then goes back to the start of its script), for a path number of 4 or more (which
    // switches sending off; while sending is off it only returns), for a negative path number, or
    // when the path's script has ended, tested in this order. The collect thread.
    bool processBlock(const PathRecord& record, int32_t path, int32_t planes, int32_t frames, float* buffer);
    // processBlock in a given build of ProcessorBuild (tests compare them; Wide must only be asked
    // for where ProcessorBuild::wideRuns()); processBlock runs this processor's build. Both measure
    // the same bit for bit.
    bool processBlockAs(ProcessorBuild::Build build, const PathRecord& record, int32_t path, int32_t planes,
                        int32_t frames, float* buffer);

    // Per path: script entry, position in it (-1 idle) and seconds spent in the current step.
    int32_t cursorEntry[kPaths] = {};
    int32_t cursorPosition[kPaths] = {};
    float cursorElapsed[kPaths] = {};
    // The current run.
    RunState run;

private:
    void writeStep(int32_t step, int32_t path, float elapsed, float rate, int32_t planes, int32_t frames, float* buffer);
    void writeGlitch(int32_t path, float rate, int32_t planes, int32_t frames, float* buffer);
    void advance(int32_t path, int32_t step, float seconds);

    void clearPhases(int32_t path);

    // Oscillator phases per path and component (the five-tone signal's five), in radians.
    double phase_[kPaths][SelfTestSignal::kMultiTones] = {};

    bool processBlockBaseline(const PathRecord& record, int32_t path, int32_t planes, int32_t frames, float* buffer);
    bool processBlockWide(const PathRecord& record, int32_t path, int32_t planes, int32_t frames, float* buffer);
    bool processBlockBody(const PathRecord& record, int32_t path, int32_t planes, int32_t frames, float* buffer);
};
