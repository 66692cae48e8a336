#include "app/FmAnalyserStep.h"

#include "app/FmAnalyserState.h"
#include "dsp/chain/TiltFilter.h"
#include "engine/framework/DelayBank.h"
#include "engine/instance/InstanceProcessor.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves every tap marker of a capture to its newest sample, so that the readers of each tap see
// the input up to there: the capture's resetTapEnds(-1) and nothing more, run on each tap after
// every sample pushed into it (the raw and tilted input taps) or after every run pushed into it
// (the analyser's input and output taps).
void markAll(BlockDelayBuffer* tap)
{
    if (tap != nullptr)
        tap->resetTapEnds(-1);
}

} // namespace

FmAnalyserStep::Settings FmAnalyserStep::settingsOf(const InstanceProcessor& p)
{
    Settings s;
    s.analyser0On = p.mpxDecodeEnabled.load(std::memory_order_relaxed);
    s.analyser0Writes = p.mpxDecodeWritesBlock;
    s.source[0] = p.mpxDecodeInput;
    s.source[1] = p.mpxDecode2Input;
    s.monitorMode = p.mpxDecodeMode;
    s.pilotOffset[0] = p.mpxSubcarrierDelay;
    s.pilotOffset[1] = p.mpxSubcarrierDelay2;
    s.analyser1On = p.mpxDecode2Enabled;
    s.writingAnalyser = p.mpxDecodeOutputIndex;
    s.twoAnalysers = p.mpxDecodeBoth;
    return s;
}

bool FmAnalyserStep::run(FmAnalyserState& state, InstanceProcessor& p, float* input, const float* secondInput,
                         int32_t frames, int32_t channels, int32_t rate)
{
    const Settings s = settingsOf(p);
    if (!s.analyser0On || rate <= kRateThreshold)
        return false;
    // The per-sample step stages its input displays and appends them in runs; what it staged of
    // the last block goes in first, so that the raw and tilted input captures keep their order.
    p.delayBank().flushInputSamples();
    const int passes = s.twoAnalysers ? 2 : 1;
    bool decoded = false;
    for (int pass = 0; pass < passes; ++pass) {
        // With both analysers the one whose audio is written comes second.
        const int g = !s.twoAnalysers ? 0 : (s.writingAnalyser == 1 ? pass : 1 - pass);
        const bool on = g == 0 ? s.analyser0On : s.analyser1On;
        if (!on)
            continue;
        const bool writes = s.twoAnalysers ? s.writingAnalyser == g : s.analyser0Writes;
        decoded = decoded || writes;
        // A block without a channel has no first channel to take.
        if (channels >= 1)
            analyse(state, p, s, g, writes, input, secondInput, frames, channels, rate);
    }
    return decoded;
}

void FmAnalyserStep::analyse(FmAnalyserState& state, InstanceProcessor& p, const Settings& s, int g, bool writes,
                             float* input, const float* secondInput, int32_t frames, int32_t channels,
                             int32_t rate)
{
    // The second input only when the analyser is set to it and the block brings one.
    const int source = s.source[g] != 1 && secondInput != nullptr ? 1 : 0;
    const float* samples = source == 1 ? secondInput : input;
    DelayBank& bank = p.delayBank();
    BlockDelayBuffer* rawTap = bank.member(kRawInputTap[source]);
    BlockDelayBuffer* tiltedTap = bank.member(kTiltedInputTap[source]);
    BlockDelayBuffer* inputTap = bank.member(kAnalyserInputTap[g]);
    BlockDelayBuffer* outputTap = bank.member(kAnalyserOutputTap[g]);
    // The main input's tilt switch as the block's settings copy has it; the second input's is the
    // processor's own.
    const bool tiltOn = source == 0 ? p.blockSettings().inputTiltOn : p.input2TiltOn;
    TiltFilter* tilt = p.tiltFilter(source);
    // An analyser without one of its filters cannot be run through them: its chunks go to the
    // captures alone, as on a block that is not stereo.
    const bool demodulating = (s.analyser0Writes || s.twoAnalysers) && channels == 2 && state.ready(g);
    const double increment = kPilotHz / static_cast<double>(rate);
    float* chunk = state.fmChunk;

    for (int32_t c = 0; c < frames; c += kChunkFrames) {
        const int32_t n = std::min(kChunkFrames, frames - c);
        for (int32_t j = 0; j < n; ++j) {
            float x = samples[static_cast<int64_t>(c + j) * channels];
            if (tiltOn) {
                if (rawTap != nullptr)
                    rawTap->pushSample(x);
                // Without its filter (its storage could not be had) the input passes untilted.
                if (tilt != nullptr)
                    x = tilt->processSample(x, 0);
                if (tiltedTap != nullptr)
                    tiltedTap->pushSample(x);
            }
            markAll(rawTap);
            markAll(tiltedTap);
            chunk[j] = x;
        }
        if (inputTap != nullptr)
            inputTap->setDisplayDelay(0.0f);
        if (outputTap != nullptr)
            outputTap->setDisplayDelay(0.0f);
        if (inputTap != nullptr) {
            for (int32_t j = 0; j < n; ++j)
                inputTap->writeSample(chunk[j]);
        }
        markAll(inputTap);
        if (!demodulating) {
            // Nothing went to the output capture; its markers stand at its newest sample all the
            // same, as after every chunk.
            markAll(outputTap);
            continue;
        }

        const auto r = static_cast<float>(rate);
        state.fmPilotFilter[g]->bandSampleRate = r;
        state.fmSumFilter[g]->bandSampleRate = r;
        state.fmDifferenceFilter[g]->bandSampleRate = r;
        for (int32_t j = 0; j < n; ++j) {
            const Pair pair = demodulate(state, g, chunk[j], increment, s.pilotOffset[g], s.monitorMode);
            if (writes) {
                float* frame = input + static_cast<int64_t>(c + j) * channels;
                frame[0] = pair.left;
                frame[1] = pair.right;
            }
            if (outputTap != nullptr)
                outputTap->pushSample(pair.left);
        }
        markAll(outputTap);
    }
}

FmAnalyserStep::Pair FmAnalyserStep::demodulate(FmAnalyserState& state, int i, float x, double increment,
                                                float pilotOffset, int32_t monitorMode)
{
    constexpr double kTwoPi = 2.0 * static_cast<double>(kPi);
    const float y = state.fmPilotFilter[i]->processSample(x);

    // The local pilot moves on by a pilot period's share of a sample, kept within one cycle.
    double& phase = state.fmPilotPhase[i];
    phase += increment;
    if (phase >= 1.0)
        phase -= 1.0;
    const double sine = static_cast<double>(y) * std::sin(kTwoPi * phase);
    const double cosine = static_cast<double>(y) * std::cos(kTwoPi * phase);

    // Running sums over the last kProducts products: the product it overwrites leaves, then the
    // new one joins, in that order, as the decoder's own description of the lock gives it (the
    // summary among the FM analyser's services adds the difference of the two instead, which
    // rounds otherwise in the last bit).
    int32_t& k = state.fmProductIndex[i];
    state.fmCosSum[i] = (state.fmCosSum[i] - state.fmCosProducts[i][k]) + cosine;
    state.fmSinSum[i] = (state.fmSinSum[i] - state.fmSinProducts[i][k]) + sine;
    state.fmSinProducts[i][k] = sine;
    state.fmCosProducts[i][k] = cosine;
    k = (k + 1) & (FmAnalyserState::kProducts - 1);

    // The cosine sum is the lock's phase error; it pulls the phase at once and the drift slowly.
    const double sinSum = state.fmSinSum[i];
    const double cosSum = state.fmCosSum[i];
    const double error = cosSum / ((std::sqrt(sinSum * sinSum + cosSum * cosSum) + 1.0) * kErrorScale);
    double& drift = state.fmPilotDrift[i];
    drift = drift * kDriftKeep + error * kDriftTake;
    phase += error;

    // The carrier: twice the pilot's phase, projected ahead by the filters' lag (and the
    // analyser's offset) at the pilot's rate as the lock has it.
    const auto projected =
        static_cast<float>((increment + drift) * (kCarrierLead + static_cast<double>(pilotOffset)) + phase);
    const float angle = std::fmod(projected, 1.0f) * 2.0f * kPi * 2.0f;
    if (monitorMode <= 0) {
        const float carrier = std::sin(angle);
        const float sum = state.fmSumFilter[i]->processSample(x);
        const float difference = state.fmDifferenceFilter[i]->processSample(x * carrier);
        return {sum + 2.0f * difference, sum - 2.0f * difference};
    }
    const float carrier = std::sin(angle + (monitorMode == 1 ? 0.0f : kQuarterTurn));
    const float difference = 2.0f * state.fmDifferenceFilter[i]->processSample(x * carrier);
    return {difference, difference};
}
