// ButtonItem and the ButtonAction it holds, which its controls run.

#include "core/Delegate.h"
#include "params/ButtonAction.h"
#include "params/ButtonItem.h"
#include "params/ItemBinding.h"
#include "params/ModelAction.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

class ButtonItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    std::vector<int32_t> calls;
    ModelAction::Operation op = [this](int32_t s) { calls.push_back(s); };
};

} // namespace

TEST_F(ButtonItemTest, ActionWithoutOperationDoesNothingAndTakesNoMutex)
{
    ModelAction action(&host, nullptr, "none");
    action.run(3);
    EXPECT_EQ(host.actionLocks, 0);
    EXPECT_EQ(host.parsetUpdates, 0);
}

TEST_F(ButtonItemTest, ActionRunsUnderTheMutexThenUpdatesTheParameterSet)
{
    ModelAction action(&host, [&](int32_t a) {
        calls.push_back(a);
        EXPECT_EQ(host.actionLocks - host.actionUnlocks, 1); // held while running
    });
    action.run(7);
    EXPECT_EQ(calls, (std::vector<int32_t>{7}));
    EXPECT_EQ(host.parsetUpdates, 1);
    EXPECT_EQ(host.actionLocks, 1);
    EXPECT_EQ(host.actionUnlocks, 1);
}

TEST_F(ButtonItemTest, ActionAfterMutexTimeOutRunsButReleasesNothing)
{
    host.actionTimesOut = true;
    ModelAction action(&host, op);
    testing::internal::CaptureStderr();
    action.run(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Did not wait for higher level action mutex");
    EXPECT_EQ(calls, (std::vector<int32_t>{1}));
    EXPECT_EQ(host.parsetUpdates, 1);
    EXPECT_EQ(host.actionUnlocks, 0);
}

TEST_F(ButtonItemTest, ActionTimesOutAgainstAMutexHeldElsewhere)
{
    // Another thread keeps the mutex; the action must not unlock it when it gives up.
    std::promise<void> held, done;
    std::thread holder([&] {
        host.actionMutex.lock();
        held.set_value();
        done.get_future().wait();
        host.actionMutex.unlock();
    });
    held.get_future().wait();
    ModelAction action(&host, op);
    testing::internal::CaptureStderr();
    action.run(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Did not wait for higher level action mutex");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(host.actionUnlocks, 0);
    done.set_value();
    holder.join();
}

// The plain form and the text form run alike, by the plain form's run, and an owner that keeps
// either by the plain form deletes it whole (the text form's text goes with it).
TEST_F(ButtonItemTest, BothFormsOfAnActionRunAlikeAndGoWholeByThePlainForm)
{
    const struct {
        const char* what;
        std::function<std::unique_ptr<PlainModelAction>(PlainModelAction::Operation)> make;
    } forms[] = {
        {"plain", [this](PlainModelAction::Operation o) { return std::make_unique<PlainModelAction>(&host, std::move(o)); }},
        {"text",
         [this](PlainModelAction::Operation o) {
             return std::make_unique<ModelAction>(&host, std::move(o), std::string(40, 'x') + " a text past any short buffer");
         }},
    };
    for (const auto& form : forms) {
        calls.clear();
        const int locks = host.actionLocks, unlocks = host.actionUnlocks, updates = host.parsetUpdates;
        std::unique_ptr<PlainModelAction> action = form.make(op);
        action->run(4);
        EXPECT_EQ(calls, (std::vector<int32_t> {4})) << form.what;
        EXPECT_EQ(host.actionLocks - locks, 1) << form.what;
        EXPECT_EQ(host.actionUnlocks - unlocks, 1) << form.what;
        EXPECT_EQ(host.parsetUpdates - updates, 1) << form.what;
        std::unique_ptr<PlainModelAction> none = form.make(nullptr);
        none->run(4);
        EXPECT_EQ(host.actionLocks - locks, 1) << form.what << ": no operation, no mutex";
        EXPECT_EQ(host.parsetUpdates - updates, 1) << form.what;
    }
}

// Every form of action is a Delegate: invoking it runs it with argument 0 by its own rule, so a
// button's action keeps its button's gate.
TEST_F(ButtonItemTest, AnActionIsADelegateThatRunsWithArgumentZero)
{
    ButtonItem enabled(&host, data.get(), 700, op, ItemLabels("Go|"));
    ButtonItem disabled(&host, data.get(), 701, op, ItemLabels("Stop|"));
    disabled.setEnabled(false);
    PlainModelAction plain(&host, op);
    ModelAction text(&host, op, "caption");
    const struct {
        const char* what;
        Delegate* delegate;
        std::vector<int32_t> calls;
    } cases[] = {
        {"plain", &plain, {0}},
        {"text", &text, {0}},
        {"button", &enabled.action(), {0}},
        {"disabled button", &disabled.action(), {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        EXPECT_TRUE(c.delegate->invoke(nullptr)) << c.what;
        EXPECT_EQ(calls, c.calls) << c.what;
    }
}

// The button is a settings item that holds its action: the controls keep the action, never the
// item, and running the held action runs the button's operation under the button's rule.
TEST_F(ButtonItemTest, TheButtonHoldsTheActionItsControlsRun)
{
    EXPECT_FALSE((std::is_base_of_v<PlainModelAction, ButtonItem>));
    EXPECT_TRUE((std::is_base_of_v<ModelAction, ButtonAction>));
    ButtonItem b(&host, data.get(), 700, op, ItemLabels("Go|"));
    PlainModelAction* held = &b.action();
    EXPECT_NE(dynamic_cast<ButtonAction*>(held), nullptr);
    held->run(4);
    EXPECT_EQ(calls, (std::vector<int32_t>{4}));
    EXPECT_EQ(held->model(), &host);
    b.setEnabled(false);
    held->run(5);
    EXPECT_EQ(calls, (std::vector<int32_t>{4})) << "the held action keeps the item's rule";
}

TEST_F(ButtonItemTest, CaptionIsTheLabelUpToItsBar)
{
    const struct {
        const char* label;
        const char* caption;
    } cases[] = {{"About|%s", "About"},
                 {"Restart sound cards|", "Restart sound cards"},
                 {"No bar", "No bar"},
                 // The label as the label text hands it out: its first 100 characters.
                 {"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
                  "0123456789|",
                  "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"}};
    for (const auto& c : cases) {
        ButtonItem b(&host, data.get(), 700, op, ItemLabels(c.label));
        EXPECT_EQ(b.action().text(), c.caption);
        EXPECT_EQ(b.widgetKind(), TYPE_BUTTON);
        EXPECT_EQ(b.valueClass(), 16);
    }
    ButtonItem none(&host, data.get(), 701, op, ItemLabels());
    EXPECT_EQ(none.action().text(), "");
}

// A loaded language gives the button's action the translated caption, which every button
// control shows; going back to no language gives the English one back.
TEST_F(ButtonItemTest, TheCaptionFollowsTheLanguage)
{
    ButtonItem b(&host, data.get(), 700, op, ItemLabels("Export language file Export.kpw|"));
    b.translateLabels({{"Export language file Export.kpw", "Taalbestand exporteren"}});
    EXPECT_EQ(b.action().text(), "Taalbestand exporteren");
    b.translateLabels({});
    EXPECT_EQ(b.action().text(), "Export language file Export.kpw");
}

// The GUI override's lock reaches a shown button through the change pass: the lock dims its
// control, the lift enables it again, and each marks every display slot's input state.
TEST_F(ButtonItemTest, TheOverrideLockDimsTheBoundButtonAndItsLiftEnablesIt)
{
    ButtonItem b(&host, data.get(), 700, op, ItemLabels("Go|"));
    FakeWidget widget;
    ItemBinding binding(&b, &widget);
    host.runChangePass();
    const struct {
        bool editable;
        bool enabled;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        widget.calls.clear();
        b.setOverrideEditable(c.editable);
        for (int slot : {1, 29, 30})
            EXPECT_TRUE(b.takeControlChanged(slot)) << c.editable << " slot " << slot;
        host.runChangePass();
        EXPECT_EQ(widget.count(c.enabled ? "enable" : "disable"), 1) << c.editable;
        EXPECT_EQ(widget.enabled, c.enabled) << c.editable;
    }
}

TEST_F(ButtonItemTest, FreshButtonIsEnabledEverywhereWithoutMarks)
{
    ButtonItem b(&host, data.get(), 700, op, ItemLabels("Go|"));
    for (int s = 0; s < 31; ++s) {
        EXPECT_TRUE(b.isHighlightedInSlot(s));
        EXPECT_FALSE(b.takeControlChanged(s));
    }
    b.setHighlighted(true);
    EXPECT_FALSE(b.takeControlChanged(30));
    b.setHighlighted(false);
    EXPECT_FALSE(b.takeControlChanged(0));
    EXPECT_TRUE(b.takeControlChanged(30));

    const struct {
        int slot;
        std::vector<int> marks;
    } cases[] = {{5, {5, 6, 30}}, {4, {3, 4, 30}}, {1, {0, 1, 2, 30}}};
    for (const auto& c : cases) {
        b.markControlChanged(c.slot);
        std::vector<int> marks;
        for (int s = 0; s < 31; ++s)
            if (b.takeControlChanged(s))
                marks.push_back(s);
        EXPECT_EQ(marks, c.marks);
    }
}

TEST_F(ButtonItemTest, PressesRunOnlyWhereTheButtonMayBeUsed)
{
    ButtonItem b(&host, data.get(), 700, op, ItemLabels("Go|"));
    int32_t view[31], active[31];
    for (int i = 0; i < 31; ++i) {
        view[i] = 4;
        active[i] = i == 3 ? 0 : 4;
    }
    b.applySlotFlags(0, 0, 4, view, active);
    b.action().run(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(host.actionLocks, 0);
    b.action().run(4);
    EXPECT_EQ(calls, (std::vector<int32_t>{4}));

    b.setOverrideEditable(false); // blocked by the GUI override
    b.action().run(4);
    EXPECT_EQ(calls.size(), 1u);
    b.setOverrideEditable(true);
    b.setEnabled(false);
    b.action().run(4);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ButtonItemTest, CommandsRunTheActionForTheOutcomeSlot)
{
    ButtonItem b(&host, data.get(), 700, op, ItemLabels("Go|"));
    ViewContext req, outcome;
    req.slot = 3;
    outcome.slot = 6;
    const int32_t words[] = {0, 1};
    EXPECT_EQ(b.handleCommand(req, words, 0, outcome), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(b.handleCommand(req, words, 1, outcome), 1);
    EXPECT_EQ(calls, (std::vector<int32_t>{6}));
}

TEST_F(ButtonItemTest, SwitchingOnRunsTheActionAndLeavesTheButtonShown)
{
    ButtonItem b(&host, data.get(), 10375, op, ItemLabels("About|%s"));
    ASSERT_TRUE(b.visible());
    b.trigger(true);
    EXPECT_EQ(calls, (std::vector<int32_t>{0}));
    EXPECT_EQ(host.actionLocks, 1);
    EXPECT_EQ(host.parsetUpdates, 1);
    EXPECT_TRUE(b.visible());
    b.trigger(false);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(b.visible());

    b.setEnabled(false);
    b.trigger(true);
    EXPECT_EQ(calls.size(), 1u);
}
