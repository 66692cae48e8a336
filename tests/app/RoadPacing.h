#pragma once

#include "app/InstanceRunner.h"
#include "audio_io/SoundCardEngine.h"
#include "tests/audio_io/FakePortAudio.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

// Plays the input periods of a sound card in memory (48 kHz, stereo) at the pace the road takes
// them. A period
// reaches the processing in two steps, each on a thread of its own: the sound card engine's
// hand-over thread puts it into the runner's ring, then the runner processes it. Only once both
// are done does the output hold what the period makes of it. A real card plays on in real time
// meanwhile; the test's card plays as fast as the test runs, and on a busy machine it would run
// ahead of the hand-over by the output's whole lead and play silence.
class RoadPacing {
public:
    RoadPacing(FakePortAudio& api, SoundCardEngine& engine, InstanceRunner& runner)
        : api_(api), engine_(engine), runner_(runner)
    {
    }

    // Runs one input period of interleaved stereo frames and waits (at most 200 ms) until the
    // hand-over has passed since the period came in and the runner has processed what it handed
    // on; and at least 2 ms, which give the chain's threads a moment to hand their output on.
    // A period the input stream did not run (false) still takes the 2 ms: a stream that is being
    // opened again comes up meanwhile, as a card's would while it plays on.
    bool input(const float* frames, int count)
    {
        if (!api_.runInput(frames, count)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return false;
        }
        const uint64_t wake = engine_.processingEvent().setCount();
        const auto start = std::chrono::steady_clock::now();
        for (auto now = start; now < start + std::chrono::milliseconds(200); now = std::chrono::steady_clock::now()) {
            if (now >= start + std::chrono::milliseconds(2) && engine_.processingSetsServed() >= wake
                && runner_.ringReadIndex() == runner_.ringWriteIndex())
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    static constexpr int kPeriod = 1024;
    static constexpr double kRate = 48000.0;

    struct Played {
        std::vector<float> left, right;
    };
    // Plays seconds of a tone into the card's input, period by period at that pace (its phase runs
    // on from one call to the next), and returns what the card's output played meanwhile: a
    // period the output stream does not serve is left out. Without outputRuns the output stalls
    // and nothing is played.
    Played play(double seconds, double frequency, float amplitude, bool outputRuns = true)
    {
        std::vector<float> in(2 * kPeriod);
        std::vector<float> out(2 * kPeriod);
        Played played;
        const int64_t frames = static_cast<int64_t>(seconds * kRate);
        for (int64_t done = 0; done < frames; done += kPeriod) {
            for (int f = 0; f < kPeriod; ++f, ++phase_)
                in[2 * f] = in[2 * f + 1] =
                    amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * double(phase_) / kRate));
            input(in.data(), kPeriod);
            if (!outputRuns || !api_.runOutput(out.data(), kPeriod))
                continue;
            for (int f = 0; f < kPeriod; ++f) {
                played.left.push_back(out[2 * f]);
                played.right.push_back(out[2 * f + 1]);
            }
        }
        return played;
    }

private:
    FakePortAudio& api_;
    SoundCardEngine& engine_;
    InstanceRunner& runner_;
    int64_t phase_ = 0;
};
