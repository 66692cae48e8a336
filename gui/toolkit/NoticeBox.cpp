#include "gui/toolkit/NoticeBox.h"

#include "gui/host/Utf8.h"
#include "gui/toolkit/NoticePanel.h"
#include "params/ItemKinds.h"
#include "params/NoticeAction.h"
#include "params/NoticeItem.h"
#include "params/ShortLabel.h"
#include "settings/WindowTexts.h"

#include <utility>

namespace {

// The close cross of the header ("xmark").
constexpr int32_t kCloseFace = 17;
constexpr int32_t kCrossGlyph = 0xF00D;

// Glyph room the labels reserve up front: the title as many as its text has room for, the
// message half as many again (wrapping adds none, but a message set later may be longer).
int32_t titleReserve(const NoticeItem* notice)
{
    return notice != nullptr ? static_cast<int32_t>(notice->title().capacity()) : -1;
}

int32_t messageReserve(const NoticeItem* notice)
{
    return notice != nullptr ? static_cast<int32_t>((3 * notice->message().capacity() + 1) / 2) : -1;
}

std::string shortLabelOf(const NoticeItem* notice)
{
    return notice != nullptr ? shortLabel(notice) : std::string();
}

std::vector<int32_t> messageOf(const NoticeItem* notice)
{
    return notice != nullptr ? utf8ToCodePoints(notice->message()) : std::vector<int32_t> {};
}

// The variant's item test: a question box answers for questions, a warning box for both
// warning kinds.
KindItemBinding::KindTest itemTest(bool question)
{
    return question ? &isQuestionItem : &isWarningItem;
}

} // namespace

Size NoticeBox::MessageScroll::maximumSize() const
{
    Size m = ScrollPanel::maximumSize();
    const LayoutRegion* r = region();
    if (r != nullptr && r->sizeHintSet() && r->sizeHint().height > 0)
        m.height = std::max(minimumSize().height, std::min(m.height, r->sizeHint().height));
    return m;
}

NoticeBox::NoticeBox(const GuiContext& context, NoticeItem* notice, NoticePanel* panel, Variant variant)
    : BoxContainer(1), panel_(panel), body_(1),
      titleLabel_(context, 4, shortLabelOf(notice), LABEL_PLAIN, true, 0, titleReserve(notice)),
      closeIcon_(*context.regions, kCloseFace, kCrossGlyph, true),
      closeHoverDelegate_(&closeIcon_, &Widget::applyCursor), headerRow_(0),
      messageLabel_(context, 2, messageOf(notice), LABEL_WRAPPED, true, 0, messageReserve(notice)),
      messageScroll_(context, &messageLabel_, false),
      binding_(itemTest(variant == Variant::question), notice, this)
{
    dismissDelegate_.bind(this, &NoticeBox::onDismiss);
    closeClickDelegate_.bind(this, &NoticeBox::onCloseIconPressed);
    // The box starts hidden and out of its panel; showing it puts it in (see applyHidden).
    setHidden(true);
    if (panel_ != nullptr)
        panel_->bindNotice();

    messageLabel_.setStyle(context.style(kMessageStyle));
    titleLabel_.setStyle(context.style(kTitleStyle));
    titleLabel_.setSizePolicy(3, 3);
    closeIcon_.attachToRegion(context.region(kCloseIconRegion));
    closeIcon_.setStyle(context.style(kCloseIconStyle));
    closeIcon_.subscribeMessage(EVENT_POINTER_MOVE, &closeHoverDelegate_);
    closeIcon_.subscribeMessage(EVENT_LEFT_PRESS, &closeClickDelegate_);
    closeIcon_.setCursor(CURSOR_HAND);
    // The header spans the box: the title takes the room the cross leaves and stands in its
    // middle, the cross at the right end.
    headerRow_.setStyle(context.style(kHeaderStyle));
    headerRow_.setPacking(1);
    headerRow_.addChild(&titleLabel_);
    headerRow_.addChild(&closeIcon_);
    messageScroll_.attachToRegion(context.region(kMessageRegion));
    messageScroll_.applyLayout(context.region(kMessageRegion));
    body_.attachToRegion(context.region(kBodyRegion));
    body_.setStyle(context.style(kBodyStyle));
    body_.addChild(&messageScroll_);
    attachToRegion(context.region(kBoxRegion));
    setStyle(context.style(kBoxStyle) != nullptr ? context.style(kBoxStyle) : context.style(GuiContext::kPanelStyle));
    // Mend of a fault: with the default policies a notice given more height than it needs (a
    // panel taller than its notices) took all of it and stretched its answer buttons to fill
    // the room below the message. The box keeps the height of its parts.
    setSizePolicy(3, 0);
    addChild(&headerRow_);
    addChild(&body_);
    subscribeMessage(EVENT_ESCAPE, &dismissDelegate_);
    binding_.refresh();
}

NoticeBox::~NoticeBox()
{
    // Leaving the panel below changes the box's visibility, which it would tell its binding: the
    // box lets go of it first (the binding itself goes with the members).
    setBinding(nullptr);
    // Taking the box apart below re-measures it; without its panel it cannot rejoin it then.
    NoticePanel* panel = std::exchange(panel_, nullptr);
    if (panel != nullptr && parent() != nullptr)
        panel->removeChild(this);
    if (panel != nullptr)
        panel->unbindNotice();
    body_.removeChild(&messageScroll_);
    headerRow_.removeChild(&closeIcon_);
    headerRow_.removeChild(&titleLabel_);
    removeChild(&body_);
    removeChild(&headerRow_);
}

NoticeItem* NoticeBox::item() const
{
    return binding_.typedItem();
}

std::vector<ItemButton*> NoticeBox::answerButtons() const
{
    std::vector<ItemButton*> buttons;
    for (Widget* w : body_.children())
        if (auto* button = dynamic_cast<ItemButton*>(w))
            buttons.push_back(button);
    return buttons;
}

NoticeAction* NoticeBox::answer(size_t index) const
{
    return dynamic_cast<NoticeAction*>(answerButton(index).action());
}

bool NoticeBox::applyHidden(bool notify)
{
    const bool changed = BoxContainer::applyHidden(notify);
    // A shown notice sits in its panel below those shown before it; a hidden one leaves it. The
    // panel takes a notice only out of its own column, so one that a page placed elsewhere stays.
    if (panel_ != nullptr) {
        if (isHideRequested() && parent() != nullptr)
            panel_->removeChild(this);
        else if (!isHideRequested() && parent() == nullptr)
            panel_->addChild(this);
    }
    return changed;
}

bool NoticeBox::onCloseIconPressed(HostWindow* window)
{
    NoticeItem* notice = item();
    if (notice == nullptr || !closeIcon_.tryCapturePointer(window))
        return false;
    notice->trigger(false);
    return true;
}

bool NoticeBox::onDismiss()
{
    NoticeItem* notice = item();
    if (notice == nullptr)
        return false;
    notice->trigger(false);
    return true;
}

void NoticeBox::update()
{
    const NoticeItem* notice = item();
    if (notice == nullptr)
        return;
    // Kept beyond the plain texts for issue 93 (section 3: every text the window draws is in the
    // language export, and a language translates it): the title and message are shown in the
    // language in use, line by line (a line it does not give stays English).
    titleLabel_.setText(WindowTexts::shown(notice->title()));
    // Mend of a fault: a help text longer than a label takes through setText (8192 bytes) was
    // cut; the message is decoded here, whole, and set by its code points.
    messageLabel_.setCodePoints(utf8ToCodePoints(WindowTexts::shown(notice->message())));
}

bool NoticeBox::applyRegionWidth()
{
    const LayoutRegion* r = region();
    if (r == nullptr)
        return false;
    const Size fixed {3 * r->size().width, fixedSize().height};
    if (fixed == fixedSize())
        return false;
    setFixedSize(fixed);
    return true;
}

bool NoticeBox::onSizeChanged()
{
    return applyRegionWidth() || Widget::onSizeChanged();
}
