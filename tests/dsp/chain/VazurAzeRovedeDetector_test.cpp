// The rurez tone detector and the tone synthesis of VazurAzeRovede. Datagrams go to a recording
// hook here, not to the network.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "RurezBlockFixture.h"
#include "tests/support/UlpDistance.h"

namespace {

class RurezDetectorTest : public RurezBlockTest {
protected:
    // A sender whose datagrams are only recorded.
    std::unique_ptr<VazurAzeRovede> recordingSender()
    {
        VazurAzeRovede::NetworkHooks hooks;
        hooks.send = [this](UdpSocket&, const void* data, size_t size, const Ipv4SocketAddress&) {
            sent_.emplace_back(static_cast<const char*>(data), size);
            return static_cast<long>(size);
        };
        return makeSender(std::move(hooks));
    }

    // Smoothing factor of one block, as the detector computes it.
    float alpha() const
    {
        const float keep = 1.0f - (1.0f / desc_.sampleRate) * static_cast<float>(desc_.hop);
        return std::min(0.5f, 1.0f - keep * keep);
    }

    std::vector<std::string> sent_;
};

}  // namespace

TEST_F(RurezDetectorTest, BandShape_EdgesAndRampsPerBin)
{
    // One block from reset with a full-scale cosine exactly on one bin: the level is alpha times
    // the band's factor for that bin, so the factor of every bin shows.
    struct Case {
        float sampleRate;
        float tone;
        int bin;
        double factor;
    };
    const Case cases[] = {
        // 44.1 kHz, N = 4096: edges 55, 74, 112, 131.
        {44100.0f, 1000.0f, 54, 0.0},
        {44100.0f, 1000.0f, 55, 1.0 / 20},
        {44100.0f, 1000.0f, 60, 6.0 / 20},
        {44100.0f, 1000.0f, 73, 19.0 / 20},
        {44100.0f, 1000.0f, 74, 1.0},
        {44100.0f, 1000.0f, 93, 1.0},
        {44100.0f, 1000.0f, 111, 1.0},
        {44100.0f, 1000.0f, 112, 19.0 / 20},
        {44100.0f, 1000.0f, 130, 1.0 / 20},
        {44100.0f, 1000.0f, 131, 0.0},
        {44100.0f, 1000.0f, 2048, 0.0},
        {44100.0f, 1000.0f, 0, 0.0},
        // 48 kHz, N = 4096: edges 51, 68, 103, 120.
        {48000.0f, 1000.0f, 50, 0.0},
        {48000.0f, 1000.0f, 51, 1.0 / 18},
        {48000.0f, 1000.0f, 67, 17.0 / 18},
        {48000.0f, 1000.0f, 68, 1.0},
        {48000.0f, 1000.0f, 102, 1.0},
        {48000.0f, 1000.0f, 103, 17.0 / 18},
        {48000.0f, 1000.0f, 119, 1.0 / 18},
        {48000.0f, 1000.0f, 120, 0.0},
        // Below 400 Hz nothing is cleared under the band: 300 Hz ramps up from bin 0 (b = 9).
        {44100.0f, 300.0f, 0, 1.0 / 10},
        {44100.0f, 300.0f, 9, 1.0},
        // Below 200 Hz the band starts at bin 0 without a ramp.
        {44100.0f, 150.0f, 0, 1.0},
        // At fs/2 + 400 Hz every edge is N/2: the whole spectrum is cleared.
        {44100.0f, 22450.0f, 93, 0.0},
        {44100.0f, 22450.0f, 2047, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sampleRate << " Hz, tone " << c.tone << ", bin " << c.bin);
        setGeometry(12, 2048, c.sampleRate);
        editSettings([&](RurezSettings& s) { s.toneFrequency = c.tone; });
        auto sender = recordingSender();
        fillCosineOnBin(c.bin, 32768.0f);
        run(*sender);
        EXPECT_NEAR(sender->level() / alpha(), c.factor, 2e-5);
    }
}

TEST_F(RurezDetectorTest, FullScaleTone_LevelRisesAndClosesOnFourthBlock)
{
    setGeometry(12, 2048, 44100.0f);
    editSettings([](RurezSettings& s) {
        s.piCode[0] = 0x1111;
        s.piCode[1] = 0x2222;
    });
    auto sender = recordingSender();
    const double expectedLevel[] = {0.0907, 0.173, 0.248, 0.316};
    const int32_t expectedPi[] = {0x1111, 0x1111, 0x1111, 0x2222};
    for (int block = 0; block < 4; ++block) {
        SCOPED_TRACE(block + 1);
        fillCosineOnBin(93, 32768.0f);  // 1001.3 Hz, inside the pass band
        run(*sender);
        EXPECT_NEAR(sender->level(), expectedLevel[block], 5e-4);
        EXPECT_EQ(sender->lastPiCode(), expectedPi[block]);
    }
    // Open on the first block (sent), closed on the fourth (a new data set, sent at once).
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(sent_[0].substr(0, 8), "PI=1111\n");
    EXPECT_EQ(sent_[1].substr(0, 8), "PI=2222\n");
}

TEST_F(RurezDetectorTest, StateDecision_EqualAndNotANumberCountAsClosed)
{
    struct Case {
        const char* name;
        float threshold;
        bool nanSample;
        int32_t expectedPi;
    };
    const Case cases[] = {
        {"level 0 below a tiny threshold", 1e-30f, false, 0x1111},
        {"level 0 equal to threshold 0", 0.0f, false, 0x2222},
        {"level not a number", 0.25f, true, 0x2222},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editSettings([&](RurezSettings& s) {
            s.threshold = c.threshold;
            s.piCode[0] = 0x1111;
            s.piCode[1] = 0x2222;
        });
        auto sender = recordingSender();
        fillSilence();
        if (c.nanSample)
            channel0()[17] = std::numeric_limits<float>::quiet_NaN();
        run(*sender);
        EXPECT_EQ(std::isnan(sender->level()), c.nanSample);
        EXPECT_EQ(sender->lastPiCode(), c.expectedPi);
    }
}

TEST_F(RurezDetectorTest, ToneReplacesBothChannelsWithWindowedSine)
{
    setGeometry(12, 2048, 48000.0f);
    std::vector<float> window(4096);
    for (size_t j = 0; j < window.size(); ++j)
        window[j] = static_cast<float>(j) / 4096.0f;
    windows_.outputWindow = window.data();
    auto sender = recordingSender();
    fillCosineOnBin(85, 20000.0f);
    for (int j = 0; j < 4096; ++j)
        channel1()[j] = -5.0f;
    run(*sender);
    for (int j = 0; j < 4096; ++j) {
        const double expected = std::sin(2.0 * M_PI * 1000.0 * j / 48000.0) * 32767.0 * window[static_cast<size_t>(j)];
        // The tone's phase is summed in single precision and drifts by a few hundredths of a
        // radian over a block; the bound follows the window.
        ASSERT_NEAR(channel0()[j], expected, 0.05 * 32767.0 * window[static_cast<size_t>(j)] + 1.0) << j;
        ASSERT_EQ(channel1()[j], channel0()[j]) << j;
    }
}

// The state decision and the send end the block's call: the sends of the first block and of the
// block where the state changes both find the block already carrying its tone, and the phase
// already moved on to the next block's start.
TEST_F(RurezDetectorTest, SendsAfterTheToneIsWrittenAlsoWhereTheStateChanges)
{
    setGeometry(12, 2048, 44100.0f);
    editSettings([](RurezSettings& s) {
        s.piCode[0] = 0x1111;
        s.piCode[1] = 0x2222;
    });
    constexpr float kMarker = -5.0f;
    struct SeenAtSend {
        float sample;
        float phase;
    };
    std::vector<SeenAtSend> seenAtSend;
    std::unique_ptr<VazurAzeRovede> sender;
    VazurAzeRovede::NetworkHooks hooks;
    hooks.send = [&](UdpSocket&, const void*, size_t size, const Ipv4SocketAddress&) {
        seenAtSend.push_back({channel1()[1000], sender->phase()});
        return static_cast<long>(size);
    };
    sender = makeSender(std::move(hooks));
    std::vector<float> tones;
    std::vector<float> phases;
    for (int block = 0; block < 4; ++block) {
        SCOPED_TRACE(block + 1);
        fillCosineOnBin(93, 32768.0f);
        std::fill(channel1(), channel1() + 4096, kMarker);
        run(*sender);
        ASSERT_NE(channel1()[1000], kMarker);
        EXPECT_EQ(channel1()[1000], channel0()[1000]);
        tones.push_back(channel1()[1000]);
        phases.push_back(sender->phase());
    }
    // The first block's data set and the fourth's, where the switch closes.
    ASSERT_EQ(seenAtSend.size(), 2u);
    EXPECT_EQ(sender->lastPiCode(), 0x2222);
    EXPECT_EQ(seenAtSend[0].sample, tones[0]);
    EXPECT_EQ(seenAtSend[0].phase, phases[0]);
    EXPECT_EQ(seenAtSend[1].sample, tones[3]);
    EXPECT_EQ(seenAtSend[1].phase, phases[3]);
}

TEST_F(RurezDetectorTest, Tone_IsTheSingleSineOfThePhasesSummedInSinglePrecision)
{
    // The tone's phases are summed one by one in single precision; every sample is the maths
    // library's single-precision sine of exactly that phase, times amplitude and window, bit for
    // bit (an approximation close to it is another tone), and the phase goes on to the next block.
    setGeometry(12, 1024, 48000.0f);
    std::vector<float> window(4096);
    for (size_t j = 0; j < window.size(); ++j)
        window[j] = 0.5f - 0.5f * std::cos(6.2831855f * (static_cast<float>(j) + 0.5f) / 4096.0f);
    windows_.outputWindow = window.data();
    editSettings([](RurezSettings& s) { s.toneFrequency = 1234.5f; });
    auto sender = recordingSender();
    const float step = (6.2831855f * (1.0f / 48000.0f)) * 1234.5f;
    for (int block = 0; block < 6; ++block) {
        SCOPED_TRACE(block);
        float phi = sender->phase();
        runSilent(*sender, 1);
        int64_t worst = 0;
        for (int j = 0; j < 4096; ++j) {
            const float expected = std::sin(phi) * 32767.0f * window[static_cast<size_t>(j)];
            worst = std::max(worst, ulpDistance(channel0()[j], expected));
            phi += step;
        }
        EXPECT_EQ(worst, 0);
        const float resume = phi - static_cast<float>(4096 - 1024) * step;
        EXPECT_EQ(sender->phase(), static_cast<float>(std::fmod(static_cast<double>(resume), 6.2831854820251465)));
    }
}

TEST_F(RurezDetectorTest, OverlappingBlocksCarryOneContinuousSine)
{
    // N = 4096 with hop 2048: each block's tone starts where the previous one was at sample 2048.
    // The phase is summed in single precision, which allows a drift of a few hundredths of a
    // radian per block; a block that started anywhere else would be off by 0.77 rad or more.
    setGeometry(12, 2048, 44100.0f);
    auto sender = recordingSender();
    runSilent(*sender, 1);
    std::vector<float> previous(channel0(), channel0() + 4096);
    for (int block = 0; block < 5; ++block) {
        SCOPED_TRACE(block);
        EXPECT_LE(std::fabs(sender->phase()), 6.2831855f);
        runSilent(*sender, 1);
        for (int j = 0; j < 2048; ++j)
            ASSERT_NEAR(channel0()[j], previous[static_cast<size_t>(j + 2048)], 0.05 * 32767.0) << j;
        previous.assign(channel0(), channel0() + 4096);
    }
    // After six blocks the tone has advanced 6 x 2048 samples of 1000 Hz.
    const double expectedPhase = std::fmod(2.0 * M_PI * 1000.0 * 6 * 2048 / 44100.0, 2.0 * M_PI);
    EXPECT_NEAR(sender->phase(), expectedPhase, 0.1);
}

TEST_F(RurezDetectorTest, Disabled_DetectsAndSynthesisesAlikeButSendsNothing)
{
    auto enabled = recordingSender();
    std::vector<std::vector<float>> outputs;
    std::vector<float> levels;
    for (int block = 0; block < 3; ++block) {
        fillCosineOnBin(90, 30000.0f);
        run(*enabled);
        outputs.emplace_back(channel0(), channel0() + 4096);
        levels.push_back(enabled->level());
    }
    ASSERT_EQ(sent_.size(), 1u);

    editSettings([](RurezSettings& s) { s.enabled = 0; });
    sent_.clear();
    auto disabled = recordingSender();
    for (int block = 0; block < 3; ++block) {
        fillCosineOnBin(90, 30000.0f);
        run(*disabled);
        EXPECT_EQ(disabled->level(), levels[static_cast<size_t>(block)]);
        EXPECT_EQ(std::vector<float>(channel0(), channel0() + 4096), outputs[static_cast<size_t>(block)]);
    }
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(disabled->sentCount(), 0);
}

TEST_F(RurezDetectorTest, BlockOfBadSamples_ClosesForItselfOnly_NextBlockStartsFromSilence)
{
    // One block with a sample that is not a number or infinite must not latch the level (and the
    // CLOSED data set) for the rest of the run: the next silent block is open again.
    struct Case {
        const char* name;
        float sample;
    };
    const Case cases[] = {
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"minus infinity", -std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editSettings([](RurezSettings& s) {
            s.piCode[0] = 0x1111;
            s.piCode[1] = 0x2222;
        });
        auto sender = recordingSender();
        fillSilence();
        channel0()[100] = c.sample;
        run(*sender);
        EXPECT_FALSE(std::isfinite(sender->level()));
        EXPECT_EQ(sender->lastPiCode(), 0x2222);
        fillSilence();
        run(*sender);
        EXPECT_EQ(sender->level(), 0.0f);
        EXPECT_EQ(sender->lastPiCode(), 0x1111);
    }
}

// The two builds of the block detect the same level, decide the same state, send the same data
// sets and write the same tone bit for bit, block after block as the tone comes and goes.
TEST_F(RurezDetectorTest, BothBuildsDetectAndSynthesiseTheSame)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    setGeometry(12, 2048, 44100.0f);
    std::unique_ptr<VazurAzeRovede> senders[2] = {recordingSender(), recordingSender()};
    std::vector<std::string> sent[2];
    for (int block = 0; block < 8; ++block) {
        SCOPED_TRACE(block);
        std::vector<float> written[2];
        float levels[2] = {};
        for (int b = 0; b < 2; ++b) {
            fillCosineOnBin(block < 5 ? 93 : 400, 20000.0f);
            for (int j = 0; j < 4096; j += 7)
                channel0()[j] += 300.0f * static_cast<float>((j * 13) % 5);
            sent_.clear();
            senders[b]->processBlockAs(b == 0 ? Build::Baseline : Build::Wide, context_, desc_, channel0());
            written[b].assign(channel0(), channel0() + 4096);
            written[b].insert(written[b].end(), channel1(), channel1() + 4096);
            levels[b] = senders[b]->level();
            sent[b].insert(sent[b].end(), sent_.begin(), sent_.end());
        }
        EXPECT_EQ(std::memcmp(&levels[0], &levels[1], sizeof(float)), 0);
        EXPECT_EQ(senders[0]->lastPiCode(), senders[1]->lastPiCode());
        EXPECT_EQ(std::memcmp(written[0].data(), written[1].data(), sizeof(float) * written[0].size()), 0);
    }
    EXPECT_GT(senders[1]->level(), 0.0f);
    EXPECT_FALSE(sent[1].empty());
    EXPECT_EQ(sent[0], sent[1]);
}
