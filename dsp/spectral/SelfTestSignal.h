#pragma once

#include <cstdint>

// What one step code of the self-test's script sends and for how long: silence, one or two
// steady tones, or a logarithmic sweep of a sine or of a square wave, on both channels or on one.
// Entries 2 to 11 of the script play what their step names say: sine sweeps at -18, -12, -6 and
// 0 dB, a sweep on the left and one on the right channel alone, square-wave sweeps at -18 and
// 0 dB, and a steady sine of about 5000 Hz (at -6 and at 0 dB) whose surroundings show the
// noise. The sending side plays it;
// the checking side, once an identification tone has told it which step comes, measures what
// comes back against it, so that nothing the sender meant to send counts as distortion.
struct SelfTestSignal {
    enum class Shape { Silence, Tone, TwoTone, SineSweep, SquareSweep };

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
    // The tone, the lower tone of two, or where a sweep starts, in Hz.
    float f0 = 0.0f;
    // Its level in sample units (32,768 is full scale); a sweep's level.
    float level0 = 0.0f;
    // The second tone, or where a sweep ends, in Hz.
    float f1 = 0.0f;
    // The second tone's level.
    float level1 = 0.0f;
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
    // Whether channel (0 left, 1 right) carries the signal.
    bool carries(int32_t channel) const { return channel >= 0 && channel < 2 && (channels >> channel & 1u) != 0; }
    // A sweep's frequency after the share progress (0 .. 1) of its length.
    float sweepFrequency(float progress) const;
    // The gain of odd harmonic n of a square wave at fundamental f and sample rate rate: 1 well
    // below kSquareTopShare of the rate, falling to 0 at it.
    static float squareHarmonicGain(int32_t n, float f, float rate);
};
