#include "app/ProgramPageLinks.h"

#include "audio_io/ResamplerControl.h"

#include "dsp/spectral/SelfTest.h"
#include "engine/framework/ChainContext.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "platform/AlignedAlloc.h"
#include "settings/PageLiveValues.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <new>

// The I/O page's self-test items start from framework B's self-test settings, which the links
// read from the attached processor; without one they leave the page's values alone.
TEST(ProgramPageLinksSelfTest, ReadsTheAttachedProcessorsSelfTestSettings)
{
    auto processor = std::make_unique<InstanceProcessor>();
    processor->selfTest().apply(false, false, 1, 2.5f, "/srv/selftest");
    ProgramPageLinks links;

    SelfTestValues untouched;
    untouched.folder = "page";
    EXPECT_FALSE(links.selfTestSettings(untouched)) << "no processor attached";
    EXPECT_EQ(untouched.folder, "page");

    links.attach(*processor, nullptr);
    SelfTestValues read;
    ASSERT_TRUE(links.selfTestSettings(read));
    EXPECT_EQ(read.type, 1);
    EXPECT_EQ(read.glitchThreshold, 2.5f);
    EXPECT_FALSE(read.sendAudio);
    EXPECT_FALSE(read.checkAudio);
    EXPECT_EQ(read.folder, "/srv/selftest");

    links.detach();
    EXPECT_FALSE(links.selfTestSettings(read));
}

// The I/O page's output override items start from the attached processor's override switch and
// target as its settings commit published them; without a processor the page's values stay.
TEST(ProgramPageLinksHostOutputOverride, ReadsTheAttachedProcessorsPublishedOverride)
{
    auto processor = std::make_unique<InstanceProcessor>();
    processor->settings.winampOutputOverrule = true;
    processor->settings.winampOutputOverruleTarget = 3;
    processor->publishSettings();
    ProgramPageLinks links;

    ProcessorValues read;
    read.outputOverrideTarget = 7;
    EXPECT_FALSE(links.hostOutputOverride(read)) << "no processor attached";
    EXPECT_EQ(read.outputOverrideTarget, 7);

    links.attach(*processor, nullptr);
    ASSERT_TRUE(links.hostOutputOverride(read));
    EXPECT_TRUE(read.outputOverride);
    EXPECT_EQ(read.outputOverrideTarget, 3);

    links.detach();
    EXPECT_FALSE(links.hostOutputOverride(read));
}

// The separate-paths read-out follows what framework B's chain states at C/L: the last block
// there runs two output copies. The two-pass decision of a block just entering does not count.
TEST(ProgramPageLinksSeparatePaths, FollowTheOutputCopiesOfTheLastBlockAtTheClPoint)
{
    auto processor = std::make_unique<InstanceProcessor>();
    ASSERT_TRUE(processor->hasChainContextB());
    ChainContext& chain = processor->chainContextB();
    ProgramPageLinks links;
    links.attach(*processor, nullptr);
    const struct {
        bool entering, atCl, shown;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, true}, {true, true, true}};
    for (const auto& k : cases) {
        chain.twoPassActive.store(k.entering);
        chain.multiPass.store(k.atCl);
        EXPECT_EQ(links.separateProcessingActive(), k.shown) << "entering " << k.entering << ", at C/L " << k.atCl;
    }
    links.detach();
}

// The I/O page's restart items start from the I/O hub's fill watch of the HD output (I/O 4),
// which the links read from the attached processor; without one they leave the page's values alone.
TEST(ProgramPageLinksRestartWatch, ReadsTheAttachedProcessorsHubEntriesOfTheHdOutput)
{
    auto processor = std::make_unique<InstanceProcessor>();
    IoHub& hub = processor->ioHub();
    hub.autoRestart[4].store(true);
    hub.restartBelow[4].store(0.5f);
    hub.restartAbove[4].store(1.5f);
    hub.restartBelow[3].store(0.25f);
    ProgramPageLinks links;

    IoHubValues page;
    page.autoRestartBelow = 0.125f;
    EXPECT_FALSE(links.normalOutputRestart(page)) << "no processor attached";
    EXPECT_EQ(page.autoRestartBelow, 0.125f);

    links.attach(*processor, nullptr);
    ASSERT_TRUE(links.normalOutputRestart(page));
    EXPECT_TRUE(page.autoRestart);
    EXPECT_EQ(page.autoRestartBelow, 0.5f);
    EXPECT_EQ(page.autoRestartAbove, 1.5f);

    links.detach();
    EXPECT_FALSE(links.normalOutputRestart(page));
}

// A tree's preparation takes the I/O page's values from the I/O hub of the attached processor:
// the input's, input 2's and the HD output's, not the FM or low latency output's; without a
// processor it leaves the page's values alone.
TEST(ProgramPageLinksIoHub, ReadsTheAttachedProcessorsHubEntriesOfTheIoPage)
{
    auto processor = std::make_unique<InstanceProcessor>();
    IoHub& hub = processor->ioHub();
    const int32_t pairs[IoHub::kKinds][2] = {{20, 21}, {22, 23}, {6, 7}, {8, 9}, {10, 11}, {24, 25}};
    const int32_t devices[IoHub::kKinds] = {5, 5, 1, -200000, 2, 5};
    for (int k = 0; k < IoHub::kKinds; ++k) {
        hub.asioChannels[k][0] = pairs[k][0];
        hub.asioChannels[k][1] = pairs[k][1];
        hub.deviceId[k] = devices[k];
    }
    const float factors[IoHub::kHostApis] = {0.25f, 0.75f, 1.5f, 1.25f};
    for (int h = 0; h < IoHub::kHostApis; ++h) {
        hub.latencyOverrideOn[h] = h == 2;
        hub.latencyOverride[h] = factors[h];
    }
    hub.blockSizeOverrule[2] = 2;
    hub.blockSize[2] = 2048;
    hub.blockSizeOverrule[4] = 1;
    hub.blockSize[4] = 4096;
    hub.deliveryGain[4].store(0.5f);
    hub.autoRestart[4].store(true);
    hub.restartBelow[4].store(0.5f);
    hub.restartAbove[4].store(1.5f);
    hub.asioDevice = 3;
    ProgramPageLinks links;

    IoHubValues page;
    page.normalOutputVolume = 0.125f;
    EXPECT_FALSE(links.ioHubSettings(page)) << "no processor attached";
    EXPECT_EQ(page.normalOutputVolume, 0.125f);

    links.attach(*processor, nullptr);
    ASSERT_TRUE(links.ioHubSettings(page));
    const IoHubValues factory;
    EXPECT_EQ(page.asioChannels, (std::array<int32_t, 10>{{0, 1, 0, 1, 6, 7, 8, 9, 10, 11}}));
    EXPECT_EQ(page.latencyOverride, (std::array<bool, 4>{{false, false, true, false}}));
    EXPECT_EQ(page.latencyFactor, (std::array<float, 4>{{0.25f, 0.75f, 1.5f, 1.25f}}));
    EXPECT_EQ(page.input1Device, 1);
    EXPECT_EQ(page.input2Device, -200000);
    EXPECT_EQ(page.normalOutputDevice, 2);
    EXPECT_EQ(page.fmOutputDevice, factory.fmOutputDevice);
    EXPECT_EQ(page.lowLatencyOutputDevice, factory.lowLatencyOutputDevice);
    EXPECT_EQ(page.input1BlockMode, 2);
    EXPECT_EQ(page.input1BlockSize, 2048);
    EXPECT_EQ(page.normalOutputBlockMode, 1);
    EXPECT_EQ(page.normalOutputBlockSize, 4096);
    EXPECT_EQ(page.normalOutputVolume, 0.5f);
    EXPECT_TRUE(page.autoRestart);
    EXPECT_EQ(page.autoRestartBelow, 0.5f);
    EXPECT_EQ(page.autoRestartAbove, 1.5f);
    EXPECT_EQ(page.asioDevice, 3);

    links.detach();
    EXPECT_FALSE(links.ioHubSettings(page));
}

// A processor built without framework B or without its chain context (their storage could not be
// had): the links read neither. Without framework B there are no self-test settings to show, and
// without either the separate processing is not active.
TEST(ProgramPageLinksSelfTest, AProcessorWithoutFrameworkBOrItsChainContextIsReadAsWithoutThem)
{
    fail_aligned_allocation_after(-1);
    long total = 0;
    { InstanceProcessor p; total = aligned_allocations_counted(); }
    struct Case {
        const char* name;
        bool (*lacks)(const InstanceProcessor&);
        bool selfTestShown;
        bool nearTheEnd;
    };
    const Case cases[] = {
        {"framework B", [](const InstanceProcessor& p) { return !p.hasFrameworkB(); }, false, false},
        {"chain context", [](const InstanceProcessor& p) { return !p.hasChainContextB(); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<InstanceProcessor> processor;
        // Framework B is made early in the construction, its chain context near the end.
        for (long i = 0; i < total && processor == nullptr; ++i) {
            testing::internal::CaptureStderr();
            fail_aligned_allocation_after(c.nearTheEnd ? total - 1 - i : i);
            try {
                auto p = std::make_unique<InstanceProcessor>();
                if (c.lacks(*p))
                    processor = std::move(p);
            } catch (const std::bad_alloc&) {
            }
            fail_aligned_allocation_after(-1);
            (void)testing::internal::GetCapturedStderr();
        }
        ASSERT_NE(processor, nullptr);
        ProgramPageLinks links;
        links.attach(*processor, nullptr);
        SelfTestValues read;
        EXPECT_EQ(links.selfTestSettings(read), c.selfTestShown);
        EXPECT_FALSE(links.separateProcessingActive());
        links.detach();
    }
}

// A tree's preparation takes the resampler items' values from the attached processor's two
// synchronisation records; without a processor it leaves the page's values alone.
TEST(ProgramPageLinksIoHub, ReadsTheAttachedProcessorsSynchronisationRecords)
{
    auto processor = std::make_unique<InstanceProcessor>();
    ASSERT_NE(processor->resamplerControl(), nullptr);
    ResamplerControl& first = *processor->resamplerControl();
    ResamplerControl& second = processor->input2ResamplerControl();
    first.mode.store(1);
    first.correctionGain.store(0.02f);
    first.kernelLength.store(24);
    first.startupGain.store(0.3f);
    second.correctionGain.store(0.04f);
    second.kernelLength.store(8);
    ProgramPageLinks links;

    std::array<ResamplerValues, 2> page {};
    page[0].speed = 0.125f;
    EXPECT_FALSE(links.resamplerSettings(page)) << "no processor attached";
    EXPECT_EQ(page[0].speed, 0.125f);

    links.attach(*processor, nullptr);
    ASSERT_TRUE(links.resamplerSettings(page));
    EXPECT_EQ(page[0].mode, 1);
    EXPECT_EQ(page[0].speed, 0.02f);
    EXPECT_EQ(page[0].quality, 24);
    EXPECT_EQ(page[0].runningSpeed, 0.3f);
    EXPECT_EQ(page[1].speed, 0.04f);
    EXPECT_EQ(page[1].quality, 8);
    links.detach();
}
