// NoticeItem, QuestionItem, WarningItem and their answers.

#include "params/EnumItem.h"
#include "params/ItemBinding.h"
#include "params/NoticeItem.h"
#include "params/QuestionItem.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WarningItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

class NoticeItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    std::unique_ptr<EnumItem> makeLinked()
    {
        return std::make_unique<EnumItem>(&host, data.get(), 12000, TYPE_ENUM, nullptr, false, 0, 10, 0,
                                          SettingsKey("Dont"), LabelPair("S"), LabelPair("N"), ItemLabels("Ask|%s"),
                                          false);
    }
};

} // namespace

TEST_F(NoticeItemTest, FloodGuardHoldsBackTheThirdOpening)
{
    WarningItem w(&host, data.get(), 14200, nullptr, "Title", "Message", 340, 136, false);
    EXPECT_EQ(w.widgetKind(), TYPE_WARNING);
    EXPECT_FALSE(w.visible());
    EXPECT_FALSE(w.shown());

    // open, close, open, close, open within 16 s: the fifth change (third opening) stays invisible.
    const bool steps[] = {true, false, true, false, true};
    for (bool on : steps) {
        w.trigger(on);
        host.now += 2;
    }
    EXPECT_TRUE(w.shown()); // shown follows every request
    EXPECT_FALSE(w.visible());
    EXPECT_EQ(w.blockedUntil(), 1000000 + 30);

    // Still blocked until 30 s after the window's start, also after the count was reset.
    host.now = 1000000 + 29;
    w.trigger(false);
    w.trigger(true);
    EXPECT_FALSE(w.visible());
    host.now = 1000000 + 30;
    w.trigger(false);
    w.trigger(true);
    EXPECT_TRUE(w.visible());
}

TEST_F(NoticeItemTest, SmallWarningsAndTheHelpBoxAreNeverHeldBack)
{
    WarningItem mini(&host, data.get(), 14201, nullptr, nullptr, "m", 0, 0, false);
    NoticeItem help(&host, data.get(), 14461, TYPE_QUESTION, nullptr, "Help", "", 0, 0);
    EXPECT_EQ(mini.widgetKind(), TYPE_WARNINGMINI);
    for (int i = 0; i < 10; ++i) {
        mini.trigger(true);
        mini.trigger(false);
        help.trigger(true);
        help.trigger(false);
    }
    mini.trigger(true);
    help.trigger(true);
    EXPECT_TRUE(mini.visible());
    EXPECT_TRUE(help.visible());
    EXPECT_EQ(mini.switchCount(), 0);
}

TEST_F(NoticeItemTest, UncountedCloseStartsNoWindowAndLateOpeningRestartsIt)
{
    WarningItem w(&host, data.get(), 14202, nullptr, "T", "M", 0, 0, false);
    w.trigger(false); // already closed: not counted
    EXPECT_EQ(w.switchCount(), 0);
    w.trigger(true);
    EXPECT_EQ(w.switchCount(), 1);
    EXPECT_EQ(w.switchWindowStart(), host.now);
    w.trigger(false);
    host.now += 17;
    w.trigger(true);
    EXPECT_EQ(w.switchCount(), 1);
    EXPECT_EQ(w.switchWindowStart(), host.now);
}

TEST_F(NoticeItemTest, ANoticeHandsItsLinkedSettingItsListAndHidesIt)
{
    // Every notice built with a linked setting gives the setting its option list and count, the
    // empty ones of a notice without choices included, marks the options for every display slot
    // and hides the setting.
    static const OptionEntry own[] = {{0, "0", "A", 0, true}, {1, "1", "B", 0, true}, {2, "2", "C", 0, true}};
    const struct {
        const char* what;
        std::function<std::unique_ptr<NoticeItem>(EnumItem*)> make;
    } cases[] = {
        {"warning without choices",
         [this](EnumItem* l) {
             return std::make_unique<WarningItem>(&host, data.get(), 14200, l, "T", "M", 0, 0, false);
         }},
        {"plain notice",
         [this](EnumItem* l) {
             return std::make_unique<NoticeItem>(&host, data.get(), 14202, TYPE_WARNING, l, "T", "M", 0, 0);
         }},
    };
    for (const auto& c : cases) {
        auto linked = makeLinked();
        linked->setOptions(own);
        linked->setOptionCount(3);
        linked->setVisible(true);
        linked->takeOptionsChanged(0);
        linked->takeOptionsChanged(29);
        auto notice = c.make(linked.get());
        EXPECT_TRUE(notice->options().empty()) << c.what;
        EXPECT_EQ(linked->options(), nullptr) << c.what;
        EXPECT_EQ(linked->optionCount(), 0) << c.what;
        EXPECT_TRUE(linked->takeOptionsChanged(0)) << c.what;
        EXPECT_TRUE(linked->takeOptionsChanged(29)) << c.what;
        EXPECT_EQ(linked->current(), 0) << c.what << ": the value survives the empty list";
        EXPECT_FALSE(linked->visible()) << c.what;
    }
}

TEST_F(NoticeItemTest, QuestionWithLinkedSettingOffersAlwaysAsk)
{
    auto linked = makeLinked();
    linked->setVisible(true);
    QuestionItem q(&host, data.get(), 14300, linked.get(), "Sure?", "Really?", 340, 136);
    ASSERT_EQ(linked->optionCount(), 1);
    EXPECT_EQ(linked->options()[0].value, 0);
    EXPECT_EQ(linked->options()[0].text, "Always ask");
    EXPECT_FALSE(linked->visible());
    EXPECT_EQ(linked->current(), 0);
    EXPECT_EQ(q.displayWidth(), 0);

    QuestionItem plain(&host, data.get(), 14301, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_TRUE(plain.options().empty());
}

TEST_F(NoticeItemTest, ValueAnswersAddDecimalChoicesAndFollowTheMovingList)
{
    auto linked = makeLinked();
    QuestionItem q(&host, data.get(), 14300, linked.get(), "T", "M", 0, 0);
    q.addAction("Ask", nullptr, 5);
    EXPECT_FALSE(linked->visible()) << "nothing to remember yet";
    q.addValueAction("A", "Always A", nullptr, -1);
    q.addValueAction("B", "Always B", nullptr, 12);
    q.addValueAction("C", "Always C", nullptr, 13);
    q.addAction("Cancel", nullptr, 2);
    ASSERT_EQ(q.options().size(), 4u);
    EXPECT_EQ(q.options()[1].label, "-1");
    EXPECT_EQ(q.options()[2].label, "12");
    EXPECT_EQ(linked->optionCount(), 4);
    EXPECT_EQ(linked->options(), q.options().data());
    EXPECT_TRUE(linked->visible()) << "a remembered answer brings the setting into view";
}

TEST_F(NoticeItemTest, RememberedAnswerIsGivenWithoutAsking)
{
    auto linked = makeLinked();
    QuestionItem q(&host, data.get(), 14300, linked.get(), "T", "M", 0, 0);
    std::vector<std::string> ran;
    q.addAction("Cancel", [&](int32_t) { ran.push_back("cancel"); }, 2);
    q.addAction("Close", [&](int32_t) { ran.push_back("close"); }, 3);
    q.addValueAction("Close, and don't ask again", "Always close", [&](int32_t a) {
        ran.push_back("close" + std::to_string(a));
    }, 7);

    q.trigger(true);
    EXPECT_TRUE(q.visible());
    q.answer(7); // closes, remembers, runs the operation
    EXPECT_FALSE(q.visible());
    EXPECT_EQ(ran, (std::vector<std::string>{"close0"}));
    EXPECT_TRUE(q.pendingFlag());

    q.sync(); // the answer goes into the linked setting
    EXPECT_EQ(linked->current(), 7);
    EXPECT_FALSE(q.pendingFlag());

    q.trigger(true); // answered at once, shown and visible untouched
    EXPECT_FALSE(q.visible());
    EXPECT_FALSE(q.shown());
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_EQ(host.parsetUpdates, 2);

    q.trigger(false); // switching off closes normally
    linked->setValue(0); // "Always ask"
    q.sync();
    EXPECT_EQ(q.pendingAction(), nullptr);
    q.trigger(true);
    EXPECT_TRUE(q.visible());
}

// Picking a remembering answer on a notice that is disabled closes it and runs the answer, but
// stores nothing: the notice's setting keeps its value and the notice asks again next time. An
// enabled notice keeps the answer. The same holds for a warning's "Close".
TEST_F(NoticeItemTest, OnlyAnEnabledNoticeRemembersTheAnswerPicked)
{
    for (bool enabled : {true, false}) {
        auto questionLink = makeLinked();
        QuestionItem q(&host, data.get(), 14310, questionLink.get(), "T", "M", 0, 0);
        int ran = 0;
        q.addValueAction("Close, and don't ask again", "Always close", [&](int32_t) { ++ran; }, 7);
        q.setEnabled(enabled);
        q.trigger(true);
        q.answer(7);
        EXPECT_FALSE(q.visible()) << enabled;
        EXPECT_EQ(q.pendingAction(), enabled ? q.answers().front().get() : nullptr) << enabled;
        q.sync();
        EXPECT_EQ(questionLink->current(), enabled ? 7 : 0) << enabled;
        q.trigger(true);
        EXPECT_EQ(q.visible(), !enabled) << "answered for good only when enabled";
        EXPECT_EQ(ran, enabled ? 2 : 1) << enabled;

        auto warningLink = makeLinked();
        WarningItem w(&host, data.get(), 14410, warningLink.get(), "T", "M", 0, 0, true);
        w.setEnabled(enabled);
        w.toggleRemember();
        w.trigger(true);
        w.closeAction().run(0);
        EXPECT_FALSE(w.visible()) << enabled;
        EXPECT_EQ(w.pendingAction(), enabled ? &w.closeAction() : nullptr) << enabled;
        w.sync();
        EXPECT_EQ(warningLink->current(), enabled ? 4 : 0) << enabled;
        w.trigger(true);
        EXPECT_EQ(w.visible(), !enabled) << enabled;
    }
}

TEST_F(NoticeItemTest, AnswerWithoutOperationOnlyCloses)
{
    QuestionItem q(&host, data.get(), 14300, nullptr, "T", "M", 0, 0);
    q.addAction("Nothing", nullptr, 5);
    q.trigger(true);
    q.answer(5);
    EXPECT_FALSE(q.visible());
    EXPECT_EQ(host.actionLocks, 0);
    EXPECT_EQ(host.parsetUpdates, 0);
}

TEST_F(NoticeItemTest, QuestionAnswerSelection)
{
    QuestionItem q(&host, data.get(), 14300, nullptr, "T", "M", 0, 0);
    q.addAction("A", nullptr, 3);
    q.addAction("B", nullptr, 3);
    const struct {
        int32_t value;
        bool found;
    } cases[] = {{3, true}, {0, false}, {-9999, false}, {8, false}};
    for (const auto& c : cases) {
        q.selectChoice(c.value, true);
        EXPECT_EQ(q.pendingAction(), c.found ? q.answers()[0].get() : nullptr) << c.value;
        EXPECT_TRUE(q.pendingFlag());
    }
}

TEST_F(NoticeItemTest, WarningChoicesAndCloseAction)
{
    // The flag is registered hidden, as its page does; the warning that hands it its choices
    // brings it into view.
    auto linked = makeLinked();
    linked->setVisible(false);
    WarningItem w(&host, data.get(), 14400, linked.get(), "T", "M", 0, 0, true);
    ASSERT_EQ(w.options().size(), 2u);
    EXPECT_EQ(w.options()[1].value, 4);
    EXPECT_EQ(w.options()[1].label, "1");
    EXPECT_EQ(w.options()[1].text, "Don't warn me again");
    EXPECT_EQ(linked->optionCount(), 2);
    EXPECT_EQ(linked->options(), w.options().data());
    EXPECT_TRUE(linked->visible()) << "the user takes back \"Don't warn me again\" on the flag's page";
    // A warning's level is 0; its display numbers stay the plain item's.
    EXPECT_EQ(w.level(), 0);
    EXPECT_EQ(w.displayWidth(), 100);
    EXPECT_EQ(w.displayHeight(), 50);
    EXPECT_EQ(w.closeAction().text(), "Close");
    EXPECT_EQ(w.closeAction().value(), 4);

    w.selectChoice(4, true);
    EXPECT_EQ(w.pendingAction(), &w.closeAction());
    w.selectChoice(2, false); // other values change nothing
    EXPECT_EQ(w.pendingAction(), &w.closeAction());
    EXPECT_TRUE(w.pendingFlag());
    w.selectChoice(0, false);
    EXPECT_EQ(w.pendingAction(), nullptr);

    // "Don't show again" then closing: the close remembers itself and the next sync stores 4.
    w.toggleRemember();
    EXPECT_TRUE(w.closeAction().applyValue());
    w.trigger(true);
    w.closeAction().run(0);
    EXPECT_FALSE(w.visible());
    w.sync();
    EXPECT_EQ(linked->current(), 4);
    w.trigger(true); // remembered: not shown again
    EXPECT_FALSE(w.visible());
    w.toggleRemember();
    EXPECT_FALSE(w.closeAction().applyValue());

    WarningItem noChoices(&host, data.get(), 14401, nullptr, "T", "M", 0, 0, false);
    EXPECT_TRUE(noChoices.options().empty());
    auto basic = WarningItem::makeBasic(&host, data.get(), 14402);
    EXPECT_EQ(basic->widgetKind(), TYPE_WARNINGMINI);
    EXPECT_FALSE(basic->translatable());
}

TEST_F(NoticeItemTest, TextsAndExports)
{
    WarningItem w(&host, data.get(), 14403, nullptr, "Title text", "abc", 0, 0, false);
    EXPECT_STREQ(w.labelText(3, 2), "Title text");
    std::vector<uint16_t> buf(32);
    StateWords out(buf.data(), buf.size());
    ViewContext ctx;
    ctx.slot = 3;
    w.exportState(ctx, ctx, out); // unchanged
    EXPECT_EQ(out.index(), 0);
    ctx.force = 1;
    w.exportState(ctx, ctx, out);
    // The message as the text side's label text, then as its value text.
    EXPECT_STREQ(w.labelValuePart(3), "abc");
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + out.index()),
              (std::vector<uint16_t>{3, 0x6162, 0x6300, 3, 0x6162, 0x6300}));
    // The forced export took the slot's mark: an unforced one writes nothing again.
    ctx.force = 0;
    StateWords again(buf.data(), buf.size());
    w.setText("xyz");
    w.exportState(ctx, ctx, again);
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + again.index()),
              (std::vector<uint16_t>{3, 0x7879, 0x7A00, 3, 0x7879, 0x7A00}));
    StateWords unchanged(buf.data(), buf.size());
    w.exportState(ctx, ctx, unchanged);
    EXPECT_EQ(unchanged.index(), 0);
    StateWords info(buf.data(), buf.size());
    w.exportValue(info);
    EXPECT_EQ(info.index(), 6);
    EXPECT_EQ(buf[1], 0);
    EXPECT_EQ(buf[4], 0xFFFF);
    EXPECT_EQ(buf[5], 0xFFFF);
}

TEST_F(NoticeItemTest, AnswersAfterActionMutexTimeOutRunButReleaseNothing)
{
    // Both roads of an answer: chosen in the popup, and given at once as the remembered answer.
    for (const bool remembered : {false, true}) {
        SCOPED_TRACE(remembered ? "remembered" : "chosen");
        FakeItemHost h;
        h.actionTimesOut = true;
        QuestionItem q(&h, data.get(), 14300, nullptr, "T", "M", 0, 0);
        int runs = 0;
        q.addValueAction("Yes, and don't ask again", "Always yes", [&](int32_t) { ++runs; }, 7);
        if (remembered)
            q.selectChoice(7, false);
        testing::internal::CaptureStderr();
        if (remembered)
            q.trigger(true);
        else
            q.answer(7);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Did not wait for higher level action mutex");
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(h.parsetUpdates, 1);
        EXPECT_EQ(h.actionUnlocks, 0);
        EXPECT_FALSE(q.visible());
    }
}

// Reads where the notice's fields lie in the item, in declaration order.
struct NoticeItemRecord {
    static std::vector<std::uintptr_t> addresses(const NoticeItem& n)
    {
        const auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
        return {at(&n.linkedItem_),   at(&n.title_),           at(&n.message_),
                at(&n.pendingFlag_),  at(&n.pendingAction_),   at(&n.options_),
                at(&n.width_),        at(&n.height_),          at(&n.switchCount_),
                at(&n.switchWindowStart_), at(&n.blockedUntil_)};
    }
};

TEST_F(NoticeItemTest, RecordKeepsTheNoticeFieldsInOrder)
{
    auto linked = makeLinked();
    QuestionItem q(&host, data.get(), 14300, linked.get(), "T", "M", 0, 0);
    const std::vector<std::uintptr_t> a = NoticeItemRecord::addresses(q);
    for (std::size_t i = 1; i < a.size(); ++i)
        EXPECT_LT(a[i - 1], a[i]) << "field " << i;
    EXPECT_FALSE(q.pendingFlag());
    EXPECT_EQ(q.pendingAction(), nullptr);
    EXPECT_EQ(q.switchCount(), 0);
    EXPECT_EQ(q.blockedUntil(), 0);
}
