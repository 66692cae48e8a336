#pragma once

#include <cstdint>

// What one step code of the self-test's script sends and for how long: silence, one steady tone
// or the sum of five, or a logarithmic sweep of a sine or of a square wave, on both channels or
// on one.
//
// Where each signal comes from. Fixed by the self-test itself: step codes 1 to 12 are the
// identification tones, a sine at 1500 Hz times the step code at 4096 (the tone number is the
// step code, so entry k of the script announces itself at k x 1500 Hz); the five-tone signal is
// the sum of sines at 1234, 2098, 3333, 4208 and 5319 Hz; codes 0, 13, 14, 15 and 16 are
// silence. Chosen here, each to what its step's report name says: the test signals of entries
// 2 to 9 (sine sweeps from 20 Hz to 20 kHz at -18, -12, -6 and 0 dB, a sweep on the left and one
// on the right channel alone at -6 dB, square-wave sweeps from 20 Hz to 2 kHz at -18 and 0 dB),
// entry 10's steady sine of 5000 Hz at -6 dB and, for entry 11 (the second "FFT noise
// measurement ca. 5000 Hz"), the five-tone signal with each tone at the identification tones'
// 4096, whose bins between the tones show the noise and the intermodulation the path adds.
// Full scale is taken as 32767, the largest level that every output format (16-bit samples
// among them) carries without a clipped step.
//
// The sending side plays it; the checking side, once an identification tone has told it which
// step comes, measures what comes back against it, so that nothing the sender meant to send
// counts as distortion.
struct SelfTestSignal {
    enum class Shape { Silence, Tone, MultiTone, SineSweep, SquareSweep };

    // The identification tone of step code k (1 .. 12) is at k times this, at kToneLevel. At a
    // rate whose half lies at or below a tone (below 36 kHz for the twelfth) that tone is left
    // out: nothing at or above half the rate can be sent.
    static constexpr float kToneSpacingHz = 1500.0f;
    static constexpr float kToneLevel = 4096.0f;
    static constexpr int32_t kFirstToneStep = 1;
    static constexpr int32_t kLastToneStep = 12;

    // The five-tone signal's tones, each at the signal's level.
    static constexpr int32_t kMultiTones = 5;
    static constexpr float kMultiToneHz[kMultiTones] = {1234.0f, 2098.0f, 3333.0f, 4208.0f, 5319.0f};

    // The square wave is sent as its odd harmonics up to this one, each at its square-wave level
    // (4 / (pi n) of the square's level): a square that aliases nothing, so that whatever lies
    // between its harmonics when it comes back was added on the way.
    static constexpr int32_t kSquareTopHarmonic = 9;
    // How far that sum overshoots the square's level at its edges: a square wave "at 0 dB" has
    // its level at full scale divided by this, so that its peaks reach full scale and no further.
    static constexpr float kSquareOvershoot = 1.18233f;
    // A square-wave harmonic fades out over the band below this share of the sample rate instead
    // of vanishing at once (only rates far below the usual ones reach it).
    static constexpr float kSquareTopShare = 0.45f;

    Shape shape = Shape::Silence;
    // The steady tone, or where a sweep starts, in Hz (the five-tone signal's are kMultiToneHz).
    float f0 = 0.0f;
    // Its level in sample units (32,768 is full scale): a sweep's, the steady tone's, or each of
    // the five tones'.
    float level0 = 0.0f;
    // Where a sweep ends, in Hz.
    float f1 = 0.0f;
    // The channels that carry it: bit 0 the left, bit 1 the right; the others stay silent.
    uint32_t channels = kBothChannels;

    static constexpr uint32_t kLeftChannel = 1;
    static constexpr uint32_t kRightChannel = 2;
    static constexpr uint32_t kBothChannels = kLeftChannel | kRightChannel;

    // The signal of a step code (silence for codes that send none).
    static SelfTestSignal ofStep(int32_t step);
    // How long a step code lasts in seconds (0 for codes outside the script).
    static float durationOf(int32_t step);

    bool isSweep() const { return shape == Shape::SineSweep || shape == Shape::SquareSweep; }
    // The steady tones it sends (none for silence and the sweeps) and the frequency of tone i.
    int32_t toneCount() const { return shape == Shape::Tone ? 1 : (shape == Shape::MultiTone ? kMultiTones : 0); }
    float toneFrequency(int32_t i) const { return shape == Shape::MultiTone ? kMultiToneHz[i] : f0; }
    // Whether channel (0 left, 1 right) carries the signal.
    bool carries(int32_t channel) const { return channel >= 0 && channel < 2 && (channels >> channel & 1u) != 0; }
    // A sweep's frequency after the share progress (0 .. 1) of its length.
    float sweepFrequency(float progress) const;
    // The gain of odd harmonic n of a square wave at fundamental f and sample rate rate: 1 well
    // below kSquareTopShare of the rate, falling to 0 at it.
    static float squareHarmonicGain(int32_t n, float f, float rate);
};
