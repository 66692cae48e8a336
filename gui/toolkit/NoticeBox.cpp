#include "gui/toolkit/NoticeBox.h"

#include "gui/host/Utf8.h"
#include "gui/toolkit/NoticePanel.h"
#include "params/ItemBinding.h"
#include "params/NoticeAction.h"
#include "params/NoticeItem.h"
#include "params/QuestionItem.h"
#include "params/WarningItem.h"
#include "params/WidgetKind.h"

#include <utility>

namespace {

// The notices' look: a panel of its own above the dimmed screen.
constexpr int kNoticeStyle = 127;
// The close cross of the header ("xmark").
constexpr int32_t kCloseFace = 17;
constexpr int32_t kCrossGlyph = 0xF00D;

// The binding answers only for the kinds a notice box shows.
class NoticeBinding : public ItemBinding {
public:
    NoticeBinding(SettingsItem* item, BoundWidget* widget) : ItemBinding(item, widget) {}
    SettingsItem* item() const override
    {
        SettingsItem* it = boundItem();
        if (it == nullptr)
            return nullptr;
        const int kind = it->widgetKind();
        return kind == TYPE_QUESTION || kind == TYPE_WARNING ? it : nullptr;
    }
};

} // namespace

namespace {

// Glyph room the labels reserve up front: the title as many as its text has room for, the
// message half as many again (wrapping adds none, but a message set later may be longer).
int32_t titleReserve(const NoticeItem* item)
{
    return item != nullptr ? static_cast<int32_t>(item->title().capacity()) : -1;
}

int32_t messageReserve(const NoticeItem* item)
{
    return item != nullptr ? static_cast<int32_t>((3 * item->message().capacity() + 1) / 2) : -1;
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

NoticeBox::NoticeBox(const GuiContext& context, NoticeItem* item, NoticePanel* panel)
    : BoxContainer(1), context_(context), item_(item), panel_(panel), header_(0),
      title_(context, 4, std::vector<int32_t> {}, LABEL_PLAIN, true, 0, titleReserve(item)),
      closeIcon_(*context.regions, kCloseFace, kCrossGlyph, true), body_(1),
      message_(context, 2, std::vector<int32_t> {}, LABEL_WRAPPED, true, 0, messageReserve(item)),
      messageScroll_(context, &message_, false)
{
    attachToRegion(context.region(RegionId::popupBody));
    setStyle(context.style(kNoticeStyle) != nullptr ? context.style(kNoticeStyle)
                                                     : context.style(GuiContext::kPanelStyle));
    setPacking(0);
    setSizePolicy(3, 0);
    // The header spans the box: the title takes the room the cross leaves and stands in its
    // middle, the cross at the right end.
    header_.setStyle(context.style(GuiContext::kPlainStyle));
    header_.setPacking(1);
    header_.setSizePolicy(4, 0);
    title_.setStyle(context.style(GuiContext::kPanelTextStyle));
    title_.setSizePolicy(3, 3);
    closeIcon_.attachToRegion(context.region(RegionId::messagePanel));
    closeIcon_.setStyle(context.style(GuiContext::kPanelTextStyle));
    closeIcon_.setSizePolicy(2, 3);
    closeIcon_.setCursor(CURSOR_HAND);
    closePress_.bind(this, &NoticeBox::onCloseIconPressed);
    closeHover_.bind(this, &NoticeBox::onCloseHover);
    closeIcon_.subscribeMessage(EVENT_LEFT_PRESS, &closePress_);
    closeIcon_.subscribeMessage(EVENT_POINTER_MOVE, &closeHover_);
    dismiss_.bind(this, &NoticeBox::onDismiss);
    subscribeMessage(EVENT_ESCAPE, &dismiss_);
    header_.addChild(&title_);
    header_.addChild(&closeIcon_);
    message_.setStyle(context.style(GuiContext::kPanelTextStyle));
    message_.setSizePolicy(4, 0);
    messageScroll_.attachToRegion(context.region(RegionId::messageColumn));
    messageScroll_.applyLayout(context.region(RegionId::messageColumn));
    messageScroll_.setSizePolicy(4, 0);
    body_.attachToRegion(context.region(RegionId::panelBox));
    body_.setStyle(context.style(GuiContext::kPlainStyle));
    body_.setSizePolicy(4, 0);
    body_.addChild(&messageScroll_);
    addChild(&header_);
    addChild(&body_);
    if (auto* warning = dynamic_cast<WarningItem*>(item); warning != nullptr && warning->withChoices()) {
        optOut_ = std::make_unique<WarningOptOutBox>(context, warning);
        optOut_->setStyle(context.style(kOptOutStyle));
        optOut_->setSizePolicy(4, 3);
        body_.addChild(optOut_.get());
    }

    std::vector<NoticeAction*> actions;
    if (auto* question = dynamic_cast<QuestionItem*>(item)) {
        for (const auto& a : question->answers())
            actions.push_back(a.get());
    } else if (auto* warning = dynamic_cast<WarningItem*>(item)) {
        actions.push_back(&warning->closeAction());
    }
    for (NoticeAction* action : actions) {
        auto answer = std::make_unique<Answer>();
        answer->action = action;
        // The answer closes the notice (the next change pass hides this box) and does what it
        // says, such as asking the program to end.
        answer->click = std::make_unique<CallbackDelegate>([action](HostWindow*) {
            action->run(action->value());
            return true;
        });
        answer->button = std::make_unique<ItemButton>(context, answer->click.get());
        answer->button->setLook(context.style(kButtonStyle), context.style(GuiContext::kPanelTextStyle));
        answer->button->setCaption(action->text());
        // The buttons stack in the body under the message (and the check box), in answer order,
        // each as wide as the body so that its caption shows whole.
        answer->button->setSizePolicy(4, 3);
        body_.addChild(answer->button.get());
        answers_.push_back(std::move(answer));
    }
    update();
    applyRegionWidth();
    binding_ = std::make_unique<NoticeBinding>(item, this);
    // The box starts hidden and out of its panel; showing it puts it in (see applyHidden).
    setHidden(true);
    if (panel_ != nullptr)
        panel_->bindNotice();
    binding_->refresh();
}

NoticeBox::~NoticeBox()
{
    binding_.reset();
    // Taking the box apart below re-measures it; without its panel it cannot rejoin it then.
    NoticePanel* panel = std::exchange(panel_, nullptr);
    if (panel != nullptr && parent() != nullptr)
        panel->removeChild(this);
    if (panel != nullptr)
        panel->unbindNotice();
    for (auto& answer : answers_)
        body_.removeChild(answer->button.get());
    if (optOut_)
        body_.removeChild(optOut_.get());
    body_.removeChild(&messageScroll_);
    header_.removeChild(&closeIcon_);
    header_.removeChild(&title_);
    removeChild(&body_);
    removeChild(&header_);
}

bool NoticeBox::applyHidden(bool notify)
{
    const bool changed = BoxContainer::applyHidden(notify);
    // A shown notice sits in its panel below those shown before it; a hidden one leaves it.
    if (panel_ != nullptr) {
        if (isHideRequested() && parent() == &panel_->notices())
            panel_->removeChild(this);
        else if (!isHideRequested() && parent() == nullptr)
            panel_->addChild(this);
    }
    return changed;
}

bool NoticeBox::onCloseIconPressed(HostWindow* window)
{
    if (item_ == nullptr || !closeIcon_.tryCapturePointer(window))
        return false;
    item_->trigger(false);
    return true;
}

bool NoticeBox::onDismiss()
{
    if (item_ == nullptr)
        return false;
    item_->trigger(false);
    return true;
}

void NoticeBox::update()
{
    if (item_ == nullptr)
        return;
    title_.setText(item_->title());
    // Decoded here, whole: a help text may be longer than a label takes through setText.
    message_.setCodePoints(utf8ToCodePoints(item_->message()));
    if (optOut_)
        optOut_->showChoice();
}

void NoticeBox::childrenChanged()
{
    if (item_ != nullptr)
        setState(2, 0, !item_->effectiveEnabled());
}

bool NoticeBox::applyRegionWidth()
{
    const LayoutRegion* r = region();
    if (r == nullptr || r->size().width <= 0)
        return false;
    const Size fixed {3 * r->size().width, fixedSize().height};
    if (fixed == fixedSize())
        return false;
    setFixedSize(fixed);
    return true;
}

void NoticeBox::onSizeChanged()
{
    if (!applyRegionWidth())
        Widget::onSizeChanged();
}
