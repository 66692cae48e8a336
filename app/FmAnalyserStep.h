#pragma once

#include <cstdint>

class FmAnalyserState;
class InstanceProcessor;

// The per-block step's FM analyser part: the consumer of the runner's FmAnalyserState. On a block
// of an external FM composite (multiplex) signal sampled above 120,000 Hz, while analyser 0 is
// switched on, it runs analyser 0, or both analysers in the two-source mode, over the block in
// chunks of at most 256 frames:
// - the first channel of the analyser's source (the main input, or the second input when the
//   analyser is set to it and the block has one), through the source's input tilt filter while
//   that is on, goes into fmChunk and into the display capture (the raw and the tilted input, the
//   analyser's input capture);
// - while demodulation is enabled and the block has two channels, every chunk sample is
//   demodulated: the pilot filter's output drives a lock of the local 19 kHz pilot (two rings of
//   512 products with the pilot's sine and cosine, their running sums, a phase and a slow drift),
//   from which the 38 kHz subcarrier is regenerated ahead of the filters' lag; the sum filter on
//   the composite and the difference filter on the composite times the subcarrier give left and
//   right (stereo), or twice the difference on both (the monitor modes, in phase or in quadrature).
//   The pair replaces the frame of the block when the analyser writes its audio; its left value
//   goes to the analyser's output capture.
// The analyser that writes its audio runs last, so both read the block as it came.
//
// Threads: the processing thread (and the engine's attach, for its pre-roll), in the runner's
// per-block step before the block's samples go to the per-sample step. It reads the processor's
// analyser settings and the block's copy of the settings without a lock, owns the analysers'
// state from the runner's start on, allocates nothing and takes no lock.
class FmAnalyserStep {
public:
    // Frames of a chunk (the length of FmAnalyserState::fmChunk).
    static constexpr int32_t kChunkFrames = 256;
    // The analysers run only on blocks sampled above this rate (Hz).
    static constexpr int32_t kRateThreshold = 120000;
    // The pilot (Hz) and the carrier's lead over the local pilot in samples: the pilot filter's
    // lag as the carrier's projection takes it (half the length value 14272 of the filter).
    static constexpr double kPilotHz = 19000.0;
    static constexpr double kCarrierLead = 7136.0;
    // The lock: the phase error is the cosine sum over (its magnitude with the sine sum + 1) x
    // kErrorScale; the drift keeps kDriftKeep of itself and takes kDriftTake of the error.
    static constexpr double kErrorScale = 16384.0;
    static constexpr double kDriftKeep = 0.99999;
    static constexpr double kDriftTake = 0.00001;
    // Pi as the single-precision value nearest to it, which every angle of the step uses, and the
    // quarter turn of the quadrature monitor.
    static constexpr float kPi = 3.1415927f;
    static constexpr float kQuarterTurn = 1.5707964f;

    // The display capture's taps of the step: the raw and the tilted input of the main input [0]
    // and of the second input [1]; the input and the output capture of analyser 0 [0] and 1 [1].
    static constexpr int kRawInputTap[2] = {8, 9};
    static constexpr int kTiltedInputTap[2] = {6, 7};
    static constexpr int kAnalyserInputTap[2] = {20, 22};
    static constexpr int kAnalyserOutputTap[2] = {21, 23};

    // The analysers' settings, as the processor keeps them (InstanceProcessor's mpxDecode...
    // members, read once per block).
    struct Settings {
        // Analyser 0 switched on: the condition of the whole step.
        bool analyser0On = false;
        // With analyser 0 alone: it writes its audio into the block, and demodulation is enabled.
        bool analyser0Writes = true;
        // Source of each analyser: 1 the main input, anything else the second input.
        int32_t source[2] = {1, 2};
        // 0 or below: stereo; 1: the difference signal; 2 and above: the difference in quadrature.
        int32_t monitorMode = 0;
        // Extra lead of each analyser's carrier, in samples.
        float pilotOffset[2] = {0.0f, 0.0f};
        bool analyser1On = false;
        // With both analysers: the one whose audio is written (0 or 1; it runs last).
        int32_t writingAnalyser = 0;
        // Run both analysers (the two-source mode); demodulation is then enabled.
        bool twoAnalysers = false;
    };
    static Settings settingsOf(const InstanceProcessor& p);

    // Runs the analysers over one block of frames x channels interleaved samples (input, written
    // in place; secondInput laid out alike, or null) at rate Hz, with the processor's settings,
    // its input tilt filters and its display capture. Nothing for a block at or below
    // kRateThreshold or while analyser 0 is off. True when the block counts as decoded: an analyser
    // that is on and writes its audio ran (also on a block of other than two channels, which only
    // the captures take). An analyser that lacks one of its filters is not demodulated: the
    // captures alone take its chunks.
    static bool run(FmAnalyserState& state, InstanceProcessor& p, float* input, const float* secondInput,
                    int32_t frames, int32_t channels, int32_t rate);

    // The demodulated pair of one composite sample x of analyser i (0 or 1): the lock's step and
    // the mix of monitorMode, with the carrier's lead increment x (kCarrierLead + pilotOffset)
    // (increment: kPilotHz / rate). The analyser's three filters must exist and have their rate.
    struct Pair {
        float left;
        float right;
    };
    static Pair demodulate(FmAnalyserState& state, int i, float x, double increment, float pilotOffset,
                           int32_t monitorMode);

private:
    static void analyse(FmAnalyserState& state, InstanceProcessor& p, const Settings& s, int g, bool writes,
                        float* input, const float* secondInput, int32_t frames, int32_t channels, int32_t rate);
};
