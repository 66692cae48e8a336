#include "params/MeterReadout.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RecordingHost : public FakeItemHost {
public:
    std::string lastMessage;
    int32_t lastKind = 0;
    void postLastMessage(const std::string& text, int32_t kind) override
    {
        lastMessage = text;
        lastKind = kind;
    }
};

class MeterReadoutTest : public ::testing::Test {
protected:
    RecordingHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    std::unique_ptr<MeterReadout> make(int32_t labelKind, bool showValue, const char* label = "Level|%.2f",
                                       int32_t mode = 4)
    {
        return std::make_unique<MeterReadout>(&host, data.get(), 10400, labelKind, 30, -30, 6, 1, nullptr, 0, 0, mode,
                                              nullptr, 0, showValue, ItemLabels(label));
    }
};

} // namespace

TEST_F(MeterReadoutTest, DecibelPositions)
{
    auto m = make(1, false);
    EXPECT_EQ(m->widgetKind(), TYPE_DISPLAYONE);
    float a, g, bl, bg, mm;
    int32_t n;
    m->setValues(0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 3);
    m->read(0, a, g, bl, bg, mm, n);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(n, 3);
    m->setValues(0, 0.001f, 0.001f, 0.001f, 0.001f, 0.001f, 0);
    m->read(0, a, g, bl, bg, mm, n);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(g, 0.0f);
    EXPECT_NEAR(bl, -1.0f, 1e-5f);
    EXPECT_NEAR(bg, -1.0f, 1e-5f);
    EXPECT_NEAR(mm, -1.0f, 1e-5f);
    m->setValues(0, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1);
    m->read(0, a, g, bl, bg, mm, n);
    EXPECT_FLOAT_EQ(a, -1.0f); // no value passes unchanged
}

TEST_F(MeterReadoutTest, ValueOutOfRangeIsShownAsZeroAndReported)
{
    auto m = make(2, false);
    float a, g, bl, bg, mm;
    int32_t n;
    m->setValues(0, 5e11f, 0.5f, -5e11f, 0.1f, 0.2f, 0);
    m->read(0, a, g, bl, bg, mm, n);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(bl, 0.0f);
    EXPECT_FLOAT_EQ(g, 0.5f);
    EXPECT_EQ(host.lastKind, 1);
    EXPECT_EQ(host.lastMessage.rfind("GUI: Saw NAN.\n\nThis is not a serious problem but it should not happen.\n\n", 0), 0u);
    EXPECT_NE(host.lastMessage.find("1a10400 "), std::string::npos);
    EXPECT_NE(host.lastMessage.find("1bl10400 "), std::string::npos);
}

TEST_F(MeterReadoutTest, LabelWithAndWithoutValue)
{
    auto plain = make(1, false, "Caption|%s");
    EXPECT_STREQ(plain->labelText(0, 0), "Caption|%s");
    EXPECT_EQ(plain->labelText(0, 1), nullptr);

    auto shown = make(2, true, "Load|%.1f %%");
    shown->setValues(3, 0.25f, 0, 0, 0, 0, 0);
    EXPECT_STREQ(shown->labelText(3, 0), "Load|25.0 %");
    shown->setValues(3, -1.0f, 0, 0, 0, 0, 0);
    EXPECT_STREQ(shown->labelText(3, 0), "Load|");
    auto noBar = make(2, true, "Load");
    EXPECT_STREQ(noBar->labelText(0, 0), "Load|");
}

TEST_F(MeterReadoutTest, InfoAndStateWords)
{
    auto special = make(1, false, "L|", 27);
    std::vector<uint16_t> buf(32);
    StateWords info(buf.data(), buf.size());
    special->exportInfo(info);
    EXPECT_EQ(info.index(), 11);
    EXPECT_EQ(buf[0], 0x2000);

    auto m = make(2, false, "L|x");
    m->setValues(5, 0.5f, 1.5f, -1.0f, 0.0f, 0.0f, 0);
    m->markDirty(5, false);
    ViewContext ctx;
    ctx.slot = 5;
    StateWords out(buf.data(), buf.size());
    m->exportState(ctx, out);
    // a, g, bl and m, the mode as the state code, and the (empty) status text.
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + out.index()),
              (std::vector<uint16_t>{8192, 16384, 0xFFFF, 0, 4, 0}));
}

TEST_F(MeterReadoutTest, UpdateViewRedrawsOnMovedValues)
{
    class Source : public MeterReadoutSource {
    public:
        float level = 0.5f;
        void fetch(int, uint8_t, float& a, float& g, float& bl, float& bg, int32_t& n) override
        {
            a = level;
            g = bl = bg = 0.0f;
            n = 0;
        }
        float currentReading(uint8_t) override { return 0.0f; }
    } source;
    MeterReadout m(&host, data.get(), 10401, 2, 100, 0, 25, 5, &source, 0, 0, 4, nullptr, 0, false, ItemLabels("L|"));
    m.updateView(0, 0.0f); // first update always redraws (a new mode)
    EXPECT_EQ(m.valueMarks().get(0), 1);
    m.valueMarks().fill(0);
    source.level = 0.501f; // within the tolerance of view 0
    m.updateView(0, 0.0f);
    EXPECT_EQ(m.valueMarks().get(0), 0);
    source.level = 0.51f;
    m.updateView(0, 0.0f); // fetched now, seen by the next update's test
    EXPECT_EQ(m.valueMarks().get(0), 0);
    m.updateView(0, 0.0f);
    EXPECT_EQ(m.valueMarks().get(0), 1);
}
