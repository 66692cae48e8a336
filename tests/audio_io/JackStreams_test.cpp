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
    // The stream handle of a side (0 input, 1 output).
    static void* stream(JackStreams& streams, int side) { return &streams.sides_[side]; }
    // The device listed, as after a join of a server.
    static void list(JackStreams& streams)
    {
        streams.initialized_.store(true);
        streams.present_ = true;
    }
    // The server tells the client its rate, as at a change while the client runs.
    static void serverRate(JackStreams& streams, unsigned rate);
};

// The client's own callbacks, which the rate's notice reaches without a server.
struct JackClientProbe {
    static void rate(JackClient& client, unsigned rate) { JackClient::sampleRateThunk(rate, &client); }
};

void JackStreamsProbe::serverRate(JackStreams& streams, unsigned rate)
{
    JackClientProbe::rate(*streams.client_, rate);
}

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

// A server whose rate moves while the program runs: at a rate the program cannot use the process
// step calls neither stream (nothing captured at it reaches the processing, the ports play
// silence), each stream counts as lost so that the engine closes it, and no stream opens; back at
// a usable rate the streams carry audio again.
TEST(JackStreams, AtARateTheProgramCannotUseNoStreamIsCalledOrOpensAndEachCountsAsLost)
{
    JackStreams streams("zorvikrurez-test");
    Loop loop;
    JackStreamsProbe::openBoth(streams, 2, capture, play, &loop);
    JackStreamsProbe::list(streams);
    constexpr int kFrames = 256;
    struct Case {
        unsigned rate;
        bool carried;
    };
    const Case cases[] = {{48000, true}, {22050, false}, {44100, true}, {8000, false}, {192000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        JackStreamsProbe::serverRate(streams, c.rate);
        std::vector<float> inL(kFrames, 0.5f), inR(kFrames, -0.5f), outL(kFrames, 9.0f), outR(kFrames, 9.0f);
        const float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        loop.count = 0;
        HeapCallCounter counter;
        JackStreamsProbe::run(streams, inputs, 2, outputs, 2, kFrames);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        EXPECT_EQ(loop.count, c.carried ? kFrames : 0) << "the capture was called";
        EXPECT_EQ(outL[kFrames - 1], c.carried ? 0.5f : 0.0f);
        EXPECT_EQ(outR[0], c.carried ? -0.5f : 0.0f);
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(streams.streamLost(JackStreamsProbe::stream(streams, side)), !c.carried) << side;
        PortAudioApi::StreamRequest request;
        request.device = 0;
        request.input = true;
        request.channels = 2;
        request.sampleRate = 48000.0;
        void* opened = nullptr;
        const int error = streams.openStream(request, capture, &loop, opened);
        EXPECT_EQ(error == PortAudioApi::kInvalidDevice, !c.carried) << error;
    }
}

} // namespace
