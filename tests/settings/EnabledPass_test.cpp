// The enabled-state pass that the window runs every frame steps over the rows whose inputs stand
// where they stood: its results must be those of whole runs, change after change.

#include "params/ParamIds.h"
#include "params/WidgetKind.h"
#include "settings/TablePage.h"
#include "tests/settings/PagesFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What the pass decides per item, and the values its state rules write.
struct ItemState {
    int32_t id;
    bool enabled, effectiveEnabled, visible, shown;
    int64_t value;
    std::string text;
    bool operator==(const ItemState&) const = default;
};

class EnabledPass : public PagesTree {
protected:
    void TearDown() override
    {
        TablePage::setWholeEnabledRuns(false);
        PagesTree::TearDown();
    }

    std::vector<ItemState> snapshot()
    {
        std::vector<ItemState> states;
        for (SettingsItem* i : tree->items())
            states.push_back({i->id(), i->enabled(), i->effectiveEnabled(), i->effectiveVisible(), i->isShownInSlot(-1),
                              i->currentValue(), i->settingsText(0)});
        return states;
    }
    // Passes as the frames run them, until they change nothing more (enabled states that follow
    // other enabled states settle over a few).
    void settle()
    {
        for (int run = 0; run < 8; ++run) {
            const uint64_t before = SettingsItem::changeGeneration();
            tree->refreshEnabled();
            if (SettingsItem::changeGeneration() == before)
                return;
        }
        ADD_FAILURE() << "the enabled pass does not settle";
    }
    // After the stepping passes settled, a whole run must find nothing left to change.
    void expectWholeRunChangesNothing(const std::string& what)
    {
        const std::vector<ItemState> stepped = snapshot();
        const uint64_t before = SettingsItem::changeGeneration();
        TablePage::setWholeEnabledRuns(true);
        tree->refreshEnabled();
        TablePage::setWholeEnabledRuns(false);
        EXPECT_EQ(SettingsItem::changeGeneration(), before) << "a whole run changed items after " << what;
        const std::vector<ItemState> whole = snapshot();
        for (size_t i = 0; i < whole.size() && i < stepped.size(); ++i)
            if (!(whole[i] == stepped[i]))
                ADD_FAILURE() << "item " << whole[i].id << " differs after " << what;
    }
};

} // namespace

TEST_F(EnabledPass, SteppingOverUnchangedRowsGivesWhatWholeRunsGive)
{
    settle();
    expectWholeRunChangesNothing("the start");

    // Every switch of the tree on and off again, one at a time: other rows' enabled rules and
    // state rules read them.
    std::vector<int32_t> switches;
    for (SettingsItem* i : tree->items())
        if (i->widgetKind() == TYPE_BOOL && i->id() > 0)
            switches.push_back(i->id());
    ASSERT_GT(switches.size(), 50u);
    for (int32_t id : switches) {
        const int64_t was = value(id);
        set(id, was != 0 ? 0 : 1);
        settle();
        expectWholeRunChangesNothing("switch " + std::to_string(id) + " flipped");
        set(id, was);
        settle();
    }

    // What the rows read past the items: the links to the running program, and the operating
    // mode that sets the level the walk grants.
    const std::vector<std::pair<std::string, std::function<void()>>> outside = {
        {"the window attached to a host", [this] { links.attached = true; }},
        {"the input resampler running", [this] { links.resampler[0] = true; }},
        {"the second resampler running", [this] { links.resampler[1] = true; }},
        {"the window detached", [this] { links.attached = false; }},
        {"the resamplers stopped", [this] { links.resampler[0] = links.resampler[1] = false; }},
    };
    for (const auto& [what, change] : outside) {
        change();
        settle();
        expectWholeRunChangesNothing(what);
    }
    for (int32_t mode : {0, 4, 2, 1}) {
        set(PARAM_OperatingMode, mode);
        tree->refreshPages();
        settle();
        expectWholeRunChangesNothing("operating mode " + std::to_string(mode));
    }
}

TEST_F(EnabledPass, AnIdleTreeStaysStillAndRowsThatReadOutsideStillFollow)
{
    settle();
    // Idle frames: nothing moves, so the rows that read only items are stepped over.
    const uint64_t idle = SettingsItem::changeGeneration();
    for (int frame = 0; frame < 5; ++frame)
        tree->refreshEnabled();
    EXPECT_EQ(SettingsItem::changeGeneration(), idle);

    // No item changes, yet a row that asks the program follows the answer at the next pass.
    ASSERT_FALSE(visible(PARAM_ClientWidth));
    links.attached = true;
    tree->refreshEnabled();
    EXPECT_TRUE(visible(PARAM_ClientWidth)) << "the client size shows inside a host window";
    links.attached = false;
    tree->refreshEnabled();
    EXPECT_FALSE(visible(PARAM_ClientWidth));
}
