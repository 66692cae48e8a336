#include "app/ProgramPageLinks.h"

#include "dsp/spectral/SelfTest.h"
#include "engine/instance/InstanceProcessor.h"
#include "settings/PageLiveValues.h"

#include <gtest/gtest.h>

#include <memory>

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
