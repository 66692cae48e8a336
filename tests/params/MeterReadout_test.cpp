#include "params/MeterReadout.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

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
    float n;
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

TEST_F(MeterReadoutTest, ABadValueOnADecibelScaleIsConvertedAsZero)
{
    // Span 30: an amplitude of 0 lies 220 dB down, at 1 - 220 / 30; a and g stop at the bottom.
    auto m = make(1, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    float a, g, bl, bg, mm;
    float n;
    m->setValues(0, nan, inf, nan, 5e11f, -inf, 0);
    m->read(0, a, g, bl, bg, mm, n);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(g, 0.0f);
    EXPECT_NEAR(bl, 1.0f - 220.0f / 30.0f, 1e-4f);
    EXPECT_NEAR(bg, 1.0f - 220.0f / 30.0f, 1e-4f);
    EXPECT_NEAR(mm, 1.0f - 220.0f / 30.0f, 1e-4f);
    EXPECT_NE(host.lastMessage.find("1bl10400 "), std::string::npos);
}

TEST_F(MeterReadoutTest, ValueOutOfRangeIsShownAsZeroAndReported)
{
    auto m = make(2, false);
    float a, g, bl, bg, mm;
    float n;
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
    // Label 0 answers every number up to 0; only numbers past it have no text.
    struct Row {
        int n;
        const char* text;
    };
    auto plain = make(1, false, "Caption|%s");
    for (const Row& r : {Row{-1, "Caption|%s"}, Row{0, "Caption|%s"}, Row{1, nullptr}})
        EXPECT_STREQ(plain->labelText(0, r.n), r.text) << r.n;

    auto shown = make(2, true, "Load|%.1f %%");
    shown->setValues(3, 0.25f, 0, 0, 0, 0, 0);
    EXPECT_STREQ(shown->labelText(3, 0), "Load|25.0 %");
    shown->setValues(3, -1.0f, 0, 0, 0, 0, 0);
    EXPECT_STREQ(shown->labelText(3, 0), "Load|");
    // A label without a bar gets the bar its empty value part follows (labels hold at most 100
    // characters, well below the 8191 at which no bar would be added).
    auto noBar = make(2, true, "Load");
    EXPECT_STREQ(noBar->labelText(0, 0), "Load|");
}

TEST_F(MeterReadoutTest, InfoAndStateWords)
{
    auto special = make(1, false, "L|", 27);
    std::vector<uint16_t> buf(32);
    StateWords info(buf.data(), buf.size());
    special->exportValue(info);
    EXPECT_EQ(info.index(), 11);
    EXPECT_EQ(buf[0], 0x2000);

    auto m = make(2, false, "L|x");
    m->setValues(5, 0.5f, 1.5f, -1.0f, 0.0f, 0.0f, 0);
    m->markDirty(5, false);
    ViewContext ctx;
    ctx.slot = 5;
    StateWords out(buf.data(), buf.size());
    m->exportState(ctx, ctx, out);
    // a, g, bl and m, the mode as the state code, and the (empty) status text.
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + out.index()),
              (std::vector<uint16_t>{8192, 16384, 0xFFFF, 0, 4, 0}));
}

TEST_F(MeterReadoutTest, UpdateViewRedrawsOnMovedValues)
{
    MeterHistory history;
    const auto show = [&history](float level) { history.append(level, 0.0f, 0.0f, 0.0f, -1.0f); };
    show(0.5f);
    MeterReadout m(&host, data.get(), 10401, 2, 100, 0, 25, 5, &history, 0, 0, 4, nullptr, 0, false, ItemLabels("L|"));
    m.updateView(0, 0.0f); // first update always redraws (a new mode)
    EXPECT_EQ(m.valueMarks().get(0), 1);
    m.valueMarks().fill(0);
    show(0.501f); // within the tolerance of view 0
    m.updateView(0, 0.0f);
    EXPECT_EQ(m.valueMarks().get(0), 0);
    show(0.51f);
    m.updateView(0, 0.0f); // fetched: the test still looks at the values before this fetch
    EXPECT_EQ(m.valueMarks().get(0), 0);
    m.updateView(0, 0.0f); // seen one update after the fetch that brought it
    EXPECT_EQ(m.valueMarks().get(0), 1);
    m.valueMarks().fill(0);
    m.updateView(0, 0.0f);
    EXPECT_EQ(m.valueMarks().get(0), 0) << "drawn already";
}

namespace {

// A ring without a time base, whose newest entry the test sets: the read-out shows that entry
// (a, g, bl, bg) and no held extreme; its current reading is the ring's level hint (none unless
// the test sets one).
struct SetSource {
    MeterHistory history;
    void show(float a, float g = -1.0f, float bl = -1.0f, float bg = -1.0f) { history.append(a, g, bl, bg, -1.0f); }
};

class Texts : public MeterTextSource {
public:
    std::string text;
    bool on = true;
    bool active() const override { return on; }
    bool fetchText(int32_t, char (&out)[kTextSize]) override
    {
        std::snprintf(out, kTextSize, "%s", text.c_str());
        return !text.empty();
    }
};

} // namespace

TEST_F(MeterReadoutTest, AFirstUpdateCommitsANewSchemeAndAStatusTextMarksTheItem)
{
    // Scheme 21 differs from the initial -1: the first update commits with every value -1.
    MeterReadout fixed(&host, data.get(), 10631, 1, 18, -6, 6, 1, nullptr, 1, 1, 21, nullptr, -1, false,
                       ItemLabels("|"));
    fixed.updateView(0, 0.0f);
    EXPECT_EQ(fixed.valueMarks().get(0), 1);

    // Scheme -1 without a history is marked only once a status text arrives.
    Texts texts;
    MeterReadout automatic(&host, data.get(), 10281, 2, 100, 0, 25, 5, nullptr, 0, 0, -1, &texts, 2, false,
                           ItemLabels("Input buffer usage|%.1f %%"));
    automatic.updateView(0, 0.0f);
    EXPECT_EQ(automatic.valueMarks().get(0), 0);
    texts.text = "Device lost";
    automatic.updateView(0, 0.0f);
    EXPECT_EQ(automatic.valueMarks().get(0), 1);
    EXPECT_TRUE(automatic.hasStatusText());
    // The read-out keeps whether its source was active when the text was asked for: the text
    // counts from that update on, not from the source's state of the moment.
    texts.on = false;
    EXPECT_TRUE(automatic.hasStatusText());
    automatic.updateView(0, 0.0f);
    EXPECT_FALSE(automatic.hasStatusText());
    texts.on = true;
    EXPECT_FALSE(automatic.hasStatusText());
}

TEST_F(MeterReadoutTest, ANewStatusTextCommitsTheValuesItCameWith)
{
    // A drift below the tolerance, then a text: the text commits whatever the change test found,
    // so the drawn copy takes the drifted value and the next small step is measured from it.
    SetSource source;
    Texts texts;
    MeterReadout m(&host, data.get(), 10665, 2, 100, 0, 25, 5, &source.history, 0, 0, 34, &texts, 2, false,
                   ItemLabels("CPU usage|%.1f %%"));
    source.show(0.5f);
    m.updateView(0, 0.0f); // a new scheme: drawn a = 0.5
    source.show(0.501f);
    m.updateView(0, 0.0f);
    m.valueMarks().fill(0);
    m.updateView(0, 0.0f); // within the tolerance: no redraw
    EXPECT_EQ(m.valueMarks().get(0), 0);
    texts.text = "Device lost";
    m.updateView(0, 0.0f); // the text commits: drawn a = 0.501
    EXPECT_EQ(m.valueMarks().get(0), 1);
    source.show(0.5028f); // 0.0028 from 0.5, 0.0018 from the text's 0.501
    for (int frame = 0; frame < 2; ++frame) {
        m.valueMarks().fill(0);
        m.updateView(0, 0.0f);
        EXPECT_EQ(m.valueMarks().get(0), 0) << "frame " << frame;
    }
    // A text that goes away marks the item but, without a change, commits nothing: the copy stays
    // 0.501, and a step past the tolerance against it still redraws.
    texts.text.clear();
    source.show(0.5036f);
    m.updateView(0, 0.0f);
    m.valueMarks().fill(0);
    m.updateView(0, 0.0f);
    EXPECT_EQ(m.valueMarks().get(0), 1);
}

// The test of an update looks at the values of the previous lookup: a new value counts one
// update after the lookup that brought it, against the copy of the last commit.
TEST_F(MeterReadoutTest, TheChangeTestSeesAValueOneUpdateAfterItsLookup)
{
    struct Case {
        int slot;
        float reported, now;
        bool changed;
    };
    const Case cases[] = {
        {0, 0.5000f, 0.5020f, false}, {0, 0.0007f, 0.0010f, true},  {0, 0.0010f, 0.0007f, false},
        {2, 0.5000f, 0.5003f, true},  {2, 0.0010f, 0.0007f, true},  {1, 0.5000f, 0.5020f, false},
        {0, 0.9990f, 0.9980f, true},  {0, 0.5f, 0.5f, false},
    };
    for (const Case& c : cases) {
        SetSource source;
        MeterReadout m(&host, data.get(), 10665, 2, 100, 0, 25, 5, &source.history, 0, 0, 34, nullptr, -1, false,
                       ItemLabels("CPU usage|%.1f %%"));
        source.show(c.reported);
        m.updateView(c.slot, 0.0f); // a new scheme: commits, the copies take the reported value
        m.valueMarks().fill(0);
        source.show(c.now);
        m.updateView(c.slot, 0.0f); // the test still sees the reported value
        EXPECT_EQ(m.valueMarks().get(c.slot), 0) << c.slot << " " << c.reported << " -> " << c.now;
        m.updateView(c.slot, 0.0f); // now it sees the new one
        EXPECT_EQ(m.valueMarks().get(c.slot), c.changed ? 1 : 0) << c.slot << " " << c.reported << " -> " << c.now;
    }
}

TEST_F(MeterReadoutTest, AValueShownInTheTextCommitsWhenItsThousandthsChange)
{
    const struct {
        float next;
        bool changed;
    } cases[] = {{0.12351f, true}, {0.12349f, false}, {-1.0f, true}};
    for (const auto& c : cases) {
        SetSource source;
        MeterReadout m(&host, data.get(), 10665, 2, 100, 0, 25, 5, &source.history, 0, 0, 34, nullptr, -1, true,
                       ItemLabels("CPU usage|%.1f %%"));
        source.show(0.12345f);
        m.updateView(0, 0.0f);
        m.updateView(0, 0.0f);
        m.valueMarks().fill(0);
        source.show(c.next);
        m.updateView(0, 0.0f);
        EXPECT_EQ(m.valueMarks().get(0), c.changed ? 1 : 0) << c.next;
    }
}

// The held extreme is one of the values: the history hands on the peak of its first two series
// over about the last second, a change of it alone redraws, and read hands it on.
TEST_F(MeterReadoutTest, AChangeOfTheHeldExtremeAloneCommitsAndReadReturnsIt)
{
    MeterHistory history;
    // Takes maxima: the held value is the peak.
    MeterReadout m(&host, data.get(), 10665, 2, 100, 0, 25, 5, &history, 0, 1, 34, nullptr, -1, false,
                   ItemLabels("CPU usage|%.1f %%"));
    // Entries 10 ms apart: two seconds of 0.3, then a peak of 0.9 in the second series.
    const auto append = [&history](int entries, float g) {
        for (int i = 0; i < entries; ++i)
            history.append(0.3f, g, 0.3f, 0.3f, 0.01f);
    };
    append(200, 0.3f);
    m.updateView(0, 0.0f);
    append(1, 0.9f);
    append(5, 0.3f);
    m.updateView(0, 0.0f); // looks up g 0.9 and held 0.9
    m.updateView(0, 0.0f); // both seen: committed
    append(5, 0.3f);
    m.updateView(0, 0.0f); // g back at 0.3; the peak is held
    m.updateView(0, 0.0f);
    float a, g, bl, bg, mm, held;
    m.read(0, a, g, bl, bg, mm, held);
    EXPECT_EQ(g, 0.3f);
    EXPECT_EQ(held, 0.9f) << "the peak is still within the last second";
    m.valueMarks().fill(0);
    append(150, 0.3f); // the peak leaves the window; the other values stay put
    m.updateView(0, 0.0f);
    EXPECT_EQ(m.valueMarks().get(0), 0) << "seen one update after the lookup";
    m.updateView(0, 0.0f);
    EXPECT_EQ(m.valueMarks().get(0), 1);
    m.read(0, a, g, bl, bg, mm, held);
    EXPECT_EQ(held, 0.3f);
    EXPECT_EQ(g, 0.3f);
}

// The tick updates the local screen's view looking back by the display delay ("Synchronize
// display with"): of the entries since its last look the read-out shows only those already as
// old as the delay, so that a meter does not run ahead of what is heard.
TEST_F(MeterReadoutTest, TheTickUpdatesTheLocalScreensViewLookingBackByTheDisplayDelay)
{
    struct Case {
        float delay;
        float shown;
    };
    // One second of entries, 10 ms apart, each the number of its place; the read-out takes the
    // maxima, from the oldest entry up to the one before the entry as old as the delay.
    const Case cases[] = {{0.0f, 98.0f}, {0.5f, 48.0f}, {0.9f, 8.0f}};
    for (const Case& c : cases) {
        MeterHistory history;
        for (int i = 0; i < 100; ++i)
            history.append(static_cast<float>(i), 0.0f, 0.0f, 0.0f, 0.01f);
        MeterReadout m(&host, data.get(), 10665, 2, 100, 0, 25, 5, &history, 0, 1, 34, nullptr, -1, true,
                       ItemLabels("CPU usage|%.1f %%"));
        EXPECT_TRUE(m.wantsTicks());
        m.tick(c.delay);
        float a, g, bl, bg, mm, held;
        m.read(0, a, g, bl, bg, mm, held);
        EXPECT_FLOAT_EQ(a, c.shown) << "display delay " << c.delay << " s";
        EXPECT_FLOAT_EQ(mm, -1.0f) << "the current reading is the ring's own value, none here";
    }
}

// The m value is the value the ring keeps beside its series (its level hint, -1 for none), not
// an entry of the series; a move of it alone redraws, one update after the lookup that brought it.
TEST_F(MeterReadoutTest, TheCurrentReadingIsTheRingsLevelHint)
{
    struct Case {
        float hint;
        float next;
        bool redraws;
    };
    const Case cases[] = {{0.25f, 0.25f, false}, {0.25f, 0.5f, true}, {-1.0f, -1.0f, false}, {-1.0f, 0.3f, true}};
    for (const Case& c : cases) {
        SetSource source;
        source.history.setLevelHint(c.hint, 1);
        MeterReadout m(&host, data.get(), 10665, 2, 100, 0, 25, 5, &source.history, 0, 0, 34, nullptr, -1, false,
                       ItemLabels("CPU usage|%.1f %%"));
        source.show(0.6f, 0.1f, 0.2f, 0.3f); // the series stay put throughout
        m.updateView(0, 0.0f);              // a new scheme: commits
        float a, g, bl, bg, mm, held;
        m.read(0, a, g, bl, bg, mm, held);
        EXPECT_EQ(mm, c.hint) << c.hint;
        EXPECT_EQ(a, 0.6f);
        source.history.setLevelHint(c.next, 1);
        m.updateView(0, 0.0f); // fetched; the test still looks at the values before it
        m.valueMarks().fill(0);
        m.updateView(0, 0.0f);
        EXPECT_EQ(m.valueMarks().get(0), c.redraws ? 1 : 0) << c.hint << " -> " << c.next;
        m.read(0, a, g, bl, bg, mm, held);
        EXPECT_EQ(mm, c.next) << c.hint << " -> " << c.next;
    }
}

TEST_F(MeterReadoutTest, TheStateExportCarriesTheStateCodeAndTheStatusText)
{
    struct Case {
        float g;
        std::vector<uint16_t> words;
    };
    const Case cases[] = {
        // a, g, bl, m, the state code, the status text length and its words.
        {-3.0f, {16384, 0xFFFF, 0xFFFF, 0xFFFF, 3, 5, 0x6C6F, 0x7374, 0x2100}},
        {-6.0f, {4096, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 5, 0x6C6F, 0x7374, 0x2100}},
        {-2.5f, {4096, 0xFFFF, 0xFFFF, 0xFFFF, 2, 5, 0x6C6F, 0x7374, 0x2100}},
        {0.0f, {4096, 0, 0xFFFF, 0xFFFF, 0, 5, 0x6C6F, 0x7374, 0x2100}},
    };
    for (const Case& c : cases) {
        Texts texts;
        texts.text = "lost!";
        MeterReadout m(&host, data.get(), 10281, 2, 100, 0, 25, 5, nullptr, 0, 0, -1, &texts, 2, false,
                       ItemLabels("Input buffer usage|%.1f %%"));
        m.updateView(5, 0.0f);
        m.setValues(5, 0.25f, c.g, -1.0f, -1.0f, -1.0f, 0);
        std::vector<uint16_t> buf(32);
        ViewContext ctx;
        ctx.slot = 5;
        StateWords out(buf.data(), buf.size());
        m.exportState(ctx, ctx, out);
        EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + out.index()), c.words) << c.g;
        // Taken: a second export without a change or a force writes nothing.
        StateWords again(buf.data(), buf.size());
        m.exportState(ctx, ctx, again);
        EXPECT_EQ(again.index(), 0) << c.g;
    }
    // Without a status text the text is the single word 0.
    auto plain = make(2, false, "L|x");
    plain->markDirty(0, false);
    std::vector<uint16_t> buf(32);
    ViewContext ctx;
    StateWords out(buf.data(), buf.size());
    plain->exportState(ctx, ctx, out);
    EXPECT_EQ(out.index(), 6);
    EXPECT_EQ(buf[5], 0);
}

TEST_F(MeterReadoutTest, ABadValueIsReportedOnEveryReadAndIsShownAsZero)
{
    int reports = 0;
    std::vector<std::string> texts;
    class CountingHost : public RecordingHost {
    public:
        int* count = nullptr;
        std::vector<std::string>* texts = nullptr;
        void postLastMessage(const std::string& text, int32_t kind) override
        {
            RecordingHost::postLastMessage(text, kind);
            ++*count;
            texts->push_back(text);
        }
    } counting;
    counting.count = &reports;
    counting.texts = &texts;
    MeterReadout m(&counting, data.get(), 10631, 1, 18, -6, 6, 1, nullptr, 0, 0, 21, nullptr, -1, false,
                   ItemLabels("|"));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float a, g, bl, bg, mm;
    float n;
    m.setValues(0, nan, 0.5f, nan, 1.0f, 1.0f, 0);
    // Enough frames to fill the process's report line, whatever earlier reads left in it.
    const int frames = 30;
    for (int frame = 0; frame < frames; ++frame)
        m.read(0, a, g, bl, bg, mm, n);
    EXPECT_EQ(reports, 2 * frames) << "a and bl, on every frame they are met";
    EXPECT_EQ(a, 0.0f);
    EXPECT_NEAR(bl, 1.0f - 220.0f / 18.0f, 1e-4f) << "converted as an amplitude of 0";
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(2 * frames));
    EXPECT_EQ(texts.back().size(), 254u) << "the fixed text and the full report line, cut at 254";
    EXPECT_EQ(texts[texts.size() - 2], texts.back()) << "a full line: every failing read posts the same text";
    m.setValues(0, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0);
    m.read(0, a, g, bl, bg, mm, n);
    EXPECT_EQ(reports, 2 * frames) << "good values report nothing";
    m.setValues(0, nan, 0.5f, 0.5f, 1.0f, 1.0f, 0);
    m.read(0, a, g, bl, bg, mm, n);
    EXPECT_EQ(reports, 2 * frames + 1);
}

// A status text that goes away without a value change marks every display of the item, the
// local widgets and the displays that export it: an export to another display then carries the
// emptied text.
TEST_F(MeterReadoutTest, AStatusTextThatGoesAwayMarksEveryDisplayAndReachesTheirExports)
{
    Texts texts;
    MeterReadout m(&host, data.get(), 10281, 2, 100, 0, 25, 5, nullptr, 0, 0, -1, &texts, 2, false,
                   ItemLabels("Input buffer usage|%.1f %%"));
    texts.text = "Device lost";
    m.updateView(0, 0.0f); // a new text commits
    m.valueMarks().fill(0);
    m.enabledMarks().fill(0);
    m.visibilityMarks().fill(0);
    texts.text.clear();
    m.updateView(0, 0.0f);
    EXPECT_FALSE(m.hasStatusText());
    for (int slot = 0; slot < SlotFlags::kCount; ++slot) {
        EXPECT_EQ(m.valueMarks().get(slot), 1) << "slot " << slot;
        EXPECT_EQ(m.enabledMarks().get(slot), 1) << "slot " << slot;
        EXPECT_EQ(m.visibilityMarks().get(slot), 1) << "slot " << slot;
    }
    std::vector<uint16_t> buf(32);
    ViewContext ctx;
    ctx.slot = 5;
    StateWords out(buf.data(), buf.size());
    m.exportState(ctx, ctx, out);
    ASSERT_EQ(out.index(), 6) << "five state words and the empty text";
    EXPECT_EQ(buf[5], 0);
}

// The copy of the status text clears the whole out text first: without a text the caller gets
// 128 zero bytes back, not its earlier text behind a NUL; with one, the text and its terminator.
TEST_F(MeterReadoutTest, TheCopyOfTheStatusTextClearsTheWholeOutText)
{
    Texts texts;
    MeterReadout m(&host, data.get(), 10281, 2, 100, 0, 25, 5, nullptr, 0, 0, -1, &texts, 2, false,
                   ItemLabels("Input buffer usage|%.1f %%"));
    char out[MeterReadout::kTextSize];
    std::memset(out, 'x', sizeof out);
    EXPECT_FALSE(m.copyStatusText(out));
    for (std::size_t i = 0; i < sizeof out; ++i)
        ASSERT_EQ(out[i], '\0') << "byte " << i;

    texts.text = "Device lost";
    m.updateView(0, 0.0f);
    std::memset(out, 'x', sizeof out);
    ASSERT_TRUE(m.copyStatusText(out));
    EXPECT_STREQ(out, "Device lost");
    EXPECT_EQ(out[sizeof out - 1], '\0');
}
