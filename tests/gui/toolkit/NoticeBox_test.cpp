// Question and warning notices: what their body holds (answers in order, the opt-out check box
// only where the warning offers it), and that the cross, Escape and the check box act on the
// item.

#include "ScreenFixture.h"

#include "gui/controls/CheckBoxControl.h"
#include "gui/controls/WarningPopup.h"
#include "gui/host/HostWindow.h"
#include "gui/host/PixelOps.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/MiniWarning.h"
#include "gui/toolkit/NoticeBox.h"
#include "gui/toolkit/NoticePanel.h"
#include "gui/toolkit/QuestionIndicator.h"
#include "gui/toolkit/ScreenReader.h"
#include "gui/toolkit/TypedItemBinding.h"
#include "gui/toolkit/WarningBinding.h"
#include "gui/toolkit/WarningIndicator.h"
#include "gui/toolkit/WidgetMakers.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/WidgetOptions.h"
#include "params/ItemKinds.h"
#include "params/QuestionItem.h"
#include "params/WarningItem.h"
#include "params/WidgetKind.h"

#include <functional>

namespace {

// A root that counts as shown, as the window's root does.
class ShownRoot : public PanelWidget {
public:
    ShownRoot() { effectivelyHidden_ = false; }
};

class NoticeBoxTest : public ScreenFixture {
protected:
    // The notices here are made without a screen, so they take the program's widget classes,
    // which hold the control module's opt-out box as they do in the program.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_NE(makers_.warningOptOut(), nullptr);
        WidgetMakers::process().setWarningOptOut(*makers_.warningOptOut());
    }
    void TearDown() override
    {
        WidgetMakers::process().setWarningOptOut(nullptr);
        ScreenFixture::TearDown();
    }
    template <class T>
    T* findItem(const std::function<bool(T&)>& wanted)
    {
        for (SettingsItem* item : model_->tree()->items())
            if (auto* t = dynamic_cast<T*>(item); t != nullptr && wanted(*t))
                return t;
        return nullptr;
    }
    GuiContext context() { return GuiContext {&regions_, &theme_, nullptr}; }
};

} // namespace

TEST_F(NoticeBoxTest, WarningBodyHoldsTheOptOutBoxOnlyWhenOffered)
{
    for (bool offered : {true, false}) {
        WarningItem* warning = findItem<WarningItem>([&](WarningItem& w) { return w.withChoices() == offered; });
        ASSERT_NE(warning, nullptr) << "the program has warnings " << (offered ? "with" : "without") << " choices";
        WarningIndicator box(context(), warning, nullptr);
        const auto& parts = box.children();
        ASSERT_EQ(parts.size(), 2u) << "a header and a body";
        EXPECT_EQ(parts.front()->children().back(), &box.closeIcon()) << "the cross ends the header";
        EXPECT_EQ(parts.back(), &box.body());
        const auto& body = box.body().children();
        ASSERT_EQ(body.size(), offered ? 3u : 2u);
        EXPECT_EQ(box.checkBox() != nullptr, offered);
        if (offered) {
            EXPECT_EQ(body[1], box.checkBox()) << "between the message and the Close button";
            EXPECT_EQ(box.checkBox()->style(), context().style(131));
            EXPECT_EQ(box.checkBox()->sizePolicyX(), 4);
            EXPECT_EQ(box.checkBox()->sizePolicyY(), 3);
        }
        ASSERT_EQ(box.answerCount(), 1u);
        EXPECT_EQ(box.answer(0), &warning->closeAction());
        EXPECT_EQ(body.back(), &box.answerButton(0)) << "the Close button ends the body";
        EXPECT_EQ(&box.answerButton(0), &box.closeButton());
        EXPECT_EQ(box.answerButton(0).style(), context().style(130));
    }
}

TEST_F(NoticeBoxTest, QuestionShowsItsAnswersInOrder)
{
    QuestionItem* question = findItem<QuestionItem>([](QuestionItem& q) { return q.answers().size() >= 2; });
    ASSERT_NE(question, nullptr);
    QuestionIndicator box(context(), question, nullptr);
    ASSERT_EQ(box.answerCount(), question->answers().size());
    // The buttons stack in the body under the message, one per answer.
    const auto& body = box.body().children();
    ASSERT_EQ(body.size(), 1 + box.answerCount());
    for (size_t i = 0; i < box.answerCount(); ++i) {
        EXPECT_EQ(box.answer(i), question->answers()[i].get());
        EXPECT_EQ(body[1 + i], &box.answerButton(i));
        EXPECT_EQ(box.answerButton(i).style(), context().style(130));
    }
}

TEST_F(NoticeBoxTest, CrossAndEscapeSwitchTheItemOffAndTheCheckBoxTogglesTheOptOut)
{
    WarningItem* warning = findItem<WarningItem>([](WarningItem& w) { return w.withChoices(); });
    ASSERT_NE(warning, nullptr);
    WarningIndicator box(context(), warning, nullptr);
    HostWindow window(nullptr);

    warning->trigger(true);
    ASSERT_TRUE(warning->shown());
    EXPECT_TRUE(box.onDismiss());
    EXPECT_FALSE(warning->shown()) << "Escape";

    warning->trigger(true);
    EXPECT_FALSE(box.onCloseIconPressed(&window)) << "the cross did not get the pointer";
    EXPECT_TRUE(warning->shown());
    ASSERT_TRUE(window.input().requestCapture(&box.closeIcon()));
    EXPECT_TRUE(box.onCloseIconPressed(&window));
    EXPECT_FALSE(warning->shown()) << "the cross";
    window.input().requestCapture(nullptr);

    // The opt-out check box of the notice acts on its warning (CheckBoxIsMadeAsACheckBox).
    ASSERT_NE(box.checkBox(), nullptr);
    // The indicator gives it the check-box glyphs: the empty square unticked, the ticked
    // square ticked, both of face 11.
    auto* optOut = dynamic_cast<WarningPopup*>(box.checkBox());
    ASSERT_NE(optOut, nullptr);
    IconSwitch& marks = optOut->iconSwitch();
    EXPECT_EQ(marks.iconB().codePoint(), 0xF0C8);
    EXPECT_EQ(marks.iconA().codePoint(), 0xF14A);
    EXPECT_EQ(marks.iconA().face(), context().font(11));
    EXPECT_EQ(marks.iconB().face(), context().font(11));
}

// The indicator hands the control module's maker the check-mark glyph record: face 11, not the
// icon alone, the ticked square, the empty square.
TEST_F(NoticeBoxTest, TheOptOutBoxIsMadeFromTheCheckMarkGlyphRecord)
{
    WarningItem* warning = findItem<WarningItem>([](WarningItem& w) { return w.withChoices(); });
    ASSERT_NE(warning, nullptr);
    const WidgetMaker make = *makers_.warningOptOut();
    WidgetOptions given;
    given.iconFace = -1;
    WidgetMakers::process().setWarningOptOut([&](const GuiContext& ctx, SettingsItem* item,
                                                 WidgetPlacement& placement, WidgetOptions& glyphs) {
        given = glyphs;
        return make(ctx, item, placement, glyphs);
    });
    WarningIndicator box(context(), warning, nullptr);
    ASSERT_NE(box.checkBox(), nullptr);
    EXPECT_EQ(given.iconFace, 11);
    EXPECT_EQ(given.hasIcon, 0);
    EXPECT_EQ(given.iconCode, 0xF14A);
    EXPECT_EQ(given.secondIconCode, 0xF0C8);
}

// The opt-out box is made as the check box of a setting: its square in the glyphs' looks, its
// caption in the look, font and region of a plain check box caption, the box in the check box
// region.
TEST_F(NoticeBoxTest, CheckBoxIsMadeAsACheckBox)
{
    WarningItem* warning = findItem<WarningItem>([](WarningItem& w) { return w.withChoices(); });
    ASSERT_NE(warning, nullptr);
    const GuiContext ctx = context();
    // Shown with its warning.
    warning->trigger(true);
    // The state icons come from the glyph record it is given: page 1 (ticked) the first glyph,
    // page 0 (unticked) the second, both of the record's face.
    WidgetOptions glyphs;
    glyphs.iconFace = 14;
    glyphs.hasIcon = 1;
    glyphs.iconCode = 0xF205;
    glyphs.secondIconCode = 0xF204;
    WarningPopup optOut(ctx, warning, WidgetPlacement {}, glyphs);
    EXPECT_EQ(optOut.region(), ctx.region(RegionId::controlSpaced));
    ASSERT_EQ(optOut.children().size(), 2u);
    EXPECT_EQ(optOut.children()[0], &optOut.iconSwitch());
    ASSERT_NE(optOut.caption(), nullptr);
    EXPECT_EQ(optOut.children()[1], optOut.caption());
    // A check box of the on/off setting's make: no icon-only look, bound to the warning, whose
    // warning query answers the warning itself.
    EXPECT_NE(dynamic_cast<CheckBoxControl*>(&optOut), nullptr);
    EXPECT_FALSE(optOut.iconOnly());
    EXPECT_EQ(optOut.binding().item(), warning);
    EXPECT_EQ(optOut.binding().warningItem(), warning);
    EXPECT_EQ(optOut.cursorShape(), CURSOR_HAND);
    EXPECT_EQ(optOut.iconSwitch().style(), nullptr);
    EXPECT_EQ(optOut.iconSwitch().iconA().codePoint(), 0xF205);
    EXPECT_EQ(optOut.iconSwitch().iconA().face(), ctx.font(14));
    EXPECT_EQ(optOut.iconSwitch().iconA().style(), ctx.style(58));
    EXPECT_EQ(optOut.iconSwitch().iconB().codePoint(), 0xF204);
    EXPECT_EQ(optOut.iconSwitch().iconB().face(), ctx.font(14));
    EXPECT_EQ(optOut.iconSwitch().iconB().style(), ctx.style(59));
    EXPECT_EQ(optOut.caption()->text(), "Don't show this warning again");
    EXPECT_EQ(optOut.caption()->face(), ctx.font(1));
    EXPECT_EQ(optOut.caption()->style(), ctx.style(26));
    EXPECT_EQ(optOut.caption()->region(), ctx.region(RegionId::controlInset));
    EXPECT_EQ(optOut.caption()->minimumCharacters(), 5);

    // It acts on a press inside it; the flipped choice comes back through the warning's update,
    // with the on look.
    HostWindow window(nullptr);
    ShownRoot root;
    root.addChild(&optOut);
    root.resize(Size {400, 60}, false);
    root.refreshCoveredAreas();
    const Rect area = optOut.outerRect();
    ASSERT_FALSE(area.empty());
    InputState::process().pointerPosition = Point {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    const bool before = warning->closeAction().applyValue();
    EXPECT_EQ(optOut.ticked(), before);
    ASSERT_TRUE(window.input().requestCapture(&optOut));
    EXPECT_TRUE(optOut.onPress(&window));
    EXPECT_NE(warning->closeAction().applyValue(), before);
    optOut.update();
    EXPECT_EQ(optOut.ticked(), !before);
    EXPECT_EQ(optOut.hasState(8), !before);
    EXPECT_EQ(optOut.caption()->hasState(8), !before);
    EXPECT_TRUE(optOut.onPress(&window));
    EXPECT_EQ(warning->closeAction().applyValue(), before);
    // Disabled, a press is taken and changes nothing; the box shows the arrow.
    optOut.setEnabled(false);
    EXPECT_EQ(optOut.cursorShape(), CURSOR_ARROW);
    EXPECT_TRUE(optOut.caption()->hasState(16));
    EXPECT_TRUE(optOut.onPress(&window));
    EXPECT_TRUE(optOut.onClick(&window));
    EXPECT_EQ(warning->closeAction().applyValue(), before);
    // Dimmed (its warning not enabled) it follows the on/off box's rules: the dimmed look on the
    // icons, and the arrow even while enabled.
    optOut.setDimmed(true, true);
    optOut.setEnabled(true);
    EXPECT_TRUE(optOut.iconSwitch().hasState(2));
    EXPECT_EQ(optOut.cursorShape(), CURSOR_ARROW);
    optOut.setDimmed(false, false);
    // Outside the box a press is not its own.
    optOut.setEnabled(true);
    InputState::process().pointerPosition = Point {area.right + 5, area.top};
    EXPECT_FALSE(optOut.onPress(&window));
    EXPECT_EQ(warning->closeAction().applyValue(), before);
    window.input().requestCapture(nullptr);
    InputState::process().pointerPosition = kNoPoint;
    root.removeChild(&optOut);
    warning->trigger(false);
}

TEST_F(NoticeBoxTest, PanelCountsItsBoundNoticesShownOrNotAndHasRoomForThemAll)
{
    QuestionItem* question = findItem<QuestionItem>([](QuestionItem&) { return true; });
    WarningItem* warning = findItem<WarningItem>([](WarningItem&) { return true; });
    ASSERT_NE(question, nullptr);
    ASSERT_NE(warning, nullptr);
    PanelWidget overlay;
    NoticePanel panel(context(), &overlay);
    EXPECT_EQ(panel.noticeCount(), 0);
    auto first = std::make_unique<QuestionIndicator>(context(), question, &panel);
    {
        WarningIndicator second(context(), warning, &panel);
        EXPECT_EQ(panel.noticeCount(), 2);
        EXPECT_GE(panel.notices().children().capacity(), 2u);
    }
    EXPECT_EQ(panel.noticeCount(), 1);
    first.reset();
    EXPECT_EQ(panel.noticeCount(), 0);
}

TEST_F(NoticeBoxTest, ShownNoticesStackInTheOrderShownAndHiddenOnesLeaveThePanel)
{
    std::vector<WarningItem*> warnings;
    for (SettingsItem* item : model_->tree()->items())
        if (auto* w = dynamic_cast<WarningItem*>(item); w != nullptr && warnings.size() < 2)
            warnings.push_back(w);
    ASSERT_EQ(warnings.size(), 2u);
    for (WarningItem* w : warnings)
        w->trigger(false);
    model_->processParameterChanges();
    PanelWidget overlay;
    NoticePanel panel(context(), &overlay);
    WarningIndicator first(context(), warnings[0], &panel);
    auto second = std::make_unique<WarningIndicator>(context(), warnings[1], &panel);
    const auto& shown = panel.notices().children();
    EXPECT_TRUE(shown.empty()) << "hidden notices are not in the panel";
    EXPECT_EQ(panel.noticeCount(), 2);

    // Shown second first: it stands above the one shown after it.
    warnings[1]->trigger(true);
    model_->processParameterChanges();
    warnings[0]->trigger(true);
    model_->processParameterChanges();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], second.get());
    EXPECT_EQ(shown[1], &first);

    // Switching one on again while it is shown adds nothing; switching one off takes only it out.
    warnings[1]->trigger(true);
    model_->processParameterChanges();
    EXPECT_EQ(shown.size(), 2u);
    warnings[1]->trigger(false);
    model_->processParameterChanges();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], &first);
    warnings[0]->trigger(false);
    model_->processParameterChanges();
    EXPECT_TRUE(shown.empty());

    // A box destroyed while shown leaves the panel for good.
    warnings[1]->trigger(true);
    model_->processParameterChanges();
    ASSERT_EQ(shown.size(), 1u);
    second.reset();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(panel.noticeCount(), 1);
}

// Hiding asks the panel to take the notice out whatever holds it; the panel takes it only out of
// its own column, so a notice placed in another container stays there. A hidden notice without
// a parent is not taken out.
TEST_F(NoticeBoxTest, AHiddenNoticeWithAParentAsksItsPanelToTakeItOut)
{
    class RecordingPanel : public NoticePanel {
    public:
        using NoticePanel::NoticePanel;
        bool removeChild(Widget* child) override
        {
            removed.push_back(child);
            return NoticePanel::removeChild(child);
        }
        std::vector<Widget*> removed;
    };
    WarningItem* warning = findItem<WarningItem>([](WarningItem&) { return true; });
    ASSERT_NE(warning, nullptr);
    warning->trigger(false);
    model_->processParameterChanges();
    PanelWidget overlay;
    RecordingPanel panel(context(), &overlay);
    BoxContainer column(1);
    WarningIndicator box(context(), warning, &panel);
    EXPECT_TRUE(panel.removed.empty()) << "hidden from the start, with no parent";

    warning->trigger(true);
    model_->processParameterChanges();
    ASSERT_EQ(box.parent(), &panel.notices());
    panel.notices().removeChild(&box);
    column.addChild(&box);
    warning->trigger(false);
    model_->processParameterChanges();
    ASSERT_TRUE(box.isHideRequested());
    EXPECT_EQ(panel.removed, (std::vector<Widget*> {&box}));
    EXPECT_EQ(box.parent(), &column);
    column.removeChild(&box);
}

TEST_F(NoticeBoxTest, BoxIsThreeTimesAsWideAsItsRegion)
{
    WarningItem* warning = findItem<WarningItem>([](WarningItem&) { return true; });
    ASSERT_NE(warning, nullptr);
    WarningIndicator box(context(), warning, nullptr);
    LayoutRegion region;
    box.attachToRegion(&region);
    const int32_t height = box.fixedSize().height;
    region.setSize(Size {120, LayoutRegion::kUnset});
    EXPECT_EQ(box.fixedSize().width, 360);
    EXPECT_EQ(box.fixedSize().height, height) << "the height stays as it was";
    region.setSize(Size {50, LayoutRegion::kUnset});
    EXPECT_EQ(box.fixedSize().width, 150);
    box.detachFromRegion();
}

TEST_F(NoticeBoxTest, BoxTakesThreeTimesAnEmptyRegionWidthToo)
{
    // A region not yet given a width still sets the box's width: three times nothing.
    WarningItem* warning = findItem<WarningItem>([](WarningItem&) { return true; });
    ASSERT_NE(warning, nullptr);
    WarningIndicator box(context(), warning, nullptr);
    LayoutRegion region;
    region.setSize(Size {40, 0});
    box.attachToRegion(&region);
    ASSERT_EQ(box.fixedSize().width, 120);
    const int32_t height = box.fixedSize().height;
    region.setSize(Size {0, 0});
    EXPECT_EQ(box.fixedSize().width, 0);
    EXPECT_EQ(box.fixedSize().height, height);
    box.detachFromRegion();
}

TEST_F(NoticeBoxTest, ADisabledNoticeGivesItsBoxNoInactiveLook)
{
    // The box draws only what its children and its style draw; the enabled state of its item
    // changes none of its states.
    constexpr uint32_t kInactiveLook = 2;
    QuestionItem* question = findItem<QuestionItem>([](QuestionItem&) { return true; });
    WarningItem* warning = findItem<WarningItem>([](WarningItem&) { return true; });
    ASSERT_NE(question, nullptr);
    ASSERT_NE(warning, nullptr);
    for (NoticeItem* notice : {static_cast<NoticeItem*>(question), static_cast<NoticeItem*>(warning)}) {
        notice->setEnabled(false);
        ASSERT_FALSE(notice->effectiveEnabled());
        std::unique_ptr<NoticeBox> box;
        if (notice == question)
            box = std::make_unique<QuestionIndicator>(context(), question, nullptr);
        else
            box = std::make_unique<WarningIndicator>(context(), warning, nullptr);
        EXPECT_FALSE(box->hasState(kInactiveLook)) << notice->id();
        box->childrenChanged();
        EXPECT_FALSE(box->hasState(kInactiveLook)) << notice->id();
        box.reset();
        notice->setEnabled(true);
    }
}

TEST_F(NoticeBoxTest, ScreenWithoutNoticesDrawsNoNoticeLayer)
{
    // The notice layers dim the page only while they hold a shown notice; a screen that binds
    // none (a test page: include lists that name no notice) shows its page as it is.
    auto screen = std::make_unique<Screen>(regions_, theme_, model_.get(), &makers_);
    ScreenReaderOptions options;
    options.warningListIsInclusive = true;
    options.questionListIsInclusive = true;
    ScreenReader(model_.get(), screen.get())
        .read(nlohmann::json::parse(ScreenLoader::builtInText(ScreenLoader::builtInName(ScreenLoader::kEdition))),
              options);
    drawFrame(*screen, Size {640, 400});
    EXPECT_TRUE(screen->noticePanel()->hidden());
    EXPECT_TRUE(screen->questionPanel()->hidden());
}

TEST_F(NoticeBoxTest, ShownNoticeDimsThePageBehindIt)
{
    // The notice layer is translucent: where no notice lies, the page shows through it dimmed.
    std::unique_ptr<Screen> screen = ScreenLoader(loaderSetup()).load();
    ASSERT_NE(screen, nullptr);
    NoticeItem* notice = nullptr;
    for (const auto& [item, widget] : screen->itemWidgets())
        if (auto* box = dynamic_cast<NoticeBox*>(widget); box != nullptr && notice == nullptr && box->item() != nullptr
                                                           && box->item()->widgetKind() == TYPE_WARNING)
            notice = box->item();
    ASSERT_NE(notice, nullptr);
    const Size size {640, 400};
    model_->processParameterChanges();
    drawFrame(*screen, size);
    ASSERT_TRUE(screen->noticePanel()->hidden());
    const std::vector<uint32_t> page(surface_.pixels(), surface_.pixels() + size.width * size.height);

    notice->trigger(true);
    model_->processParameterChanges();
    drawFrame(*screen, size);
    const NoticePanel& panel = *screen->noticePanel();
    ASSERT_FALSE(panel.hidden());
    ASSERT_LT(panel.fillColour() >> 24, 255u);
    for (const Point p : {Point {2, 2}, Point {5, 395}, Point {635, 395}, Point {320, 2}}) {
        const size_t at = static_cast<size_t>(p.y * size.width + p.x);
        uint32_t dimmed = page[at];
        fillRectBlend(&dimmed, 1, Rect {0, 1, 0, 1}, Rect {0, 1, 0, 1}, panel.fillColour());
        EXPECT_EQ(surface_.pixels()[at], dimmed) << p.x << "," << p.y;
    }
}

TEST_F(NoticeBoxTest, TheCloseCrossIsKeptSquare)
{
    WarningItem* warning = findItem<WarningItem>([](WarningItem&) { return true; });
    ASSERT_NE(warning, nullptr);
    WarningIndicator box(context(), warning, nullptr);
    IconWidget& cross = box.closeIcon();
    EXPECT_EQ(cross.codePoint(), 0xF00D);
    EXPECT_EQ(cross.face(), context().font(17));
    // However wide the room, the cross is as wide as it is high (one more when the parities of
    // its height and its glyph's width differ, so it stays centred): the width follows the
    // height the cross has when the next size is proposed.
    cross.resize(Size {80, 24}, false);
    ASSERT_EQ(cross.size().height, 24);
    cross.resize(Size {90, 30}, false);
    const int32_t width = cross.fixedSize().width;
    EXPECT_EQ(width, 24 + ((cross.drawableSize().width & 1) != 0 ? 1 : 0)) << width;
}

// A warning box answers for the warning kinds, the one-line kind too; a question box for
// questions.
TEST_F(NoticeBoxTest, EachBoxAnswersForItsOwnKinds)
{
    for (int32_t kind : {TYPE_WARNING, TYPE_WARNINGMINI}) {
        WarningItem* warning = findItem<WarningItem>([&](WarningItem& w) { return w.widgetKind() == kind; });
        ASSERT_NE(warning, nullptr) << kind;
        WarningIndicator box(context(), warning, nullptr);
        EXPECT_EQ(box.binding().item(), warning) << kind;
        EXPECT_EQ(box.item(), warning) << kind;
    }
    QuestionItem* question = findItem<QuestionItem>([](QuestionItem&) { return true; });
    ASSERT_NE(question, nullptr);
    QuestionIndicator box(context(), question, nullptr);
    EXPECT_EQ(box.binding().item(), question);
}

// A notice box's binding answers the notice behind its item under the same kind test as the item:
// a question's binding gives the question, and bound to a warning it gives neither.
TEST_F(NoticeBoxTest, TheBindingAnswersTheNoticeUnderItsKindTest)
{
    QuestionItem* question = findItem<QuestionItem>([](QuestionItem&) { return true; });
    WarningItem* warning = findItem<WarningItem>([](WarningItem&) { return true; });
    ASSERT_NE(question, nullptr);
    ASSERT_NE(warning, nullptr);
    PanelWidget owner;
    TypedItemBinding<NoticeItem> asked(&isQuestionItem, question, &owner);
    EXPECT_EQ(asked.typedItem(), static_cast<NoticeItem*>(question));
    TypedItemBinding<NoticeItem> other(&isQuestionItem, warning, &owner);
    EXPECT_EQ(other.item(), nullptr);
    EXPECT_EQ(other.typedItem(), nullptr);
}

// Each part of a box joins its own look and region: the box, the header, the title, the cross,
// the body, the message and its viewport, the buttons.
TEST_F(NoticeBoxTest, EachPartJoinsItsOwnLookAndRegion)
{
    const GuiContext ctx = context();
    WarningItem* warning = findItem<WarningItem>([](WarningItem& w) { return w.widgetKind() == TYPE_WARNING; });
    ASSERT_NE(warning, nullptr);
    WarningIndicator box(ctx, warning, nullptr);
    const struct {
        const char* part;
        const Widget* widget;
        int style;
        LayoutRegion* region;
    } parts[] = {
        {"box", &box, NoticeBox::kBoxStyle, ctx.region(RegionId::popupBody)},
        {"header", &box.headerRow(), NoticeBox::kHeaderStyle, nullptr},
        {"title", &box.titleLabel(), NoticeBox::kTitleStyle, nullptr},
        {"cross", &box.closeIcon(), NoticeBox::kCloseIconStyle, ctx.region(RegionId::messagePanel)},
        {"body", &box.body(), NoticeBox::kBodyStyle, ctx.region(RegionId::panelBox)},
        {"message", &box.messageLabel(), NoticeBox::kMessageStyle, nullptr},
        {"Close", &box.closeButton(), NoticeBox::kButtonStyle, ctx.region(RegionId::framedControl)},
    };
    for (const auto& p : parts) {
        EXPECT_EQ(p.widget->style(), ctx.style(p.style)) << p.part;
        if (p.region != nullptr) {
            EXPECT_EQ(p.widget->region(), p.region) << p.part;
        }
    }
    EXPECT_EQ(box.messageScroll().region(), ctx.region(RegionId::messageColumn));
}

// The answer buttons are labelled buttons of their answers: the answer's text as a caption that
// keeps its width, and a click runs the answer itself, which closes the notice.
TEST_F(NoticeBoxTest, AnswerButtonsAreLabelledButtonsThatRunTheirAnswers)
{
    QuestionItem* question = findItem<QuestionItem>([](QuestionItem& q) { return q.answers().size() >= 2; });
    ASSERT_NE(question, nullptr);
    QuestionIndicator box(context(), question, nullptr);
    ASSERT_EQ(box.answerCount(), question->answers().size());
    for (size_t i = 0; i < box.answerCount(); ++i) {
        ItemButton& button = box.answerButton(i);
        EXPECT_EQ(button.action(), question->answers()[i].get()) << i;
        EXPECT_EQ(button.click(), nullptr) << i;
        ASSERT_NE(button.caption(), nullptr) << i;
        EXPECT_EQ(button.caption()->text(), question->answers()[i]->text()) << i;
        EXPECT_EQ(button.caption()->sizePolicyX(), 3) << i;
        EXPECT_EQ(button.caption()->sizePolicyY(), 3) << i;
    }

    WarningItem* warning = findItem<WarningItem>([](WarningItem& w) { return w.widgetKind() == TYPE_WARNING; });
    ASSERT_NE(warning, nullptr);
    WarningIndicator notice(context(), warning, nullptr);
    EXPECT_EQ(notice.closeButton().action(), &warning->closeAction());
    // The close button is a part of the notice, not a widget of its own somewhere else.
    const auto* start = reinterpret_cast<const unsigned char*>(&notice);
    const auto* button = reinterpret_cast<const unsigned char*>(&notice.closeButton());
    EXPECT_TRUE(button >= start && button < start + sizeof notice) << "the close button is held by value";
    ASSERT_NE(notice.closeButton().caption(), nullptr);
    EXPECT_EQ(notice.closeButton().caption()->sizePolicyX(), 3);
    EXPECT_EQ(notice.closeButton().caption()->sizePolicyY(), 3);
    warning->trigger(true);
    ASSERT_TRUE(warning->shown());
    HostWindow window(nullptr);
    EXPECT_TRUE(notice.closeButton().onClick(&window));
    EXPECT_FALSE(warning->shown()) << "Close closes the warning";
}

// A notice given more height than it needs keeps the height of its parts: its answer buttons are
// not stretched to fill the room below the message.
TEST_F(NoticeBoxTest, ANoticeGivenMoreRoomKeepsItsOwnHeight)
{
    WarningItem* warning = findItem<WarningItem>([](WarningItem&) { return true; });
    QuestionItem* question = findItem<QuestionItem>([](QuestionItem& q) { return q.answers().size() >= 2; });
    ASSERT_NE(warning, nullptr);
    ASSERT_NE(question, nullptr);
    WarningIndicator warningBox(context(), warning, nullptr);
    QuestionIndicator questionBox(context(), question, nullptr);
    for (NoticeBox* box : {static_cast<NoticeBox*>(&warningBox), static_cast<NoticeBox*>(&questionBox)}) {
        box->item()->trigger(true);
        box->binding().refresh();
        ShownRoot root;
        root.addChild(box);
        root.resize(Size {1200, 900}, false);
        const Rect area = box->outerRect();
        EXPECT_LT(area.bottom - area.top, 900) << "the box is as tall as its parts";
        for (ItemButton* button : box->answerButtons()) {
            const Rect r = button->outerRect();
            EXPECT_LE(r.bottom - r.top, 2 * button->minimumSize().height) << "a button keeps its height";
        }
        root.removeChild(box);
        box->item()->trigger(false);
    }
}

// The opt-out check box of a warning notice and the one-line warning bind through one binding
// class, the warning binding, which answers the warning itself.
TEST_F(NoticeBoxTest, TheOptOutBoxBindsThroughTheBindingClassOfTheOneLineWarning)
{
    WarningItem* offering = findItem<WarningItem>([](WarningItem& w) { return w.withChoices(); });
    WarningItem* oneLine = findItem<WarningItem>([](WarningItem& w) { return w.widgetKind() == TYPE_WARNINGMINI; });
    ASSERT_NE(offering, nullptr);
    ASSERT_NE(oneLine, nullptr);
    WidgetOptions glyphs;
    glyphs.iconFace = 11;
    glyphs.iconCode = 0xF14A;
    glyphs.secondIconCode = 0xF0C8;
    WarningPopup optOut(context(), offering, WidgetPlacement {}, glyphs);
    MiniWarning line(context(), oneLine);
    const struct {
        const char* name;
        const Widget* widget;
        const WarningItem* warning;
    } cases[] = {
        {"the opt-out box", &optOut, offering},
        {"the one-line warning", &line, oneLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* binding = dynamic_cast<const WarningBinding*>(c.widget->binding());
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(binding->warningItem(), c.warning);
    }
}
