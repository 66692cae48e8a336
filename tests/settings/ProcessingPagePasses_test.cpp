#include "params/BeginItem.h"
#include "params/CopyItem.h"
#include "params/FloatItem.h"
#include "params/PopupButtonItem.h"
#include "params/RuleItem.h"
#include "params/SubLevelItem.h"
#include "settings/PageEnvironment.h"
#include "settings/ProcessingPage.h"
#include "settings/ProcessingPagePasses.h"
#include "tests/settings/ScratchFolder.h"
#include "tests/settings/TreeFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <memory>
#include <thread>

namespace {

class ProcessingPageTest : public ::testing::Test {
protected:
    TreeTestModel model;
    TreeTestHost host;
    PageEnvironment env;
    ProcessingPage page{env};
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
    SettingsItem* at(int32_t id) { return tree->itemById(id); }
    float& postAmpGain() { return env.live().processor.postAmpGain; }
    bool& postAmpLimit() { return env.live().display.postAmpLimit; }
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
    EXPECT_EQ(page.itemCount(), static_cast<int32_t>(page.rows().size()));
    for (const PageRow& row : page.rows()) {
        const SettingsItem* item = at(row.id);
        EXPECT_TRUE(all(item->slotEnabled(), 1)) << row.id << ": every slot shows every category";
        if (row.level == kSkipRow)
            EXPECT_TRUE(all(item->slotShown(), 1)) << row.id << ": a marker keeps its tables";
        else
            EXPECT_TRUE(all(item->slotShown(), 0)) << row.id << ": the granted level -1 is below every row's";
    }
    for (std::size_t i = 22; i < 26; ++i)
        EXPECT_TRUE(all(tree->items()[i]->slotShown(), 1)) << "the end markers are stepped over";
    EXPECT_EQ(tree->items()[21]->id(), ID_OPEN_INPUT2) << "the \"Levels\" heading ends the page";
    EXPECT_EQ(host.setupBSyncs, 2) << "the builder and the first refresh copy the setup-B values";
}

TEST_F(ProcessingPageTest, PostAmplifierRuleInTheFirstRefreshAndTheAfterValuePass)
{
    const struct {
        float gain;
        bool limit;
        bool limitAfter;
        float maximum;
        // Why the limit's control does not switch it on at the gain ("" when it does).
        const char* refusal;
        // Why +6 dB typed afterwards is refused ("" when it is taken): the limit is named.
        const char* typedRefusal;
    } cases[] = {
        // above 0 dB: the limit goes off, the range opens
        {1.41f, true, false, 10.0f,
         "Post amplifier is at +3.0 dB, above 0 dB: \"Don't allow above 0 dB\" can be switched on once it is at 0 dB "
         "or below.",
         ""},
        // exactly 0 dB is not above it
        {1.0f, true, true, 1.0f, "",
         "Post amplifier takes values from -100 dB to 0 dB while \"Don't allow above 0 dB\" is on."},
        {0.5f, false, false, 10.0f, "", ""},
        {0.5f, true, true, 1.0f, "",
         "Post amplifier takes values from -100 dB to 0 dB while \"Don't allow above 0 dB\" is on."},
    };
    for (const auto& c : cases) {
        postAmpGain() = 1.0f;
        postAmpLimit() = false;
        build();
        // The stored state as a settings file could leave it, then the walk's rule.
        postAmp().setValue(c.gain);
        limit().setIntValue(c.limit ? 1 : 0);
        EXPECT_EQ(ProcessingPagePasses::limitRefusal(model), c.refusal) << c.gain;
        tree->refreshPages();
        EXPECT_EQ(limit().currentValue() != 0, c.limitAfter) << c.gain << " " << c.limit;
        EXPECT_FLOAT_EQ(postAmp().rangeMax(), c.maximum) << c.gain << " " << c.limit;
        EXPECT_EQ(postAmp().textRefusal("+6"), c.typedRefusal) << c.gain << " " << c.limit;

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

    postAmpGain() = 1.5f;
    postAmpLimit() = true;
    build();
    EXPECT_EQ(limit().currentValue(), 0) << "the builder applies the rule too";
    EXPECT_FLOAT_EQ(postAmp().rangeMax(), 10.0f);
}

// The first refresh runs while the tree is being built, before anyone else can reach it, so it
// waits on no lock: a tree lock held elsewhere neither delays nor skips its rules.
TEST_F(ProcessingPageTest, FirstRefreshRunsItsRulesWhileAnotherThreadHoldsTheTreeLock)
{
    build();
    postAmp().setValue(1.41f);
    limit().setIntValue(1);
    std::promise<void> held, release;
    std::thread holder([&] {
        const bool locked = tree->lockTree();
        held.set_value();
        release.get_future().wait();
        if (locked)
            tree->unlockTree();
    });
    held.get_future().wait();
    testing::internal::CaptureStderr();
    tree->refreshPages();
    const std::string said = testing::internal::GetCapturedStderr();
    release.set_value();
    holder.join();
    EXPECT_EQ(said, "");
    EXPECT_EQ(limit().currentValue(), 0) << "the post-amplifier rule ran";
    EXPECT_FLOAT_EQ(postAmp().rangeMax(), 10.0f);
}

TEST_F(ProcessingPageTest, PlaceholderEndsHiddenAndMarksTheSlotsWhileLevelsIsShown)
{
    build();
    CopyItem& placeholder = tree->placeholderItem();
    EXPECT_FALSE(placeholder.shown());
    EXPECT_EQ(placeholder.displayWidth(), 200);

    tree->slotChanged().fill(0);
    tree->refreshAfterValues(false);
    EXPECT_FALSE(placeholder.shown());
    for (int s = 0; s < SlotFlags::kCount; ++s)
        EXPECT_EQ(tree->slotChanged().get(s), 1) << "slot " << s << ": the placeholder went on and off again";

    at(ID_OPEN_INPUT2)->setShown(false);
    tree->slotChanged().fill(0);
    tree->refreshAfterValues(false);
    EXPECT_FALSE(placeholder.shown());
    EXPECT_EQ(placeholder.displayWidth(), 200);
    for (int s = 0; s < SlotFlags::kCount; ++s)
        EXPECT_EQ(tree->slotChanged().get(s), 0) << "slot " << s << ": the placeholder never changed";
}

TEST_F(ProcessingPageTest, EnabledPassTurnsOffTheLowLatencyHeadingsOnly)
{
    build();
    at(ID_SUBLEVEL_TOP1)->setEnabled(false);
    at(PARAM_PreAmp)->setEnabled(false);
    const int syncs = host.setupBSyncs;
    tree->refreshEnabled();
    for (int32_t row : {ID_OPEN_OBK_LOW_LATENCY_MODE, ID_OPEN_OBK_LOW_LATENCY_MODE_GLITCHES, ID_OPEN_OBK_HOME_NAME_ENABLEDISABLE}) {
        EXPECT_FALSE(at(row)->enabled()) << row;
        EXPECT_FALSE(at(row)->visible()) << row << ": its visibility follows its enabled state";
    }
    EXPECT_TRUE(at(ID_OPEN_OBK_HOME_NAME)->enabled());
    EXPECT_TRUE(at(ID_OPEN_OBK_HOME_NAME)->visible());
    EXPECT_FALSE(at(ID_SUBLEVEL_TOP1)->enabled()) << "a sub-level keeps the state it has";
    for (int32_t row : {PARAM_PreAmp, ID_BEGIN_AUDIO_START, ID_OPEN_INPUT2, ID_QUICK_SETUP2})
        EXPECT_TRUE(at(row)->enabled()) << row;
    EXPECT_EQ(host.setupBSyncs, syncs + 1) << "the shared statements run in the enabled-state pass";

    tree->refreshPageStates();
    tree->refreshReadouts();
    EXPECT_EQ(host.setupBSyncs, syncs + 1 + 1 + 2) << "and in the page-state and read-out passes (the latter ends "
                                                      "with the enabled-state pass)";
}

// A file's post amplifier is measured against the range the file's own limit switch gives it,
// though the switch comes after the amplifier: off, it opens the range up to +20 dB. The program
// starts with the limit on.
TEST_F(ProcessingPageTest, AFilesPostAmplifierTakesTheRangeOfTheFilesLimitSwitch)
{
    const struct {
        const char* entries;
        const char* saved;  // the post amplifier's saved value
        const char* told;   // what the load report says of it ("" when it says nothing)
    } cases[] = {
        {"Post amplifier=2\nPost amplifier - Limit at 0 dB=0\n", "2", ""},
        {"Post amplifier - Limit at 0 dB=0\nPost amplifier=3.548134565\n", "3.548134565", ""},
        {"Post amplifier=20\nPost amplifier - Limit at 0 dB=0\n", "10", "[Common] Post amplifier=\"20\": out of range, \"10\" is used"},
        {"Post amplifier=2\nPost amplifier - Limit at 0 dB=1\n", "1", "[Common] Post amplifier=\"2\": out of range, \"1\" is used"},
        {"Post amplifier=2\n", "1", "[Common] Post amplifier=\"2\": out of range, \"1\" is used"},
    };
    ScratchFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        postAmpGain() = 1.0f;
        postAmpLimit() = true;
        build();
        model.messages.clear();
        const std::string file = dir.path() + "/amplifier.ini";
        std::ofstream(file, std::ios::binary) << "[Common]\n" << c.entries;
        ASSERT_TRUE(tree->loadSettingsFile(false, file, ID_SAVE_TOTALINI, false, -1));
        EXPECT_EQ(postAmp().settingsText(0), c.saved);
        std::string said;
        for (const std::string& m : model.messages)
            said += m;
        if (*c.told == '\0')
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find(c.told), std::string::npos) << said;
    }
}
