#pragma once

// What the tests of the program's output starts share: a recording of out_1 (the regenerated
// 1000 Hz tone at volume 1, 48 kHz) looked at around its silences.

#include "tests/jack/JackToneClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace fadecheck {

constexpr double kRate = 48000.0;
// The tone at volume 1: 32767 of the 32768 full scale.
constexpr double kLevel = 32767.0 / 32768.0;

// A run of exact zeros in a recording, frames [from, to).
struct Silence {
    std::size_t from = 0;
    std::size_t to = 0;
};

// The runs of at least minFrames exact zeros.
inline std::vector<Silence> silences(const std::vector<float>& x, std::size_t minFrames)
{
    std::vector<Silence> found;
    for (std::size_t k = 0; k < x.size();) {
        if (x[k] != 0.0f) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < x.size() && x[end] == 0.0f)
            ++end;
        if (end - k >= minFrames)
            found.push_back({k, end});
        k = end;
    }
    return found;
}

// The largest magnitude of frames [from, to).
inline float peak(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    float p = 0.0f;
    for (std::size_t k = from; k < std::min(to, x.size()); ++k)
        p = std::max(p, std::fabs(x[k]));
    return p;
}

// Where the sound comes back after a silence: the first millisecond is no louder than the
// one-second fade-in from zero makes it (a fade that went on from where it was, or a restart at
// the level of before, is louder at once). Empty when it is so, else what was heard. rate: the
// recording's.
inline std::string fadeInFault(const std::vector<float>& x, const Silence& s, double rate = kRate)
{
    const auto ms = static_cast<std::size_t>(rate / 1000.0);
    const float first = peak(x, s.to, s.to + ms);
    if (first <= double(ms) / rate * kLevel * 1.05 + 1e-6)
        return {};
    return "the sound after the silence at " + std::to_string(s.from / rate) + " s .. " + std::to_string(s.to / rate)
           + " s starts at " + std::to_string(first) + "\n";
}

// Where the sound goes into a silence at frame `end`: it fades out over 0.1 s, as the stop's fade
// does: half-way down 50 ms before the silence, below a fifth of the level in its last 10 ms (a
// tone cut between two samples is at its level there). Empty when it is so, else what was heard.
inline std::string fadeOutFault(const std::vector<float>& x, std::size_t end, double rate = kRate)
{
    const auto tenMs = static_cast<std::size_t>(rate / 100.0);
    const auto halfWay = static_cast<std::size_t>(rate / 20.0);
    if (end < halfWay + tenMs)
        return "the sound ends " + std::to_string(end / rate) + " s into the recording, too early to hear it end\n";
    const float middle = peak(x, end - halfWay - tenMs / 2, end - halfWay + tenMs / 2);
    const float tail = peak(x, end - tenMs, end);
    if (middle > 0.35 * kLevel && middle < 0.65 * kLevel && tail < 0.2 * kLevel)
        return {};
    return "the sound before the silence at " + std::to_string(end / rate) + " s is at " + std::to_string(middle)
           + " 50 ms before it and at " + std::to_string(tail) + " in its last 10 ms\n";
}

// The peaks of tenths of a second around a frame, for failure messages.
inline std::string around(const std::vector<float>& x, std::size_t at)
{
    std::string text;
    for (std::size_t k = at > 24000 ? at - 24000 : 0; k < std::min(x.size(), at + 24000); k += 4800)
        text += std::to_string(peak(x, k, k + 4800)).substr(0, 5) + " ";
    return text;
}

// Records half a second at a time until the output holds the tone at its level; false when it
// did not within withinMs.
inline bool steadyTone(JackToneClient& client, int withinMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(withinMs);
    while (std::chrono::steady_clock::now() < until) {
        const std::vector<float> x = client.record(24000, 5000);
        float low = 1.0f;
        for (std::size_t k = 0; k + 480 <= x.size(); k += 480)
            low = std::min(low, peak(x, k, k + 480));
        if (!x.empty() && low > 0.99 * kLevel)
            return true;
    }
    return false;
}

} // namespace fadecheck
