#include "audio_io/JackStreams.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <vector>

// Opens both sides as a running server would have them, with the engine's callbacks replaced by
// ones that pass the captured frames on to the output, and runs the process step on port buffers.
struct JackStreamsProbe {
    static void openBoth(JackStreams& streams, int channels, PortAudioApi::Callback in,
                         PortAudioApi::Callback out, void* user)
    {
        streams.interleaved_.reset(new float[std::size_t(JackStreams::kChunkFrames) * JackStreams::kMaxChannels]);
        JackStreams::Side* sides[2] = {&streams.sides_[0], &streams.sides_[1]};
        PortAudioApi::Callback callbacks[2] = {in, out};
        for (int s = 0; s < 2; ++s) {
            sides[s]->open = true;
            sides[s]->channels = channels;
            sides[s]->callback = callbacks[s];
            sides[s]->user = user;
            sides[s]->running.store(true);
        }
    }
    static void run(JackStreams& streams, const float* const* in, int inCount, float* const* out, int outCount,
                    int frames)
    {
        streams.run(in, inCount, out, outCount, frames);
    }
};

namespace {

// What the capture side handed over, played back on the output side.
struct Loop {
    std::vector<float> frames = std::vector<float>(2 * 8192);
    int count = 0;
};

void capture(const float* input, float*, int frames, unsigned, void* user)
{
    Loop& loop = *static_cast<Loop*>(user);
    std::copy(input, input + 2 * frames, loop.frames.begin());
    loop.count = frames;
}

void play(const float*, float* output, int frames, unsigned, void* user)
{
    const Loop& loop = *static_cast<const Loop*>(user);
    std::copy(loop.frames.begin(), loop.frames.begin() + 2 * std::min(frames, loop.count), output);
}

TEST(JackStreams, TheProcessStepMovesFramesBetweenPortsAndTouchesNoHeap)
{
    JackStreams streams("zorvikrurez-test");
    Loop loop;
    JackStreamsProbe::openBoth(streams, 2, capture, play, &loop);
    // Longer than one chunk, so the server period is split.
    constexpr int kFrames = JackStreams::kChunkFrames + 100;
    std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames, 9.0f), outR(kFrames, 9.0f), outX(kFrames, 9.0f);
    for (int f = 0; f < kFrames; ++f) {
        inL[f] = float(f);
        inR[f] = -float(f);
    }
    const float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[3] = {outL.data(), outR.data(), outX.data()};

    HeapCallCounter counter;
    JackStreamsProbe::run(streams, inputs, 2, outputs, 3, kFrames);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;

    for (int f = 0; f < kFrames; f += 997) {
        EXPECT_EQ(outL[f], float(f)) << f;
        EXPECT_EQ(outR[f], -float(f)) << f;
        EXPECT_EQ(outX[f], 0.0f) << "a port beyond the stream's channels plays silence";
    }
}

} // namespace
