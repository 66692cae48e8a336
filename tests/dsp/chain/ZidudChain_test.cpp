#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ChainBlockSupport.h"
#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/CaptureBlock.h"
#include "dsp/chain/ChainStageHost.h"
#include "dsp/chain/DiffMonitor.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/chain/SampleSetPool.h"
#include "dsp/chain/ZidudChain.h"
#include "platform/ProcessorBuild.h"
#include "tests/support/HeapCallCounter.h"

namespace {

constexpr int kStride = kBlockChannelStride;

// A host that records the stage numbers and hands out sets from a small pool of its own.
class RecordingHost : public ChainStageHost {
public:
    explicit RecordingHost(int sets = 6) : storage_(static_cast<size_t>(sets) * 8768), used_(static_cast<size_t>(sets)) {}

    void handOff(int32_t stage) override
    {
        stages.push_back(stage);
        if (onHandOff)
            onHandOff(stage);
    }
    void publish(int32_t stage) override { stages.push_back(-stage); }
    void labelled(const char* text) override
    {
        if (onLabel)
            onLabel(text);
    }
    float* claimSet(const char* name) override
    {
        claims.emplace_back(name);
        for (size_t i = 0; i < used_.size(); ++i) {
            if (!used_[i]) {
                used_[i] = true;
                claimed.push_back(storage_.data() + i * 8768);
                return claimed.back();
            }
        }
        claimed.push_back(nullptr);
        return nullptr;
    }
    void releaseSet(float* set) override
    {
        if (set == nullptr)
            return;
        ++releases;
        used_[static_cast<size_t>(set - storage_.data()) / 8768] = false;
    }
    bool stageRuns(int32_t element) override
    {
        if (element == 30)
            ++clAsks;
        return element <= limit && element != refused;
    }
    void entered(bool twoPass, float lowpassCutoff) override
    {
        entries.push_back({twoPass, lowpassCutoff, stages.size()});
    }
    void resultsReady() override { resultsAt.push_back(stages.size()); }
    void copiesDecided(bool twoCopies) override { copies.push_back({twoCopies, stages.size()}); }
    bool takeWaitRequest() override
    {
        requestsAt.push_back({stages.size(), copies.size()});
        const bool asked = waitRequest;
        waitRequest = false;
        return asked;
    }
    void levelReported(float level) override
    {
        levels.push_back({level, stages.size(), watched != nullptr ? watched[0] : 0.0f});
    }
    int setsInUse() const
    {
        int n = 0;
        for (bool u : used_)
            n += u ? 1 : 0;
        return n;
    }

    std::vector<int32_t> stages;
    // The entry decisions the chain told, with the number of hand-offs made before.
    struct Entry {
        bool twoPass;
        float lowpassCutoff;
        size_t handOffsBefore;
    };
    std::vector<Entry> entries;
    // For each time the block said its slot's results were ready: the hand-offs made before.
    std::vector<size_t> resultsAt;
    // For each time the block told whether it leaves two copies: what it told, the hand-offs before.
    struct Copies {
        bool two;
        size_t handOffsBefore;
    };
    std::vector<Copies> copies;
    // The request takeWaitRequest answers with (and clears), and for each time it was asked: the
    // hand-offs and the copies told before.
    bool waitRequest = false;
    struct Request {
        size_t handOffsBefore;
        size_t copiesBefore;
    };
    std::vector<Request> requestsAt;
    // For each level factor the block reported: the factor, the hand-offs made before, and the
    // first sample of the watched buffer at that moment.
    struct Level {
        float level;
        size_t handOffsBefore;
        float firstSample;
    };
    std::vector<Level> levels;
    // A buffer whose first sample each level report notes (may be null).
    const float* watched = nullptr;
    std::vector<std::string> claims;
    // The set each claim got (null when none was free), in claim order.
    std::vector<float*> claimed;
    int releases = 0;
    int32_t limit = 99;
    // An element the stage selection refuses whatever the limit (-1: none), and how often C/L's
    // element 30 was asked.
    int32_t refused = -1;
    int clAsks = 0;
    // Called after each hand-off is recorded (may be empty).
    std::function<void(int32_t)> onHandOff;
    // Called with each stage label as it is stored (may be empty).
    std::function<void(const char*)> onLabel;

private:
    std::vector<float> storage_;
    std::vector<bool> used_;
};

// One block of 256 frames at 48 kHz with its taps, run through the stages with a recording host.
class ZidudChainTest : public ::testing::Test {
protected:
    ZidudChainTest() : samples(2 * kStride), tapA(2 * kStride), tapB(2 * kStride), window(kStride, 1.0f)
    {
        desc.frames = 256;
        desc.order = 8;
        desc.overlap = desc.overlapCopy = 128;
        desc.hop = 128;
        desc.sampleRate = 48000.0f;
        windows.outputWindow = window.data();
        windows.captureWindow = window.data();
        desc.windowSet = &windows;
        block.samples = samples.data();
        block.tapA = tapA.data();
        block.tapB = tapB.data();
        block.frames = 256;
        block.channelCount = 2;
        block.descriptor = &desc;
        block.stageText = &label;
        monitor.pool = pool.get();
        slot.diffMonitor = &monitor;
    }

    ZidudResults run()
    {
        ZidudChain chain(host, shared, slot, settings, block);
        const ZidudResults r = chain.run();
        entry = chain.decisions();
        return r;
    }

    void fill(float left, float right)
    {
        for (int i = 0; i < 256; ++i) {
            samples[static_cast<size_t>(i)] = left;
            samples[static_cast<size_t>(kStride + i)] = right;
        }
    }

    RecordingHost host;
    ZidudShared shared;
    ZidudSlot slot;
    // The slot's pool, from which the monitor claims its copy.
    SampleSetPoolPtr pool{SampleSetPool::create()};
    DiffMonitor monitor;
    ChainBlockSettings settings;
    BlockWindowSet windows;
    BlockDescriptor desc;
    ZidudBlock block;
    ZidudEntry entry;
    std::vector<float> samples, tapA, tapB, window;
    const char* label = nullptr;
};

TEST(ZidudEntryDecisions, ModesPassesAndTheEndCopyFollowTheTable)
{
    struct Case {
        int32_t processMode;
        bool bypass, allow45, tapB;
        int32_t mode;
        bool twoPass, copyToTapA;
    };
    const Case cases[] = {
        {1, false, false, false, 1, false, false}, {2, false, true, false, 2, false, false},
        {3, false, false, false, 3, false, true},  {3, false, false, true, 3, false, false},
        {4, false, false, false, 4, false, false}, {4, false, true, false, 4, true, false},
        {5, false, false, false, 5, false, true},  {5, false, true, true, 5, true, true},
        {6, false, false, false, 6, true, false},  {1, true, false, false, 6, true, false},
        {3, true, false, false, 6, true, false},
    };
    for (const Case& c : cases) {
        ChainBlockSettings s;
        s.processMode = c.processMode;
        s.processingOff = c.bypass;
        s.dualOutputAllowed = c.allow45;
        s.separateOutputs = c.tapB;
        const ZidudEntry e = ZidudEntry::decide(s, 48000.0f);
        SCOPED_TRACE(testing::Message() << "mode " << c.processMode << " bypass " << c.bypass);
        EXPECT_EQ(e.mode, c.mode);
        EXPECT_EQ(e.dualOutput, c.twoPass);
        EXPECT_EQ(e.outputCopies, c.twoPass ? 2 : 1);
        EXPECT_EQ(e.mainOutCopyWanted, c.copyToTapA);
    }
}

TEST(ZidudEntryDecisions, CutoffsInForceAndTheOverallLowpass)
{
    struct Case {
        const char* name;
        bool lowpass, fm, fmOn, am, amOn;
        int32_t processMode;
        float rate;
        float cutoff, overall;
        bool active;
    };
    const Case cases[] = {
        {"block and FM, one pass", true, true, true, false, true, 1, 48000.0f, 16400.0f, 16500.0f, true},
        {"block and FM, two passes", true, true, true, false, true, 6, 48000.0f, 20000.0f, 20100.0f, true},
        {"FM without its switch", true, true, false, false, true, 1, 48000.0f, 20000.0f, 20100.0f, true},
        {"FM and AM, one pass", true, true, true, true, true, 1, 48000.0f, 4500.0f, 4600.0f, true},
        {"FM and AM, two passes, block low-pass off", false, true, true, true, true, 6, 48000.0f, 100000.0f, 24000.0f,
         true},
        {"none in force at 44.1 kHz", false, false, true, false, true, 1, 44100.0f, 100000.0f, 22050.0f, false},
        {"none in force at 192 kHz", false, false, true, false, true, 1, 192000.0f, 100000.0f, 96000.0f, false},
    };
    for (const Case& c : cases) {
        ChainBlockSettings s;
        s.processMode = c.processMode;
        s.bandLimitOn = c.lowpass;
        s.cutoff2Used = c.fm;
        s.bandLimit.secondCutoffOn = c.fmOn;
        s.cutoff3Used = c.am;
        s.bandLimit.thirdCutoffOn = c.amOn;
        const ZidudEntry e = ZidudEntry::decide(s, c.rate);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e.limitCutoff, c.cutoff);
        EXPECT_EQ(e.overallCutoff, c.overall);
        EXPECT_EQ(e.limitOn, c.active);
    }
    // At 44.1 kHz: 22000 gives 22050 (half the rate), 20000 gives 20100.
    ChainBlockSettings s;
    s.bandLimitOn = true;
    s.bandLimit.cutoffHz = 22000.0f;
    EXPECT_EQ(ZidudEntry::decide(s, 44100.0f).overallCutoff, 22050.0f);
    s.bandLimit.cutoffHz = 20000.0f;
    EXPECT_EQ(ZidudEntry::decide(s, 44100.0f).overallCutoff, 20100.0f);
    // A cutoff that is not a number: no block low-pass, and the overall one at half the rate.
    s.bandLimit.cutoffHz = std::numeric_limits<float>::quiet_NaN();
    const ZidudEntry e = ZidudEntry::decide(s, 48000.0f);
    EXPECT_EQ(e.overallCutoff, 24000.0f);
    EXPECT_FALSE(e.limitCutoff < ZidudChain::kNoCutoff);
}

TEST(ZidudEntryDecisions, DifferenceListeningAndTheInputCopy)
{
    ChainBlockSettings s;
    s.bandLimit.listenLowpassDifference = true;
    EXPECT_FALSE(ZidudEntry::decide(s, 48000.0f).listenLowpassDiff) << "no cutoff, nothing to listen to";
    s.bandLimitOn = true;
    EXPECT_TRUE(ZidudEntry::decide(s, 48000.0f).listenDiff);

    ChainBlockSettings h;
    h.bandLimit.listenHighpassDifference = true;
    h.bandLimit.highpassOn = true;
    h.cutoff2Used = true;
    EXPECT_FALSE(ZidudEntry::decide(h, 48000.0f).listenHighpassDiff) << "asks for the block low-pass itself";
    h.bandLimitOn = true;
    EXPECT_TRUE(ZidudEntry::decide(h, 48000.0f).listenHighpassDiff);

    ChainBlockSettings c;
    c.bandLimitOn = true;
    c.guardFractionalEdge = true;
    c.bandLimit.cutoffHz = 100000.0f;
    EXPECT_FALSE(ZidudEntry::decide(c, 48000.0f).inputCopyWanted) << "the test is strictly below";
    c.bandLimit.cutoffHz = 99999.0f;
    EXPECT_TRUE(ZidudEntry::decide(c, 48000.0f).inputCopyWanted);
    c.processingOff = true;
    EXPECT_FALSE(ZidudEntry::decide(c, 48000.0f).inputCopyWanted);
    c.processingOff = false;
    c.bandLimitOn = false;
    c.inputCopyRequest[5] = true;
    EXPECT_TRUE(ZidudEntry::decide(c, 48000.0f).inputCopyWanted);
}

TEST(ZidudEntryDecisions, ASkippedSlotTakesNoIncomingCopy)
{
    struct Case {
        const char* name;
        bool guardLate, request, fractionalEdge, extra;
    };
    const Case cases[] = {
        {"deferred guard pass", true, false, false, false},
        {"a stage's request", false, true, false, false},
        {"the fractional edge of the block low-pass", false, false, true, false},
        {"the further request", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainBlockSettings s;
        s.bandLimitOn = true;
        s.bandLimit.cutoffHz = 16000.0f;
        s.guardLate = c.guardLate;
        s.inputCopyRequest[2] = c.request;
        s.guardFractionalEdge = c.fractionalEdge;
        s.extraCopyRequest = c.extra;
        EXPECT_TRUE(ZidudEntry::decide(s, 48000.0f, false).inputCopyWanted);
        EXPECT_FALSE(ZidudEntry::decide(s, 48000.0f, true).inputCopyWanted);
    }
}

TEST_F(ZidudChainTest, ASkippedSlotClaimsNoIncomingCopy)
{
    settings.processMode = 1;
    settings.guardLate = true;
    slot.skip = true;
    run();
    EXPECT_FALSE(entry.inputCopyWanted);
    EXPECT_EQ(std::find(host.claims.begin(), host.claims.end(), "incoming_copy"), host.claims.end());

    slot.skip = false;
    host.claims.clear();
    host.claimed.clear();
    run();
    EXPECT_TRUE(entry.inputCopyWanted);
    EXPECT_NE(std::find(host.claims.begin(), host.claims.end(), "incoming_copy"), host.claims.end());
}

TEST_F(ZidudChainTest, TheSecondOutputsValidityIsWrittenBeforeTheClLabelInFrameworkAAndAfterItInB)
{
    // One pass and two: framework A's body has the block's decision in the byte by the time the
    // C/L stage's label goes out; framework B's stores the label first, with the byte still
    // holding what it held before the stage. Both end with the decision.
    for (const bool beforeLabel : {true, false}) {
        shared.clMarksBeforeLabel = beforeLabel;
        for (const bool bypass : {false, true}) {
            SCOPED_TRACE(testing::Message() << "before label " << beforeLabel << ", bypass " << bypass);
            settings.processMode = 1;
            settings.processingOff = bypass;
            block.tapAValid = !bypass;
            int seen = 0;
            bool validAtLabel = false;
            host.onLabel = [&](const char* text) {
                if (std::string(text) == "Zidud_OZ PC C/L") {
                    ++seen;
                    validAtLabel = block.tapAValid;
                }
            };
            run();
            host.onLabel = nullptr;
            EXPECT_EQ(seen, 1);
            EXPECT_EQ(validAtLabel, beforeLabel ? bypass : !bypass);
            EXPECT_EQ(block.tapAValid, bypass);
        }
    }
}

TEST_F(ZidudChainTest, StagesHandOffInOrderWithTheirLabelsWhateverTheBiyfPlace)
{
    const std::vector<int32_t> expected = {14, 15, 16, 17, 20, 21, 25, -26, 27, 28, 29, -30, 34, 35};
    // The labels stored from AG-C to HIYF2: the BIYF label goes before HIYF0 (place 0) or
    // before HIYF2 (place 2); any other place has none.
    const std::vector<std::string> place0 = {"Zidud_OZ PC AG-C", "Zidud_OZ PC BIYF0", "Zidud_OZ PC HIYF0",
                                             "Zidud_OZ PC MB3", "Zidud_OZ PC HIYF2"};
    const std::vector<std::string> place2 = {"Zidud_OZ PC AG-C", "Zidud_OZ PC HIYF0", "Zidud_OZ PC MB3",
                                             "Zidud_OZ PC BIYF2", "Zidud_OZ PC HIYF2"};
    const std::vector<std::string> none = {"Zidud_OZ PC AG-C", "Zidud_OZ PC HIYF0", "Zidud_OZ PC MB3",
                                           "Zidud_OZ PC HIYF2"};
    struct Case {
        int32_t place;
        const std::vector<std::string>* labels;
    };
    for (const Case c : {Case{0, &place0}, Case{2, &place2}, Case{1, &none}, Case{3, &none}, Case{-1, &none}}) {
        host.stages.clear();
        settings.biyfPosition = c.place;
        // Labels as they are stored: record them through a host that looks at the cell.
        struct LabelHost : RecordingHost {
            const char** cell = nullptr;
            std::vector<std::string> seen;
            std::vector<std::string> written;
            void handOff(int32_t stage) override
            {
                seen.emplace_back(*cell);
                RecordingHost::handOff(stage);
            }
            void labelled(const char* text) override { written.emplace_back(text); }
        } labels;
        labels.cell = &label;
        label = "Zidud_OZ PC IN";
        ZidudChain chain(labels, shared, slot, settings, block);
        chain.run();
        EXPECT_EQ(labels.stages, expected);
        const std::vector<std::string> atHandOff = {
            "Zidud_OZ PC IN",     "Zidud_OZ PC PR ETC", "Zidud_OZ PC ND",      "Zidud_OZ PC PE",
            "Zidud_OZ PC AG-C",   "Zidud_OZ PC HIYF0",  "Zidud_OZ PC MB3",     "Zidud_OZ PC HIYF2",
            "Zidud_OZ PC LP ETC", "Zidud_OZ PC LP2 ETC", "Zidud_OZ PC C/L",    "Zidud_OZ PC END"};
        EXPECT_EQ(labels.seen, atHandOff);
        const auto agc = std::find(labels.written.begin(), labels.written.end(), "Zidud_OZ PC AG-C");
        const auto hiyf2 = std::find(labels.written.begin(), labels.written.end(), "Zidud_OZ PC HIYF2");
        ASSERT_TRUE(agc != labels.written.end() && hiyf2 != labels.written.end());
        EXPECT_EQ(std::vector<std::string>(agc, hiyf2 + 1), *c.labels) << "place " << c.place;
        EXPECT_EQ(std::string(label), "Zidud_OZ PC END");
        EXPECT_EQ(labels.setsInUse(), 0) << "every set back in the pool, place " << c.place;
    }
}

// The HIYF latch of a body that latches (framework A's) copies the value of its position at HIYF0
// (between hand-offs 20 and 21) or at HIYF2 (between 25 and the publish of 26), only when the HIYF
// element runs and the block is not bypassed; the stage control is not asked at a position that
// does not match. A body without the latch (framework B's) keeps the value and asks nothing.
TEST_F(ZidudChainTest, HiyfLatchCopiesItsPositionsValueAtItsOwnStage)
{
    constexpr uint32_t kBefore = 0xdeadbeefu;
    struct Case {
        int32_t position;
        bool bypass;
        int32_t limit;
        uint32_t after;
        uint32_t at21; // hiyfCurrent when hand-off 21 is made
        bool asked;    // the HIYF element was asked
        bool latches = true;
    };
    const Case cases[] = {
        {0, false, 99, 1u, 1u, true},
        {2, false, 99, 0x80000003u, kBefore, true},
        {1, false, 99, kBefore, kBefore, false},
        {3, false, 99, kBefore, kBefore, false},
        {0, true, 99, kBefore, kBefore, true},
        {2, true, 99, kBefore, kBefore, true},
        {0, false, 33, kBefore, kBefore, true},
        {2, false, 34, 0x80000003u, kBefore, true},
        {0, false, 99, kBefore, kBefore, false, false},
        {2, false, 99, kBefore, kBefore, false, false},
    };
    for (const Case& c : cases) {
        struct LatchHost : RecordingHost {
            const ZidudShared* shared = nullptr;
            std::vector<int32_t> asked;
            uint32_t at21 = 0;
            uint32_t at26 = 0;
            void handOff(int32_t stage) override
            {
                if (stage == 21)
                    at21 = shared->hiyfCurrent;
                RecordingHost::handOff(stage);
            }
            void publish(int32_t stage) override
            {
                if (stage == 26)
                    at26 = shared->hiyfCurrent;
                RecordingHost::publish(stage);
            }
            bool stageRuns(int32_t element) override
            {
                asked.push_back(element);
                return RecordingHost::stageRuns(element);
            }
        } latch;
        latch.shared = &shared;
        latch.limit = c.limit;
        settings.hiyfPosition = c.position;
        shared.hiyfValues[0] = 1u;
        shared.hiyfValues[1] = 2u;
        shared.hiyfValues[2] = 0x80000003u;
        shared.hiyfCurrent = kBefore;
        shared.latchesHiyf = c.latches;
        settings.processMode = 1;
        settings.processingOff = c.bypass;
        ZidudChain chain(latch, shared, slot, settings, block);
        chain.run();
        SCOPED_TRACE(testing::Message() << "position " << c.position << " bypass " << c.bypass << " limit " << c.limit
                                        << " latches " << c.latches);
        EXPECT_EQ(shared.hiyfCurrent, c.after);
        EXPECT_EQ(latch.at21, c.at21);
        EXPECT_EQ(latch.at26, c.after) << "latched before the publish of 26";
        EXPECT_EQ(std::find(latch.asked.begin(), latch.asked.end(), 34) != latch.asked.end(), c.asked);
    }
}

// The chain tells its host the block's pass count and cutoff as the block enters, before its
// first hand-off, so that they are published while the block is still on its way.
TEST_F(ZidudChainTest, TheEntryDecisionsAreToldBeforeTheFirstHandOff)
{
    const struct {
        int32_t mode;
        bool lowpass;
        float cutoff;
        bool twoPass;
        float told;
    } cases[] = {{6, true, 12000.0f, true, 12000.0f}, {1, false, 12000.0f, false, ZidudChain::kNoCutoff},
                 {1, true, 15000.0f, false, 15000.0f}};
    for (const auto& c : cases) {
        host.entries.clear();
        host.stages.clear();
        settings.processMode = c.mode;
        settings.bandLimitOn = c.lowpass;
        settings.bandLimit.cutoffHz = c.cutoff;
        run();
        ASSERT_EQ(host.entries.size(), 1u) << c.mode;
        EXPECT_EQ(host.entries[0].twoPass, c.twoPass) << c.mode;
        EXPECT_EQ(host.entries[0].lowpassCutoff, c.told) << c.mode;
        EXPECT_EQ(host.entries[0].handOffsBefore, 0u) << c.mode;
    }
}

TEST_F(ZidudChainTest, APublishOnlyEndingLeavesOutTheLastHandOffInEveryMode)
{
    // The low-latency framework's body: the block's end is published by its caller (99), so END
    // makes no hand-off of its own; everything before it is the same in every mode.
    shared.endWithHandOff = false;
    shared.clWaitsOnRequest = true;
    const std::vector<int32_t> expected = {14, 15, 16, 17, 20, 21, 25, -26, 27, 28, 29, -30, 34};
    struct Case {
        int32_t mode;
        bool bypass, tapB;
        bool aValid, bValid;
    };
    const Case cases[] = {
        {6, false, true, true, true},   // mode-three switch on, two passes: block into tap B, result in tap A
        {4, false, true, true, true},   // mode 4: block into both
        {5, false, true, false, true},  // mode 5 with tap B: the block into tap B only
        {5, false, false, true, false}, // switch off, mode 5: block into tap A
        {1, false, false, false, false},
        {1, true, false, true, false},  // bypass: two passes, the result in tap A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " bypass " << c.bypass << " tap B " << c.tapB);
        host.stages.clear();
        settings.processMode = c.mode;
        settings.processingOff = c.bypass;
        settings.separateOutputs = c.tapB;
        run();
        EXPECT_EQ(host.stages, expected);
        EXPECT_EQ(std::string(label), "Zidud_OZ PC END");
        EXPECT_EQ(block.tapAValid, c.aValid);
        EXPECT_EQ(block.tapBValid, c.bValid);
        EXPECT_EQ(host.setsInUse(), 0);
    }
}

TEST_F(ZidudChainTest, ZeroFramesStillPassEveryHandOffAndReturnTheIncomingSet)
{
    block.frames = 0;
    desc.frames = 0;
    run();
    EXPECT_EQ(host.stages.size(), 14u);
    EXPECT_EQ(host.claims.front(), "incoming");
    EXPECT_EQ(host.setsInUse(), 0);
}

// With two copies C/L marks the first tap as the main output's source whatever the channel
// count: a block without channels copies nothing at FC (and stores no FC label), yet its main
// output still comes from the tap, whose channels it has none of. END keeps the mark with
// separate outputs.
TEST_F(ZidudChainTest, TwoCopiesMarkTheFirstTapAtClEvenWithoutChannels)
{
    struct Case {
        int32_t channels;
        bool separate;
    };
    for (const Case c : {Case{0, false}, Case{0, true}, Case{2, false}, Case{2, true}}) {
        struct TapHost : RecordingHost {
            const ZidudBlock* watched = nullptr;
            bool markedAtCl = false;
            std::vector<std::string> written;
            void handOff(int32_t stage) override
            {
                if (stage == 34)
                    markedAtCl = watched->tapAValid;
                RecordingHost::handOff(stage);
            }
            void labelled(const char* text) override { written.emplace_back(text); }
        } tapHost;
        tapHost.watched = &block;
        settings.processMode = 6;
        settings.separateOutputs = c.separate;
        block.channelCount = c.channels;
        ZidudChain chain(tapHost, shared, slot, settings, block);
        chain.run();
        SCOPED_TRACE(testing::Message() << "channels " << c.channels << " separate " << c.separate);
        EXPECT_TRUE(tapHost.markedAtCl) << "C/L marks the tap with two copies";
        EXPECT_TRUE(block.tapAValid) << "and END keeps the mark";
        const bool fcLabel = std::find(tapHost.written.begin(), tapHost.written.end(), "Zidud_OZ PC FC")
            != tapHost.written.end();
        EXPECT_EQ(fcLabel, c.channels > 0);
    }
}

// C/L says once per block that the slot's results are ready: after the publish of 30 and the
// output passes, before hand-off 34, whether or not the passes run. Whether the block leaves two
// copies it tells earlier, between hand-off 29 and the publish of 30, while the blocks still
// pass in order.
TEST_F(ZidudChainTest, ClSaysTheSlotsResultsAreReadyBeforeHandOff34)
{
    struct Case {
        int32_t limit;
        int32_t mode;
        bool twoCopies;
    };
    const Case cases[] = {{99, 1, false}, {62, 1, false}, {99, 6, true}, {62, 6, true}};
    for (const Case& c : cases) {
        RecordingHost h;
        h.limit = c.limit;
        settings.processMode = c.mode;
        ZidudChain chain(h, shared, slot, settings, block);
        chain.run();
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " mode " << c.mode);
        EXPECT_EQ(h.levels.size(), c.limit == 99 ? 1u : 0u) << "the output passes ran or not";
        ASSERT_EQ(h.copies.size(), 1u);
        EXPECT_EQ(h.copies[0].two, c.twoCopies);
        ASSERT_GE(h.copies[0].handOffsBefore, 1u);
        ASSERT_LT(h.copies[0].handOffsBefore, h.stages.size());
        EXPECT_EQ(h.stages[h.copies[0].handOffsBefore - 1], 29);
        EXPECT_EQ(h.stages[h.copies[0].handOffsBefore], -30);
        ASSERT_EQ(h.resultsAt.size(), 1u);
        ASSERT_GE(h.resultsAt[0], 1u);
        ASSERT_LT(h.resultsAt[0], h.stages.size());
        EXPECT_EQ(h.stages[h.resultsAt[0] - 1], -30);
        EXPECT_EQ(h.stages[h.resultsAt[0]], 34);
    }
}

// C/L publishes 30 without waiting in framework B's body, whatever its host's wait request, and
// leaves the request alone; framework A's body publishes it plainly unless its host asks for a
// wait there. A's body asks once per block, after the block told its copies and before the
// publication, and the asking clears the request either way.
TEST_F(ZidudChainTest, ClPublishesThirtyInFrameworkBsBodyAndWaitsInAsOnlyWhenAsked)
{
    struct Case {
        bool onRequest, requested, waits;
    };
    const Case cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "waits on request " << c.onRequest << " requested " << c.requested);
        shared.clWaitsOnRequest = c.onRequest;
        RecordingHost h;
        h.waitRequest = c.requested;
        ZidudChain chain(h, shared, slot, settings, block);
        chain.run();
        const std::vector<int32_t> expected = {14, 15, 16, 17, 20, 21, 25, -26,
                                               27, 28, 29, c.waits ? 30 : -30, 34, 35};
        EXPECT_EQ(h.stages, expected);
        if (!c.onRequest) {
            EXPECT_TRUE(h.requestsAt.empty());
            EXPECT_EQ(h.waitRequest, c.requested);
            continue;
        }
        ASSERT_EQ(h.requestsAt.size(), 1u);
        EXPECT_EQ(h.requestsAt[0].copiesBefore, 1u);
        ASSERT_LT(h.requestsAt[0].handOffsBefore, h.stages.size());
        EXPECT_EQ(h.stages[h.requestsAt[0].handOffsBefore - 1], 29);
        EXPECT_EQ(std::abs(h.stages[h.requestsAt[0].handOffsBefore]), 30);
        EXPECT_FALSE(h.waitRequest);
    }
}

// C/L's output passes run only while their element 63 runs; C/L's own element 30 is never asked,
// so refusing it changes nothing.
TEST_F(ZidudChainTest, ClRunsItsOutputPassesOnlyWhileElementSixtyThreeRuns)
{
    for (int32_t refused : {-1, 30, 63}) {
        SCOPED_TRACE(refused);
        RecordingHost h;
        h.refused = refused;
        ZidudChain chain(h, shared, slot, settings, block);
        chain.run();
        EXPECT_EQ(h.clAsks, 0);
        EXPECT_EQ(h.levels.size(), refused == 63 ? 0u : 1u) << "the output passes ran or not";
    }
}

TEST_F(ZidudChainTest, PrEtcLowpassCutoffNeverBelowSixteenKilohertz)
{
    FftSlot fft;
    FftLowpass lowpass(0, 0, 0);
    shared.prEtcLowpass = &lowpass;
    slot.fftContext = fft.context();
    settings.prEtcLowpassOn = true;
    settings.bandLimitOn = true;
    struct Case {
        float cutoff, expected;
    };
    for (const Case c : {Case{15750.0f, 16000.0f}, Case{15751.0f, 16001.0f}, Case{17000.0f, 17250.0f},
                         Case{100000.0f, 100250.0f}}) {
        settings.bandLimit.cutoffHz = c.cutoff;
        run();
        EXPECT_EQ(lowpass.settings->cutoffHz, c.expected) << c.cutoff;
    }
    // A stage limit below 56 leaves the low-pass out, the rest runs.
    lowpass.settings->cutoffHz = 1.0f;
    host.limit = 55;
    run();
    EXPECT_EQ(lowpass.settings->cutoffHz, 1.0f);
}

// The input captures are fed once per block, at the point the three capture flags name: the
// body's entry when none or captureAtInput is set, the start of PR ETC, or the end of LP2 ETC.
// The pre-amplifier of PR ETC scales the block unless it is exactly 1 or the processing is
// bypassed: a bypassed block leaves the chain as it would with a unity pre-amplifier.
TEST_F(ZidudChainTest, ThePreAmplifierScalesTheBlockOnlyWhileTheProcessingRuns)
{
    const struct {
        bool bypass;
        bool scaled;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bypass " << c.bypass);
        settings.processMode = 1;
        settings.processingOff = c.bypass;
        std::vector<float> outputs[2];
        for (int k = 0; k < 2; ++k) {
            settings.prEtcGain = k == 0 ? 1.0f : 2.0f;
            fill(0.25f, -0.125f);
            std::fill(tapA.begin(), tapA.end(), 0.0f);
            std::fill(tapB.begin(), tapB.end(), 0.0f);
            run();
            outputs[k] = samples;
            outputs[k].insert(outputs[k].end(), tapA.begin(), tapA.end());
            outputs[k].insert(outputs[k].end(), tapB.begin(), tapB.end());
        }
        EXPECT_EQ(outputs[0] != outputs[1], c.scaled);
    }
}

TEST_F(ZidudChainTest, InputCapturesAreFedAtTheNamedCapturePoint)
{
    struct Case {
        bool atInput, atPrEtc, atLp2;
        // The first hand-off after which the captures hold the block.
        int32_t fedBefore;
    };
    const Case cases[] = {
        {false, false, false, 14}, {true, false, false, 14}, {false, true, false, 15}, {false, false, true, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.atInput << c.atPrEtc << c.atLp2);
        CaptureBlock first(FftContext{}, 4096, 1, false);
        CaptureBlock second(FftContext{}, 4096, 1, false);
        shared.inputCapture[0] = &first;
        shared.inputCapture[1] = &second;
        settings.captureAtInput = c.atInput;
        settings.captureAtPrEtc = c.atPrEtc;
        settings.captureAtLp2 = c.atLp2;
        int32_t fedAt = -1;
        host.onHandOff = [&](int32_t stage) {
            if (fedAt < 0 && first.writePosition.load() != 0)
                fedAt = stage;
        };
        run();
        host.onHandOff = nullptr;
        EXPECT_EQ(fedAt, c.fedBefore);
        EXPECT_EQ(first.writePosition.load(), desc.hop) << "one block, once";
        EXPECT_EQ(second.writePosition.load(), desc.hop);
    }
    shared.inputCapture[0] = shared.inputCapture[1] = nullptr;
}

// The LP ETC guard low-pass (500 Hz above the band limit) needs both guardOn and guardUsed; it
// runs in LP ETC with guardEarly and not guardLate, else in LP2 ETC, and takes its high-pass edge
// rules from guardFractionalEdge and guardEdgeDown.
TEST_F(ZidudChainTest, TheGuardLowpassRunsWhereItsSwitchesPlaceIt)
{
    enum class Where { None, LpEtc, Lp2Etc };
    struct Case {
        bool on, used, early, late, fractional, edgeDown;
        Where where;
        // LP ETC's own object could not be had: the late stage still takes a deferred pass.
        bool noEarlyObject = false;
    };
    const Case cases[] = {
        {true, true, true, false, false, true, Where::LpEtc},
        {true, true, true, false, true, false, Where::LpEtc},
        {true, true, true, true, false, true, Where::Lp2Etc},
        {true, true, false, false, true, false, Where::Lp2Etc},
        {true, true, false, true, false, true, Where::Lp2Etc},
        {true, false, true, false, false, true, Where::None},
        {false, true, true, false, false, true, Where::None},
        {true, true, true, true, false, true, Where::Lp2Etc, true},
        {true, true, true, false, false, true, Where::None, true},
    };
    FftSlot fft;
    slot.fftContext = fft.context();
    settings.processMode = 1;
    settings.bandLimitOn = true;
    settings.bandLimit.cutoffHz = 1000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << c.used << c.early << c.late << c.fractional << c.edgeDown
                                        << c.noEarlyObject);
        FftLowpass early(0, 0, 0);
        FftLowpass late(0, 0, 0);
        early.settings->cutoffHz = late.settings->cutoffHz = 1.0f;
        shared.lpEtcSecondLowpass = c.noEarlyObject ? nullptr : &early;
        shared.lp2EtcLowpass = &late;
        settings.guardOn = c.on;
        settings.guardUsed = c.used;
        settings.guardEarly = c.early;
        settings.guardLate = c.late;
        settings.guardFractionalEdge = c.fractional;
        settings.guardEdgeDown = c.edgeDown;
        // 24 kHz, far above the guard's cutoff.
        for (int i = 0; i < 256; ++i)
            samples[static_cast<size_t>(i)] = samples[static_cast<size_t>(kStride + i)] = (i % 2 == 0) ? 1.0f : -1.0f;
        run();
        double energy = 0.0;
        for (int i = 64; i < 192; ++i)
            energy += samples[static_cast<size_t>(i)] * samples[static_cast<size_t>(i)];
        EXPECT_EQ(energy < 0.1 * 128, c.where != Where::None) << "the block was low-passed";
        EXPECT_EQ(late.settings->cutoffHz != 1.0f, c.where == Where::Lp2Etc) << "LP2 ETC ran the pass";
        FftLowpass& ran = c.where == Where::Lp2Etc ? late : early;
        if (c.where != Where::None) {
            EXPECT_EQ(ran.settings->cutoffHz, 1500.0f);
            EXPECT_EQ(ran.settings->highpassExactEdge, !c.fractional);
            EXPECT_EQ(ran.settings->highpassEdgeDown, c.edgeDown);
        }
        // A pass handed on to the late stage still leaves its settings in LP ETC's own object.
        if (c.where == Where::Lp2Etc && !c.noEarlyObject) {
            EXPECT_EQ(early.settings->cutoffHz, 1500.0f);
            EXPECT_TRUE(early.settings->highpassOn);
            EXPECT_EQ(early.settings->highpassExactEdge, !c.fractional);
        }
    }
    shared.lpEtcSecondLowpass = shared.lp2EtcLowpass = nullptr;
}

// The C/L stage's first low-pass cuts at the pass's cutoff with no high-pass edge: the stage
// writes the cutoff and a high-pass corner of -1 Hz, and leaves the high-pass switch as it was.
TEST_F(ZidudChainTest, TheFirstOutputLowpassCutsWithoutAHighpassEdge)
{
    FftSlot fft;
    FftLowpass lowpass(0, 0, 0);
    slot.passLowpass = &lowpass;
    slot.fftContext = fft.context();
    // Two passes: the block's limit is the higher cutoff, the first pass cuts at the FM one.
    settings.processMode = 6;
    settings.bandLimitOn = true;
    settings.bandLimit.cutoffHz = 20000.0f;
    settings.cutoff2Used = true;
    settings.bandLimit.secondCutoffOn = true;
    settings.bandLimit.secondCutoffHz = 5000.0f;
    lowpass.settings->highpassHz = 300.0f;
    fill(1000.0f, -1000.0f);
    run();
    EXPECT_EQ(lowpass.settings->cutoffHz, 5000.0f) << "the first low-pass ran at the pass's cutoff";
    EXPECT_FALSE(lowpass.settings->highpassOn);
    EXPECT_EQ(lowpass.settings->highpassHz, -1.0f) << "the corner is cleared with the cutoff";
}

TEST_F(ZidudChainTest, EndRoutesTheTapsAndMarksOnlyWhatItFilled)
{
    struct Case {
        bool tapB;
        bool altCopy;
        int32_t mode;
        bool allow45;
        bool aValid, bValid;
        bool aHoldsCopy;
    };
    const Case cases[] = {
        {true, true, 6, false, true, true, false},    // two passes: tap A keeps the second pass
        {true, true, 4, false, true, true, true},     // mode 4, one pass: both taps copied
        {true, true, 3, false, false, true, false},   // one pass, mode 3: only tap B
        {true, true, 5, false, false, true, false},   // one pass, mode 5: only tap B, no main copy
        {true, false, 6, false, true, false, false},  // no second copy: tap B untouched
        {true, false, 4, false, true, true, true},    // mode 4 copies both whatever the switch
        {true, false, 3, false, false, false, false}, // mode 3 with separate outputs: no copy at all
        {true, false, 5, false, false, false, false}, // mode 5 with separate outputs: no copy at all
        {false, true, 6, false, true, false, false},  // two passes without tap B
        {false, true, 3, false, true, false, true},   // mode 3 or 5: copy into tap A
        {false, true, 5, false, true, false, true},
        {false, true, 1, false, false, false, false},
        {false, true, 4, false, false, false, false},
    };
    for (const Case& c : cases) {
        settings.separateOutputs = c.tapB;
        settings.altOutCopy = c.altCopy;
        settings.processMode = c.mode;
        settings.dualOutputAllowed = c.allow45;
        settings.endGain = 0.5f;
        fill(1000.0f, -1000.0f);
        std::fill(tapA.begin(), tapA.end(), 7.0f);
        std::fill(tapB.begin(), tapB.end(), 7.0f);
        run();
        SCOPED_TRACE(testing::Message() << "tapB " << c.tapB << " copy " << c.altCopy << " mode " << c.mode);
        EXPECT_EQ(block.tapAValid, c.aValid);
        EXPECT_EQ(block.tapBValid, c.bValid);
        EXPECT_NEAR(samples[0], 500.0f, 1e-3f) << "the final gain halves the block";
        EXPECT_NEAR(samples[kStride], -500.0f, 1e-3f);
        if (c.aHoldsCopy) {
            EXPECT_EQ(tapA[5], samples[5]);
        }
        if (!c.aValid) {
            EXPECT_EQ(tapA[5], 7.0f) << "an invalid tap is never written";
        }
        if (c.bValid) {
            EXPECT_EQ(tapB[kStride + 5], samples[kStride + 5]);
        } else {
            EXPECT_EQ(tapB[5], 7.0f);
        }
    }
}

TEST_F(ZidudChainTest, OutputPassCleansValuesAndConvertsToMidSide)
{
    settings.processMode = 1;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, out;
    };
    // Zero at or beyond +-4e27 and for NaN; values just above -4e27 raised to -3.9e27; no upper
    // limit below 4e27.
    const Case cases[] = {
        {nan, 0.0f}, {inf, 0.0f}, {-inf, 0.0f}, {-5e27f, 0.0f}, {4e27f, 0.0f},
        {-3.95e27f, -3.9e27f}, {3.95e27f, 3.95e27f}, {12.5f, 12.5f},
    };
    for (const Case& c : cases) {
        fill(c.in, c.in);
        run();
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(samples[3], c.out, std::fabs(c.out) * 1e-6f);
        EXPECT_NEAR(samples[kStride + 3], c.out, std::fabs(c.out) * 1e-6f);
    }
    settings.midSideOutput = true;
    fill(1.0f, 0.5f);
    run();
    EXPECT_NEAR(samples[0], 0.75f, 1e-6f);
    EXPECT_NEAR(samples[kStride], 0.25f, 1e-6f);
}

// Mid and side come only from a stereo pair: a block of one or of three channels passes the first
// output pass unconverted, also when the body hands over only the first two of its three.
TEST_F(ZidudChainTest, MidAndSideOnlyForABlockOfTwoChannels)
{
    struct Case {
        int32_t channels, ownChannels;
        float left, right;
    };
    const Case cases[] = {
        {2, -1, 0.75f, 0.25f},
        {2, 2, 0.75f, 0.25f},
        {1, -1, 1.0f, 0.5f},
        {3, -1, 1.0f, 0.5f},
        {2, 3, 1.0f, 0.5f},
    };
    // Room for a third channel, which the block may bring.
    samples.assign(3 * kStride, 0.0f);
    block.samples = samples.data();
    settings.midSideOutput = true;
    for (const Case& c : cases) {
        block.channelCount = c.channels;
        block.ownChannelCount = c.ownChannels;
        fill(1.0f, 0.5f);
        run();
        SCOPED_TRACE(testing::Message() << c.channels << " channels, own " << c.ownChannels);
        EXPECT_NEAR(samples[0], c.left, 1e-6f);
        EXPECT_NEAR(samples[kStride], c.right, 1e-6f);
    }
}

// The first output pass reports 1 - levelOffset as the level factor (1 while two copies in modes
// 4 and 5 are allowed), once per block, within the pass: after the publish of 30, before hand-off
// 34, and before the pass turns the block into mid and side. A second pass reports nothing; with
// the passes refused the block reports none.
TEST_F(ZidudChainTest, TheFirstOutputPassReportsTheLevelFactorOfTheChainsOffset)
{
    struct Case {
        float offset;
        bool allowed;
        int32_t mode;
        int32_t limit;
        bool set;
        float share;
    };
    const Case cases[] = {
        {0.09f, false, 1, 99, true, 0.91f},
        {0.25f, false, 1, 99, true, 0.75f},
        {0.25f, true, 1, 99, true, 1.0f},
        {0.25f, false, 6, 99, true, 0.75f},
        {0.25f, false, 1, 62, false, 1.0f},
    };
    for (const Case& c : cases) {
        settings.processMode = c.mode;
        settings.levelOffset = c.offset;
        settings.dualOutputAllowed = c.allowed;
        settings.midSideOutput = true;
        host.limit = c.limit;
        host.levels.clear();
        host.stages.clear();
        host.watched = samples.data();
        fill(1.0f, 0.5f);
        run();
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " allowed " << c.allowed << " mode " << c.mode
                                        << " limit " << c.limit);
        ASSERT_EQ(host.levels.size(), c.set ? 1u : 0u);
        if (!c.set)
            continue;
        const RecordingHost::Level& level = host.levels[0];
        EXPECT_NEAR(level.level, c.share, 1e-6f);
        ASSERT_GE(level.handOffsBefore, 1u);
        ASSERT_LT(level.handOffsBefore, host.stages.size());
        EXPECT_EQ(host.stages[level.handOffsBefore - 1], -30);
        EXPECT_EQ(host.stages[level.handOffsBefore], 34);
        EXPECT_EQ(level.firstSample, 1.0f) << "reported before the mid and side conversion";
        EXPECT_NEAR(samples[0], 0.75f, 1e-6f) << "and the conversion ran after it";
    }
}

TEST_F(ZidudChainTest, AFullPoolCostsTheBlockItsSetsButNothingElse)
{
    RecordingHost empty(0);
    settings.inputCopyRequest[0] = true;
    settings.processMode = 1;
    fill(3.0f, 4.0f);
    ZidudChain chain(empty, shared, slot, settings, block);
    chain.run();
    EXPECT_FALSE(chain.decisions().inputCopyWanted);
    EXPECT_EQ(empty.stages.size(), 14u);
    EXPECT_NEAR(samples[10], 3.0f, 1e-6f);
    EXPECT_NEAR(samples[kStride + 10], 4.0f, 1e-6f);
}

TEST_F(ZidudChainTest, InputNoiseIsTinyPositiveAndTheSameOnBothChannels)
{
    settings.processMode = 1;
    fill(0.0f, 0.0f);
    run();
    for (int i = 0; i < 256; ++i) {
        ASSERT_GE(samples[static_cast<size_t>(i)], 0.0f);
        ASSERT_LE(samples[static_cast<size_t>(i)], 4.9999e-10f);
        ASSERT_EQ(samples[static_cast<size_t>(i)], samples[static_cast<size_t>(kStride + i)]);
    }
    EXPECT_EQ(samples[256], 0.0f) << "frames beyond the block untouched";

    // A block without channels takes no noise.
    block.channelCount = 0;
    fill(0.0f, 0.0f);
    run();
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(samples[static_cast<size_t>(i)], 0.0f) << i;
        ASSERT_EQ(samples[static_cast<size_t>(kStride + i)], 0.0f) << i;
    }
}

// ILDP claims a scratch set named "outgoing" and gives it back at once, for every block; ICN3
// names itself only for a block with an input copy, also when the stage limit keeps the copy
// claimed, and the labels run ILDP, ICN3, LP2 ETC.
TEST_F(ZidudChainTest, IldpTakesAndReturnsAScratchSetAndIcn3NamesItselfWithACopy)
{
    struct Case {
        bool copyRequested;
        bool lowpass;
        int32_t limit;
        bool icn3Label;
        int setsLeft;
    };
    for (const Case c : {Case{false, false, 99, false, 0}, Case{true, false, 99, true, 0},
                         Case{false, true, 99, true, 0}, Case{true, false, 60, true, 1}}) {
        struct LabelHost : RecordingHost {
            std::vector<std::string> written;
            std::vector<std::string> claimsAtLabel;
            int inUseAtLp2 = -1;
            void labelled(const char* text) override
            {
                written.emplace_back(text);
                if (written.back() == "Zidud_OZ PC ILDP")
                    claimsAtLabel = claims;
                if (written.back() == "Zidud_OZ PC LP2 ETC")
                    inUseAtLp2 = setsInUse();
            }
        } labels;
        labels.limit = c.limit;
        settings.processMode = 1;
        settings.inputCopyRequest[2] = c.copyRequested;
        settings.bandLimitOn = c.lowpass;
        settings.bandLimit.cutoffHz = 15000.0f;
        settings.guardFractionalEdge = c.lowpass;
        ZidudChain chain(labels, shared, slot, settings, block);
        chain.run();
        SCOPED_TRACE(testing::Message() << c.copyRequested << c.lowpass << " limit " << c.limit);
        EXPECT_EQ(chain.decisions().inputCopyWanted, c.copyRequested || c.lowpass);

        const auto ildp = std::find(labels.written.begin(), labels.written.end(), "Zidud_OZ PC ILDP");
        ASSERT_NE(ildp, labels.written.end());
        const std::vector<std::string> expected = c.icn3Label
            ? std::vector<std::string>{"Zidud_OZ PC ILDP", "Zidud_OZ PC ICN3", "Zidud_OZ PC LP2 ETC"}
            : std::vector<std::string>{"Zidud_OZ PC ILDP", "Zidud_OZ PC LP2 ETC"};
        ASSERT_GE(static_cast<size_t>(labels.written.end() - ildp), expected.size());
        EXPECT_EQ(std::vector<std::string>(ildp, ildp + static_cast<std::ptrdiff_t>(expected.size())), expected);

        // The claim right after the ILDP label is "outgoing", and it is back before ICN3 or LP2 ETC.
        const size_t at = labels.claimsAtLabel.size();
        ASSERT_GT(labels.claims.size(), at);
        EXPECT_EQ(labels.claims[at], "outgoing");
        ASSERT_NE(labels.claimed[at], nullptr);
        // At LP2 ETC only "incoming" (and a copy the limit kept) are still held.
        EXPECT_EQ(labels.inUseAtLp2, 1 + c.setsLeft);
        EXPECT_EQ(labels.setsInUse(), c.setsLeft);
    }
}

TEST_F(ZidudChainTest, InputCopyFollowsTheBlockAndGoesBackAtIcn3)
{
    settings.processMode = 1;
    settings.inputCopyRequest[2] = true;
    fill(2.0f, -2.0f);
    run();
    EXPECT_TRUE(entry.inputCopyWanted);
    ASSERT_GE(host.claims.size(), 3u);
    EXPECT_EQ(host.claims[1], "incoming_copy");
    EXPECT_EQ(host.setsInUse(), 0);
    // With the limit below 61 the copy stays claimed until the pool's reset.
    host.limit = 60;
    run();
    EXPECT_EQ(host.setsInUse(), 1);
}

// The incoming copy takes channels 0 and 1 from the joined frames and a third channel straight
// from the block, scaled by 1.125 and unlimited, as far as the set holds it: a third channel only
// for blocks of up to 320 frames, never a fourth; a two-channel block's third channel is not read.
TEST_F(ZidudChainTest, TheIncomingCopyTakesAThirdChannelFromTheBlockWhileItFits)
{
    constexpr float kUntouched = -7.0f;
    struct Case {
        int32_t channels;
        int32_t frames;
        bool thirdCopied;
    };
    const Case cases[] = {
        {3, 320, true}, {3, 5, true}, {4, 100, true}, {3, 0, false}, {3, 321, false}, {2, 256, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.frames << " frames");
        host = RecordingHost();
        // Every set of the host starts with a mark, so that what the copy leaves shows.
        for (int k = 0; k < 6; ++k)
            std::fill_n(host.claimSet("mark"), 8768, kUntouched);
        for (float* set : host.claimed)
            host.releaseSet(set);
        host.claims.clear();
        host.claimed.clear();
        host.releases = 0;
        // With the limit below 61 the copy stays claimed, as the set ICN1 left it.
        host.limit = 60;
        settings.processMode = 1;
        settings.inputCopyRequest[2] = true;
        samples.assign(4 * kStride, 0.0f);
        block.samples = samples.data();
        for (int i = 0; i < kStride; ++i) {
            samples[static_cast<size_t>(2 * kStride + i)] = i % 2 == 0 ? 32767.0f : -1.0f;
            samples[static_cast<size_t>(3 * kStride + i)] = 5.0f;
        }
        block.channelCount = c.channels;
        block.frames = c.frames;
        // The host's records have their room beforehand: what the count finds is the chain's.
        host.stages.reserve(64);
        host.claims.reserve(16);
        host.claimed.reserve(16);
        host.entries.reserve(4);
        host.copies.reserve(4);
        host.resultsAt.reserve(4);
        host.levels.reserve(4);
        host.requestsAt.reserve(4);
        HeapCallCounter counter;
        run();
        EXPECT_EQ(counter.calls().total(), 0) << "the copy is made without a heap call";
        ASSERT_TRUE(entry.inputCopyWanted);
        const auto named = std::find(host.claims.begin(), host.claims.end(), "incoming_copy");
        ASSERT_NE(named, host.claims.end());
        const float* copy = host.claimed[static_cast<size_t>(named - host.claims.begin())];
        ASSERT_NE(copy, nullptr);
        const float* third = copy + 2 * kStride;
        for (int i = 0; i < 320; ++i) {
            const float expected = c.thirdCopied && i < c.frames ? (i % 2 == 0 ? 36862.875f : -1.125f) : kUntouched;
            ASSERT_EQ(third[i], expected) << "frame " << i;
        }
    }
}

// The LP ETC low-pass filters as many channels of the input copy as the block has: a mono
// block's copy keeps its second channel as ICN1 made it (the mono channel, times 1.125).
TEST_F(ZidudChainTest, LpEtcFiltersTheInputCopysChannelsOfTheBlockOnly)
{
    FftSlot fft;
    FftLowpass lowpass(0, 0, 0);
    shared.lpEtcLowpass = &lowpass;
    slot.fftContext = fft.context();
    settings.processMode = 1;
    settings.inputCopyRequest[0] = true;
    settings.bandLimitOn = true;
    settings.bandLimit.cutoffHz = 1000.0f;
    // The copy stays claimed past ICN3, so that it can be read after the block.
    host.limit = 60;
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        // Signals at 24 and 12 kHz, far above the cutoff.
        for (int i = 0; i < 256; ++i) {
            samples[static_cast<size_t>(i)] = (i % 2 == 0) ? 1.0f : -1.0f;
            samples[static_cast<size_t>(kStride + i)] = (i % 4 < 2) ? 1.0f : -1.0f;
        }
        block.channelCount = channels;
        host.claims.clear();
        host.claimed.clear();
        run();
        ASSERT_TRUE(entry.inputCopyWanted);
        const auto named = std::find(host.claims.begin(), host.claims.end(), "incoming_copy");
        ASSERT_NE(named, host.claims.end());
        const float* copy = host.claimed[static_cast<size_t>(named - host.claims.begin())];
        ASSERT_NE(copy, nullptr);
        double energy[2] = {};
        double fromMono = 0.0;
        for (int i = 64; i < 192; ++i) {
            energy[0] += copy[i] * copy[i];
            energy[1] += copy[kStride + i] * copy[kStride + i];
            const float mono = (i % 2 == 0) ? 1.0f : -1.0f;
            fromMono = std::max(fromMono, std::abs(static_cast<double>(copy[kStride + i]) - 1.125 * mono));
        }
        EXPECT_LT(energy[0], 0.1 * 128) << "the copy's first channel is low-passed";
        if (channels == 1)
            EXPECT_LT(fromMono, 1e-3) << "a mono block's copy keeps its second channel";
        else
            EXPECT_LT(energy[1], 0.1 * 128) << "both channels of a stereo copy are low-passed";
    }
}

// LP ETC gives its low-pass the cut-off and the band-limit record's low cut by what the block
// listens to: the cut alone keeps the low cut off, the low cut alone opens the cut-off, both or
// neither take both. A body whose LP ETC carries the low cut (framework B's), with framework A's
// ending (a plain publish, every slot skipping the input copy).
TEST_F(ZidudChainTest, LpEtcSetsItsCutoffAndLowCutByWhatTheBlockListensTo)
{
    FftSlot fft;
    FftLowpass lowpass(0, 0, 0);
    shared.lpEtcLowpass = &lowpass;
    shared.endWithHandOff = false;
    slot.fftContext = fft.context();
    slot.skip = true;
    settings.processMode = 1;
    settings.bandLimitOn = true;
    settings.bandLimit.cutoffHz = 1000.0f;
    settings.bandLimit.highpassHz = 120.0f;
    struct Case {
        bool lowCut, listenCut, listenLowCut;
        float cutoff;
        bool lowCutOn;
    };
    const Case cases[] = {
        {true, false, false, 1000.0f, true},
        {true, true, false, 1000.0f, false},
        {true, false, true, ZidudChain::kNoCutoff, true},
        {true, true, true, 1000.0f, true},
        {false, false, false, 1000.0f, false},
        {false, false, true, 1000.0f, false}, // no low cut: nothing of it to listen to
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "low cut " << c.lowCut << " listen " << c.listenCut << c.listenLowCut);
        settings.bandLimit.highpassOn = c.lowCut;
        settings.bandLimit.listenLowpassDifference = c.listenCut;
        settings.bandLimit.listenHighpassDifference = c.listenLowCut;
        fill(1.0f, -1.0f);
        run();
        EXPECT_EQ(lowpass.settings->cutoffHz, c.cutoff);
        EXPECT_EQ(lowpass.settings->highpassOn, c.lowCutOn);
        EXPECT_EQ(lowpass.settings->highpassHz, 120.0f);
        EXPECT_EQ(host.setsInUse(), 0);
    }
}

// LP ETC writes the low cut's corner and half-bin mode into its low-pass whatever the block listens
// to, and runs the low cut only with the band's own cutoff in force: a block whose cutoff comes
// from the second source alone keeps the low cut off.
TEST_F(ZidudChainTest, LpEtcWritesTheLowCutsCornerAndHalfBinModeAndNeedsTheBandsOwnCutoffForIt)
{
    FftSlot fft;
    FftLowpass lowpass(0, 0, 0);
    shared.lpEtcLowpass = &lowpass;
    shared.endWithHandOff = false;
    slot.fftContext = fft.context();
    slot.skip = true;
    settings.processMode = 1;
    settings.bandLimit.cutoffHz = 1000.0f;
    settings.bandLimit.highpassOn = true;
    settings.bandLimit.highpassHz = 120.0f;
    settings.bandLimit.secondCutoffOn = true;
    settings.bandLimit.secondCutoffHz = 2000.0f;
    settings.highpassHalfBinMode = true;
    struct Case {
        bool ownCutoff, listenCut, listenLowCut;
        float cutoff;
        bool lowCutOn;
    };
    const Case cases[] = {
        {true, false, false, 2000.0f, true},
        {true, true, false, 2000.0f, false},
        {true, false, true, ZidudChain::kNoCutoff, true},
        {true, true, true, 2000.0f, true},
        {false, false, false, 2000.0f, false},
        {false, true, false, 2000.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "own cutoff " << c.ownCutoff << " listen " << c.listenCut << c.listenLowCut);
        settings.bandLimitOn = c.ownCutoff;
        settings.cutoff2Used = true;
        settings.bandLimit.listenLowpassDifference = c.listenCut;
        settings.bandLimit.listenHighpassDifference = c.listenLowCut;
        lowpass.settings->highpassOn = !c.lowCutOn;
        lowpass.settings->highpassHz = 77.0f;
        lowpass.settings->highpassHalfBin = false;
        fill(1.0f, -1.0f);
        run();
        EXPECT_EQ(lowpass.settings->cutoffHz, c.cutoff);
        EXPECT_EQ(lowpass.settings->highpassOn, c.lowCutOn);
        EXPECT_EQ(lowpass.settings->highpassHz, 120.0f);
        EXPECT_TRUE(lowpass.settings->highpassHalfBin);
        EXPECT_EQ(host.setsInUse(), 0);
    }
}

// LP ETC's difference monitor listens to either difference: with the monitor on, listening to the
// cut, to the low cut or to both replaces the block by what the stage removes; listening to
// neither leaves it filtered as a monitor that is switched off does.
TEST_F(ZidudChainTest, LpEtcListensToEitherDifference)
{
    FftSlot fft;
    shared.endWithHandOff = false;
    slot.fftContext = fft.context();
    slot.skip = true;
    settings.processMode = 1;
    settings.bandLimitOn = true;
    settings.bandLimit.cutoffHz = 1000.0f;
    settings.bandLimit.highpassOn = true;
    settings.bandLimit.highpassHz = 120.0f;
    // A fresh low-pass for every run, so that each block leaves it the same way; the block's
    // switch of difference listening sets the monitor's.
    auto blockAfter = [&](bool monitorOn) {
        FftLowpass lowpass(0, 0, 0);
        shared.lpEtcLowpass = &lowpass;
        settings.diffListening = monitorOn;
        for (int i = 0; i < 256; ++i) {
            samples[static_cast<size_t>(i)] = (i % 2 == 0) ? 1.0f : -1.0f;
            samples[static_cast<size_t>(kStride + i)] = (i % 4 < 2) ? 1.0f : -1.0f;
        }
        run();
        shared.lpEtcLowpass = nullptr;
        return samples;
    };
    struct Case {
        bool listenCut, listenLowCut, differenceFormed;
    };
    const Case cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "listen " << c.listenCut << c.listenLowCut);
        settings.bandLimit.listenLowpassDifference = c.listenCut;
        settings.bandLimit.listenHighpassDifference = c.listenLowCut;
        const std::vector<float> filtered = blockAfter(false);
        const std::vector<float> listened = blockAfter(true);
        EXPECT_EQ(listened != filtered, c.differenceFormed);
        EXPECT_FALSE(monitor.holding());
    }
}

TEST_F(ZidudChainTest, ABlockRecordBeyondItsBuffersIsHeldToThem)
{
    // More frames than a channel holds and more channels than the buffers have: the stages,
    // the input copy and the difference monitor stay inside two channels of 4224 frames.
    samples.assign(2 * kStride, 1.0f);
    block.frames = 9000;
    block.channelCount = 5;
    settings.inputCopyRequest[1] = true;
    settings.diffListening = true;
    settings.bandLimitOn = true;
    settings.bandLimit.listenLowpassDifference = true;
    run();
    EXPECT_TRUE(entry.inputCopyWanted);
    EXPECT_EQ(host.setsInUse(), 0);
    EXPECT_EQ(host.stages.size(), 14u);
}

// A monitor on a pool of its own, set for two channels of 8 frames, and a two-channel block.
class DiffMonitorTest : public ::testing::Test {
protected:
    DiffMonitorTest() : block(2 * kStride, 5.0f)
    {
        monitor.pool = pool.get();
        monitor.blockFrames = 8;
        monitor.channelCount = 2;
    }
    int setsInUse() const
    {
        int n = 0;
        for (int i = 0; i < SampleSetPool::max_ss; ++i)
            n += pool->inUse(i) ? 1 : 0;
        return n;
    }
    void fillBlock(float v) { std::fill(block.begin(), block.end(), v); }

    SampleSetPoolPtr pool{SampleSetPool::create()};
    DiffMonitor monitor;
    std::vector<float> block;
};

TEST_F(DiffMonitorTest, KeepsACopyAndLeavesWhatThePassRemoved)
{
    ASSERT_NE(pool, nullptr);
    // The step as a function of the block it is given, and the result apply leaves at the first
    // frame of channel 0 (whose samples entered the step as 4.0).
    struct Case {
        const char* step;
        std::function<float(float)> f;
        float expected;
    };
    const Case cases[] = {
        {"unchanged", [](float v) { return v; }, 0.0f},
        {"times 0.25", [](float v) { return 0.25f * v; }, 3.0f},
        {"to 2.0", [](float) { return 2.0f; }, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        fillBlock(4.0f);
        block[kStride + 3] = -8.0f;
        HeapCallCounter counter;
        monitor.capture(block.data(), true);
        const HeapCalls captureCalls = counter.calls();
        ASSERT_TRUE(monitor.holding());
        EXPECT_EQ(setsInUse(), 1);
        for (float& v : block)
            v = c.f(v);
        counter.restart();
        monitor.apply(block.data());
        const HeapCalls applyCalls = counter.calls();
        EXPECT_EQ(captureCalls.total() + applyCalls.total(), 0) << "the copy comes from the pool";
        EXPECT_FALSE(monitor.holding());
        EXPECT_EQ(setsInUse(), 0) << "the set went back to the pool";
        EXPECT_EQ(block[0], c.expected);
        EXPECT_EQ(block[kStride + 7], c.expected) << "the second channel";
        EXPECT_EQ(block[kStride + 3], -8.0f - c.f(-8.0f)) << "held minus processed, in that order";
        // Only the first blockFrames samples of each channel change.
        EXPECT_EQ(block[8], c.f(4.0f));
        EXPECT_EQ(block[kStride + 8], c.f(4.0f));
    }
}

TEST_F(DiffMonitorTest, ANanSampleStaysNanAndTheFiniteOnesBecomeZero)
{
    block[2] = std::numeric_limits<float>::quiet_NaN();
    monitor.capture(block.data(), true);
    monitor.apply(block.data());
    EXPECT_TRUE(std::isnan(block[2]));
    EXPECT_EQ(block[1], 0.0f);
    EXPECT_EQ(block[kStride], 0.0f);
}

TEST_F(DiffMonitorTest, TwoCapturesKeepTheFirstCopyAndOneSet)
{
    monitor.capture(block.data(), true);
    const float* first = monitor.heldSet;
    fillBlock(7.0f);
    monitor.capture(block.data(), true);
    EXPECT_EQ(monitor.heldSet, first);
    EXPECT_EQ(setsInUse(), 1);
    fillBlock(1.0f);
    monitor.apply(block.data());
    EXPECT_EQ(block[0], 4.0f) << "5.0 taken at the first capture, minus 1.0";
    EXPECT_EQ(setsInUse(), 0);
    EXPECT_EQ(pool->lastFreedIndex(), 0) << "one release";
}

TEST_F(DiffMonitorTest, WithoutACaptureNothingIsHeldAndTheBlockStays)
{
    struct Case {
        const char* why;
        bool enabled, requested;
        int32_t channels;
        bool withPool;
    };
    const Case cases[] = {
        {"not requested: an apply without a capture", true, false, 2, true},
        {"not enabled", false, true, 2, true},
        {"more channels than a set holds", true, true, 3, true},
        {"no pool yet", true, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        monitor.enabled = c.enabled;
        monitor.channelCount = c.channels;
        monitor.pool = c.withPool ? pool.get() : nullptr;
        fillBlock(2.0f);
        monitor.capture(block.data(), c.requested);
        EXPECT_FALSE(monitor.holding());
        EXPECT_EQ(setsInUse(), 0);
        monitor.apply(block.data());
        EXPECT_EQ(std::count(block.begin(), block.end(), 2.0f), static_cast<long>(block.size()));
        EXPECT_EQ(pool->lastFreedIndex(), -1) << "nothing released";
    }
}

TEST_F(DiffMonitorTest, NoChannelsOrFramesClaimASetThatApplyGivesBack)
{
    for (const auto& counts : {std::pair<int32_t, int32_t>{0, 8}, {-1, 8}, {2, 0}, {2, -3}}) {
        SCOPED_TRACE(testing::Message() << counts.first << " " << counts.second);
        monitor.channelCount = counts.first;
        monitor.blockFrames = counts.second;
        fillBlock(2.0f);
        monitor.capture(block.data(), true);
        EXPECT_TRUE(monitor.holding());
        EXPECT_EQ(setsInUse(), 1);
        monitor.apply(block.data());
        EXPECT_FALSE(monitor.holding());
        EXPECT_EQ(setsInUse(), 0);
        EXPECT_EQ(std::count(block.begin(), block.end(), 2.0f), static_cast<long>(block.size()));
    }
}

// A monitor that goes while it holds a set (a block that failed between capture and apply) gives
// the set back to its pool; one holding nothing gives back nothing.
TEST_F(DiffMonitorTest, ItsDestructorGivesBackAHeldSet)
{
    {
        DiffMonitor holding;
        holding.pool = pool.get();
        holding.blockFrames = 8;
        holding.channelCount = 1;
        holding.capture(block.data(), true);
        ASSERT_TRUE(holding.holding());
        EXPECT_EQ(setsInUse(), 1);
    }
    EXPECT_EQ(setsInUse(), 0);
    EXPECT_EQ(pool->lastFreedIndex(), 0);
    {
        DiffMonitor idle;
        idle.pool = pool.get();
    }
    EXPECT_EQ(pool->lastFreedIndex(), 0) << "nothing more went back";
}

// After the block base the monitor's record holds its own five fields, in this order, the held
// copy, the pool, the frame count, the channel count and the enable flag, and after them the
// second held set; a new monitor holds neither set.
TEST_F(DiffMonitorTest, ItsRecordStartsWithItsOwnFieldsAndHoldsNothing)
{
    const DiffMonitor fresh;
    EXPECT_EQ(fresh.secondHeldSet, nullptr);
    EXPECT_EQ(fresh.heldSet, nullptr);
    const auto at = [&](const void* field) {
        return static_cast<const char*>(field) - reinterpret_cast<const char*>(&fresh);
    };
    EXPECT_LT(at(&fresh.enabled), at(&fresh.secondHeldSet));
    EXPECT_LT(at(&fresh.heldSet), at(&fresh.pool));
    EXPECT_LT(at(&fresh.pool), at(&fresh.blockFrames));
    EXPECT_LT(at(&fresh.blockFrames), at(&fresh.channelCount));
    EXPECT_LT(at(&fresh.channelCount), at(&fresh.enabled));
}

// A set left in the second held set goes back to the pool when the monitor goes.
TEST_F(DiffMonitorTest, ItsDestructorGivesBackASecondHeldSet)
{
    {
        DiffMonitor holding;
        holding.pool = pool.get();
        holding.secondHeldSet = claim_ss(pool.get(), "DIFF_MUS");
        ASSERT_NE(holding.secondHeldSet, nullptr);
        EXPECT_EQ(setsInUse(), 1);
    }
    EXPECT_EQ(setsInUse(), 0);
}

} // namespace

// The body's two builds make the same hand-offs and labels in the same order and leave the same
// samples in the block and its taps, bit for bit, in one pass and in two.
TEST_F(ZidudChainTest, BothBuildsHandOffAlikeAndLeaveTheSameSamples)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    for (int32_t mode : {1, 6}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        settings.processMode = mode;
        settings.prEtcGain = 1.75f;
        std::vector<float> outputs[2];
        int current = 0;
        std::vector<int32_t> handOffs[2];
        std::vector<std::string> labels[2];
        host.onLabel = [&](const char* text) { labels[current].emplace_back(text); };
        const ProcessorBuild::Build builds[2] = {ProcessorBuild::Build::Baseline, ProcessorBuild::Build::Wide};
        for (int k = 0; k < 2; ++k) {
            current = k;
            // Far from zero, so that the input stage's noise draws (one sequence per thread, so
            // not the same in the two runs) vanish in every sample.
            for (int i = 0; i < 256; ++i) {
                samples[static_cast<size_t>(i)] = 3000.0f + 1000.0f * std::sin(0.05f * static_cast<float>(i));
                samples[static_cast<size_t>(kStride + i)] = -3000.0f + 700.0f * std::cos(0.03f * static_cast<float>(i));
            }
            std::fill(tapA.begin(), tapA.end(), 0.0f);
            std::fill(tapB.begin(), tapB.end(), 0.0f);
            host.stages.clear();
            ZidudChain chain(host, shared, slot, settings, block);
            chain.runAs(builds[k]);
            outputs[k] = samples;
            outputs[k].insert(outputs[k].end(), tapA.begin(), tapA.end());
            outputs[k].insert(outputs[k].end(), tapB.begin(), tapB.end());
            handOffs[k] = host.stages;
        }
        EXPECT_EQ(handOffs[0], handOffs[1]);
        EXPECT_EQ(labels[0], labels[1]);
        ASSERT_EQ(outputs[0].size(), outputs[1].size());
        for (size_t i = 0; i < outputs[0].size(); ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(outputs[0][i]), std::bit_cast<uint32_t>(outputs[1][i])) << "float " << i;
    }
}

// The two builds of the capture and the apply leave the same differences bit for bit, a NaN, an infinity and a
// signed zero among them, on both channels of a whole block. Neither allocates.
TEST_F(DiffMonitorTest, BothBuildsLeaveTheSameDifferences)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    ASSERT_NE(pool, nullptr);
    monitor.blockFrames = 4096;
    std::vector<float> results[2];
    for (int b = 0; b < 2; ++b) {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = std::sin(0.37f * static_cast<float>(i)) * 1000.0f;
        block[5] = std::numeric_limits<float>::quiet_NaN();
        block[kStride + 9] = std::numeric_limits<float>::infinity();
        block[11] = -0.0f;
        const Build build = b == 0 ? Build::Baseline : Build::Wide;
        HeapCallCounter counter;
        monitor.captureAs(build, block.data(), true);
        ASSERT_TRUE(monitor.holding());
        for (float& v : block)
            v *= 0.3f;
        block[11] = 0.0f;
        monitor.applyAs(build, block.data());
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        results[b] = block;
    }
    EXPECT_TRUE(std::isnan(results[1][5]));
    EXPECT_NE(results[1][100], 0.0f);
    EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), sizeof(float) * results[0].size()), 0);
}
