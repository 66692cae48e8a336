#include "params/BeginItem.h"
#include "params/CopyItem.h"
#include "params/FloatItem.h"
#include "params/PopupButtonItem.h"
#include "params/RuleItem.h"
#include "params/SubLevelItem.h"
#include "settings/ProcessingPagePasses.h"
#include "tests/settings/TreeFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Row = ProcessingPagePasses::Row;

// The processing page as its builder registers it: 22 items in the order of the passes' rows,
// with the amplifiers at the given start values and the statements the builder shares with the
// passes at their places.
class TestProcessingPage : public ProcessingPagePasses {
public:
    float postAmpGain = 1.0f;
    bool postAmpLimit = true;

    void build(SettingsTree& t, WalkFrame& f) override
    {
        const LabelPair common("Global processing settings", "Common");
        auto rule = [&](int32_t id, const char* caption, int32_t number) {
            return t.addItem(new RuleItem(t.model(), t.itemData(), id, caption, true, number, -1, -1), f);
        };
        auto marker = [&](int32_t id, const char* caption) {
            t.addItem(new BeginItem(t.model(), t.itemData(), id, caption), f);
        };
        auto subLevel = [&](int32_t id, const char* name, const LabelPair& group) {
            t.addItem(new SubLevelItem(t.model(), t.itemData(), id, 0, name, group, ItemLabels(name)), f);
        };
        auto gain = [&](int32_t id, const char* key, float maximum, float initial, const char* name,
                        const char* label) {
            t.addItem(new FloatItem(t.model(), t.itemData(), id, 0.0f, maximum, 100.0f, initial, 1, 1.0f, 1.0f, 100.0f,
                                    SettingsKey(key), common, LabelPair(name), ItemLabels(label)),
                      f);
        };
        rule(ID_OPEN_OBK_HOME_NAME, "Zorvik Rurez", 1)->setVisibleFollowsEnabled(true);
        rule(ID_OPEN_OBK_LOW_LATENCY_MODE, "Zorvik Rurez - Extreme low latency mode activated", 1)
            ->setVisibleFollowsEnabled(true);
        rule(ID_OPEN_OBK_LOW_LATENCY_MODE_GLITCHES,
             "Meter displays are disabled to protect against possible audio glitches", 1)
            ->setVisibleFollowsEnabled(true);
        rule(ID_OPEN_OBK_HOME_NAME_ENABLEDISABLE, "Extreme low latency, show meters anyway", 1)
            ->setVisibleFollowsEnabled(true);
        subLevel(ID_SUBLEVEL_TOP1, "Repair", common);
        marker(ID_BEGIN_AUDIOFM_START, "---AUDIO/FM START---");
        marker(ID_BEGIN_AUDIO_START, "---AUDIO START---");
        marker(ID_BEGIN_REPAIR_START, "---REPAIR START---");
        marker(ID_BEGIN_REPAIR_END, "---REPAIR END---");
        marker(ID_BEGIN_PROCESSING_START, "---PROCESSING START---");
        subLevel(ID_SUBLEVEL_TOP2, "Processing", LabelPair("Stereo"));
        gain(PARAM_PreAmp, "MainPreA", 40.0f, 1.0f, "Pre amplifier", "Pre amplifier|%+.1f dB (%.1f%%)");
        gain(PARAM_PostAmp, "MainPosA", 10.0f, postAmpGain, "Post amplifier", "Post amplifier|%+.1f dB (%.1f%%)");
        t.addItem(new PopupButtonItem(t.model(), t.itemData(), PARAM_PostAmpLimit, postAmpLimit, 0,
                                      SettingsKey("MainPosL"), common, LabelPair("Post amplifier - Limit at 0 dB"),
                                      ItemLabels("Don't allow above 0 dB|%s", "Not above 0 dB|%s", "Max 0 dB|%s"), false),
                  f);
        applyPostAmpRule(t);
        rule(ID_SUBLEVEL_NONAME, "", 1);
        rule(ID_SUBLEVEL_QUICKADJUST, "Quick Adjust", 1);
        rule(ID_SUBLEVEL_PROCESSING_TOGGLES, "Processing overview", 1);
        rule(ID_OPEN_PROCESSING_TOGGLES, "Processing overview", 1);
        rule(ID_SUBLEVEL_REPAIR_TOGGLES, "Repair overview", 1);
        rule(ID_OPEN_REPAIR_TOGGLES, "Repair overview", 1);
        rule(ID_QUICK_SETUP2, "Audio spectrum", 2);
        syncSetupB(t);
        const SettingsItem* levels = rule(ID_OPEN_INPUT2, "Levels", 2);
        updatePlaceholder(t, *levels);
    }
};

class ProcessingPageTest : public ::testing::Test {
protected:
    TreeTestModel model;
    TreeTestHost host;
    TestProcessingPage page;
    std::unique_ptr<SettingsTree> tree;
    std::string errors;

    void build()
    {
        TreePages pages;
        pages.processing = &page;
        testing::internal::CaptureStderr();
        tree = std::make_unique<SettingsTree>(&model, &host, pages);
        errors = testing::internal::GetCapturedStderr();
        model.tree = tree.get();
    }
    SettingsItem* at(int32_t row) { return tree->items().at(static_cast<std::size_t>(row)); }
    FloatItem& postAmp() { return *dynamic_cast<FloatItem*>(tree->itemById(PARAM_PostAmp)); }
    SettingsItem& limit() { return *tree->itemById(PARAM_PostAmpLimit); }
    static bool all(const SlotFlags& flags, uint8_t value)
    {
        for (int s = 0; s < SlotFlags::kCount; ++s)
            if (flags.get(s) != value)
                return false;
        return true;
    }
};

} // namespace

TEST_F(ProcessingPageTest, FirstRefreshWalksTheRowsAndStepsOverTheMarkers)
{
    build();
    EXPECT_EQ(errors, "") << "the walk ends exactly at the end of the items";
    ASSERT_EQ(tree->items().size(), 22u + 4u);
    EXPECT_EQ(page.itemCount(), ProcessingPagePasses::kItemCount);
    for (int32_t row = 0; row < ProcessingPagePasses::kRowCount; ++row) {
        const SettingsItem* item = at(row);
        EXPECT_TRUE(all(item->slotEnabled(), 1)) << "row " << row << ": every slot shows every category";
        if (ProcessingPagePasses::kRequiredLevels[row] == ProcessingPagePasses::kSkipped)
            EXPECT_TRUE(all(item->slotShown(), 1)) << "row " << row << ": a marker keeps its tables";
        else
            EXPECT_TRUE(all(item->slotShown(), 0)) << "row " << row << ": the granted level -1 is below every row's";
    }
    for (std::size_t i = 22; i < 26; ++i)
        EXPECT_TRUE(all(tree->items()[i]->slotShown(), 1)) << "the end markers are stepped over";
    EXPECT_EQ(at(Row::kLevels)->id(), ID_OPEN_INPUT2);
    EXPECT_EQ(host.setupBSyncs, 2) << "the builder and the first refresh copy the setup-B values";
}

TEST_F(ProcessingPageTest, PostAmplifierRuleInTheFirstRefreshAndTheAfterValuePass)
{
    const struct {
        float gain;
        bool limit;
        bool limitAfter;
        float maximum;
    } cases[] = {
        {1.41f, true, false, 10.0f},  // above 0 dB: the limit goes off, the range opens
        {1.0f, true, true, 1.0f},     // exactly 0 dB is not above it
        {0.5f, false, false, 10.0f},
        {0.5f, true, true, 1.0f},
    };
    for (const auto& c : cases) {
        page.postAmpGain = 1.0f;
        page.postAmpLimit = false;
        build();
        // The stored state as a settings file could leave it, then the walk's rule.
        postAmp().setValue(c.gain);
        limit().setIntValue(c.limit ? 1 : 0);
        tree->refreshPages();
        EXPECT_EQ(limit().currentValue() != 0, c.limitAfter) << c.gain << " " << c.limit;
        EXPECT_FLOAT_EQ(postAmp().rangeMax(), c.maximum) << c.gain << " " << c.limit;

        postAmp().setValue(1.0f);
        limit().setIntValue(1);
        tree->refreshAfterValues(false);
        ASSERT_FLOAT_EQ(postAmp().rangeMax(), 1.0f);
        postAmp().setValue(c.gain);
        limit().setIntValue(c.limit ? 1 : 0);
        tree->refreshAfterValues(false);
        EXPECT_EQ(limit().currentValue() != 0, c.limitAfter) << "after-value pass " << c.gain << " " << c.limit;
        EXPECT_FLOAT_EQ(postAmp().rangeMax(), c.maximum) << "after-value pass " << c.gain << " " << c.limit;
    }

    page.postAmpGain = 1.5f;
    page.postAmpLimit = true;
    build();
    EXPECT_EQ(limit().currentValue(), 0) << "the builder applies the rule too";
    EXPECT_FLOAT_EQ(postAmp().rangeMax(), 10.0f);
}

TEST_F(ProcessingPageTest, PlaceholderEndsHiddenAndMarksTheSlotsWhileLevelsIsShown)
{
    build();
    CopyItem& placeholder = tree->placeholderItem();
    EXPECT_FALSE(placeholder.shown());
    EXPECT_EQ(placeholder.layoutNumber(0), 200);

    tree->slotChanged().fill(0);
    tree->refreshAfterValues(false);
    EXPECT_FALSE(placeholder.shown());
    for (int s = 0; s < SlotFlags::kCount; ++s)
        EXPECT_EQ(tree->slotChanged().get(s), 1) << "slot " << s << ": the placeholder went on and off again";

    at(Row::kLevels)->setShown(false);
    tree->slotChanged().fill(0);
    tree->refreshAfterValues(false);
    EXPECT_FALSE(placeholder.shown());
    EXPECT_EQ(placeholder.layoutNumber(0), 200);
    for (int s = 0; s < SlotFlags::kCount; ++s)
        EXPECT_EQ(tree->slotChanged().get(s), 0) << "slot " << s << ": the placeholder never changed";
}

TEST_F(ProcessingPageTest, EnabledPassTurnsOffTheLowLatencyHeadingsOnly)
{
    build();
    at(Row::kRepair)->setEnabled(false);
    at(Row::kPreAmp)->setEnabled(false);
    const int syncs = host.setupBSyncs;
    tree->refreshEnabled();
    for (int32_t row : {Row::kLowLatency, Row::kLowLatencyGlitches, Row::kShowMetersAnyway}) {
        EXPECT_FALSE(at(row)->enabled()) << row;
        EXPECT_FALSE(at(row)->visible()) << row << ": its visibility follows its enabled state";
    }
    EXPECT_TRUE(at(Row::kHomeName)->enabled());
    EXPECT_TRUE(at(Row::kHomeName)->visible());
    EXPECT_FALSE(at(Row::kRepair)->enabled()) << "a sub-level keeps the state it has";
    for (int32_t row : {Row::kPreAmp, Row::kAudioStart, Row::kLevels, Row::kSpectrum})
        EXPECT_TRUE(at(row)->enabled()) << row;
    EXPECT_EQ(host.setupBSyncs, syncs + 1) << "the shared statements run in the enabled-state pass";

    tree->refreshPageStates();
    tree->refreshReadouts();
    EXPECT_EQ(host.setupBSyncs, syncs + 1 + 1 + 2) << "and in the page-state and read-out passes (the latter ends "
                                                      "with the enabled-state pass)";
}
