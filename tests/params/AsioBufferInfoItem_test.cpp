#include "params/AsioBufferInfoItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

namespace {

class AsioBufferInfoItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    AsioBufferInfoItem item{&host, data.get(), 10435,
                            ItemLabels("|ASIO granularity %d smp. Latency: %.4f proc + %.4f buff = %.4f sec",
                                       "|Gran %d %.4f pr+%.4f bf=%.4fs")};
};

} // namespace

TEST_F(AsioBufferInfoItemTest, FreshItemFormatsGranularityOneAndZeroLatencies)
{
    EXPECT_EQ(item.widgetKind(), TYPE_ASIOBUFFERINFO);
    EXPECT_STREQ(item.labelText(0, 0), "|ASIO granularity 1 smp. Latency: 0.0000 proc + 0.0000 buff = 0.0000 sec");
    EXPECT_EQ(item.labelText(0, 2), nullptr);
}

TEST_F(AsioBufferInfoItemTest, RateInformationGivesTheLatencies)
{
    item.setRateInfo(48000, 64, 512, 0.002f);
    EXPECT_FLOAT_EQ(item.bufferingLatency(), 287.0f);
    EXPECT_STREQ(item.labelText(1, 0), "|ASIO granularity 64 smp. Latency: 0.0107 proc + 0.0060 buff = 0.0166 sec");
    EXPECT_STREQ(item.labelText(1, 1), "|Gran 64 0.0107 pr+0.0060 bf=0.0166s");

    item.setRateInfo(48000, 256, 100, 0.01f);
    EXPECT_EQ(item.sampleRate(), 48000);
    EXPECT_FLOAT_EQ(item.secondsPerSample(), 1.0f / 48000.0f);
    EXPECT_FLOAT_EQ(item.bufferingLatency(), 1247.0f);

    // The same four figures again mark nothing.
    item.valueMarks().fill(0);
    item.setRateInfo(48000, 256, 100, 0.01f);
    EXPECT_EQ(item.valueMarks().get(30), 0);
}

TEST_F(AsioBufferInfoItemTest, RateZeroIsStoredAsOneAndComparedUnclamped)
{
    item.setRateInfo(0, 1, 0, 0.0f);
    EXPECT_EQ(item.sampleRate(), 1);
    EXPECT_FLOAT_EQ(item.secondsPerSample(), 1.0f);
    item.valueMarks().fill(0);
    item.setRateInfo(0, 1, 0, 0.0f); // 0 differs from the stored 1: marked again
    EXPECT_EQ(item.valueMarks().get(30), 1);
}

TEST_F(AsioBufferInfoItemTest, NoGranularityGivesAnEmptyCaption)
{
    item.setRateInfo(48000, 0, 0, 0.0f);
    EXPECT_STREQ(item.labelText(0, 0), "");
}
