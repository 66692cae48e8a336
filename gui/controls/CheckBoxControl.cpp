#include "gui/controls/CheckBoxControl.h"

#include "gui/toolkit/CaptionFont.h"
#include "gui/host/HostWindow.h"
#include "gui/host/Utf8.h"
#include "gui/toolkit/HintLabel.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/WidgetOptions.h"
#include "params/BoundWidget.h"
#include "params/ParamIds.h"
#include "params/PopupButtonItem.h"
#include "params/ShortLabel.h"
#include "params/WarningItem.h"
#include "settings/ProcessingPagePasses.h"

namespace {

// Looks of the control (screen numbering).
constexpr int kPlainIconStyle = 54;
constexpr int kPlainOnStyle = 56;
constexpr int kOnStyle = 58;
constexpr int kPlainOffStyle = 59;
constexpr int kOffStyle = 60;
constexpr int kPlainControlStyle = 22;
constexpr int kControlStyle = 24;
constexpr int kBarCaptionStyle = 31;
constexpr int kCaptionStyle = 26;
constexpr int kBypassControlStyle = 61;
constexpr int kBypassCaptionStyle = 62;
constexpr int kBypassOnStyle = 63;

// The flags of the look: a glyph record given (render as icon) makes the box icon-only and plain
// only when it also hides its caption at style code 0; otherwise the hide-caption flag makes it
// icon-only and style code 0 plain.
bool iconOnlyLook(const WidgetPlacement& placement, const WidgetOptions& options)
{
    return options.hasIcon != 0 || placement.compact != 0;
}

bool plainLook(const WidgetPlacement& placement, const WidgetOptions& options)
{
    return options.hasIcon != 0 ? placement.compact != 0 && placement.style == 0 : placement.style == 0;
}

} // namespace

// Follows the partner item's shown state for the caption; takes nothing else of the item.
class CheckBoxControl::PartnerWatch : public BoundWidget {
public:
    PartnerWatch(CheckBoxControl& owner, SettingsItem* partner) : owner_(owner), binding_(partner, this)
    {
        binding_.refresh();
    }
    void setHidden(bool hidden) override { owner_.partnerHidden(hidden); }
    void setEnabled(bool enabled) override { (void)enabled; }

private:
    CheckBoxControl& owner_;
    ItemBinding binding_;
};

CheckBoxControl::CheckBoxControl(const GuiContext& context, SettingsItem* item, const WidgetPlacement& placement,
                                 const WidgetOptions& options)
    : ClickArea(context, 0), plain_(plainLook(placement, options)), iconOnly_(iconOnlyLook(placement, options)),
      // Page 0 is the off glyph, page 1 the on glyph.
      iconSwitch_(IconSwitch::fromGlyphSet(*context.regions, options, iconOnly_)),
      binding_(std::in_place_type<BoolItemBinding>, item, this, placement.pairedItem)
{
    const int32_t styleCode = placement.style;
    if (plain_) {
        iconSwitch_.setStyle(context.style(kPlainIconStyle));
        iconSwitch_.attachToRegion(context.region(RegionId::framedCell));
    }
    iconSwitch_.iconA().setStyle(context.style(plain_ ? kPlainOnStyle : kOnStyle));
    iconSwitch_.iconB().setStyle(context.style(plain_ ? kPlainOffStyle : kOffStyle));
    addChild(&iconSwitch_);

    if (!iconOnly_ || (styleCode >= 2 && styleCode <= 4))
        setStyle(context.style(plain_ ? kPlainControlStyle : kControlStyle));
    if (iconOnly_) {
        setSizePolicy(3, 4);
        // Kept beyond the icon-only look, which has no caption, for issue 62 ("the check box
        // shows its caption before it is ticked"). Mend of a fault: the check box of a group
        // whose caption the widget beside it carries stood as a bare square with no name while
        // that widget was hidden (its switch off); such a box has a caption, shown only then.
        if (options.hasIcon == 0 && placement.captionPartner != nullptr) {
            makeCaption(item, styleCode);
            partner_ = std::make_unique<PartnerWatch>(*this, placement.captionPartner);
        }
    } else {
        makeCaption(item, styleCode);
        if (styleCode == 2) {
            attachToRegion(context.region(RegionId::textButton));
            if (item->id() == PARAM_Bypass) {
                setStyle(context.style(kBypassControlStyle));
                caption_->setStyle(context.style(kBypassCaptionStyle));
                iconSwitch_.iconA().setStyle(context.style(kBypassOnStyle));
            }
        } else {
            attachToRegion(context.region(plain_ ? RegionId::controlSpacedPlus : RegionId::labelCell));
        }
    }
    if (context.screen != nullptr)
        context.screen->attachHelp(itemBinding(), this);
    itemBinding().refresh();
}

CheckBoxControl::CheckBoxControl(const GuiContext& context, WarningItem* warning, const WidgetOptions& glyphs)
    : ClickArea(context, 0), iconSwitch_(IconSwitch::fromGlyphSet(*context.regions, glyphs, false)),
      binding_(std::in_place_type<WarningBinding>, warning, this)
{
}

ItemBinding& CheckBoxControl::itemBinding()
{
    return std::visit([](auto& binding) -> ItemBinding& { return binding; }, binding_);
}

CheckBoxControl::~CheckBoxControl()
{
    if (HintLabel* hint = context_.screen != nullptr ? context_.screen->hintLabel() : nullptr;
        hint != nullptr && hint->owner() == this) {
        hint->setOwner(nullptr);
        hint->forceHide();
    }
    partner_.reset();
    // The binding and the icon switch go after this body, in that order, then the click area.
    removeAllChildren();
}

void CheckBoxControl::makeCaption(SettingsItem* item, int32_t styleCode)
{
    caption_ = std::make_unique<TextLabel>(context_, captionFontForStyleCode(styleCode),
                                           utf8ToCodePoints(shortLabel(item)), LABEL_ELIDED, true,
                                           captionMinimumCharacters(styleCode), -1);
    caption_->setStyle(context_.style(styleCode >= 2 && styleCode <= 4 ? kBarCaptionStyle : kCaptionStyle));
    caption_->setSizePolicy(4, 3);
    if (styleCode == 0)
        caption_->attachToRegion(context_.region(RegionId::controlInset));
    addChild(caption_.get());
}

void CheckBoxControl::partnerHidden(bool hidden)
{
    if (caption_)
        caption_->setForcedShown(hidden);
}

bool CheckBoxControl::shownValue() const
{
    const auto* binding = std::get_if<BoolItemBinding>(&binding_);
    return binding != nullptr && binding->shownValue();
}

void CheckBoxControl::update()
{
    showTicked(shownValue());
}

void CheckBoxControl::showTicked(bool ticked)
{
    iconSwitch_.setCurrentIndex(ticked ? 1 : 0);
    iconSwitch_.setState(8, 0, ticked);
    if (caption_)
        caption_->setState(8, 0, ticked);
    setState(8, 0, ticked);
}

bool CheckBoxControl::onClick(HostWindow* window)
{
    (void)window;
    // Mend of a fault (issue 69, item 1: "A control drawn disabled takes no click, no key and no
    // wheel"): a dimmed box switched when clicked, changing the sound on air while it looked
    // off. A dimmed box swallows the click, where an enabled box would switch whatever its look.
    if (!takesInput())
        return true;
    if (auto* value = dynamic_cast<BoolValueItem*>(itemBinding().item())) {
        // Mend of a fault (issue 62, "Clicking ... does nothing and says nothing: say why"; the
        // reason said on the message line too, issue 93): the post amplifier's limit switched on
        // while it stands above 0 dB was set back off by the page's rule on the next pass, so
        // the tick flashed and vanished with no word. A switch-on the rule would undo is not
        // made, and the box says why.
        const std::string refusal = value->current() ? std::string() : switchOnRefusal(*value);
        if (!refusal.empty())
            showHint(refusal);
        else
            value->activate(value->current() ? 0 : 1);
    }
    return true;
}

std::string CheckBoxControl::switchOnRefusal(SettingsItem& item)
{
    if (item.id() == PARAM_PostAmpLimit && item.model() != nullptr)
        return ProcessingPagePasses::limitRefusal(*item.model());
    return {};
}

void CheckBoxControl::showHint(const std::string& text)
{
    if (context_.screen != nullptr)
        context_.screen->showRefusal(*this, text);
}

void CheckBoxControl::setEnabled(bool enabled)
{
    enabled_ = enabled;
    iconSwitch_.setState(16, 0, !enabled_);
    if (caption_)
        caption_->setState(16, 0, !enabled_);
    setCursor(takesInput() ? CURSOR_HAND : CURSOR_ARROW);
    // Mend of a fault (issue 69, item 1, as in onClick): a dimmed box showed the hand and the
    // hover look, inviting a click on a switch that looks off and must not change the sound. A
    // control that takes no input (disabled or dimmed) shows neither; an enabled box that is
    // not dimmed has the hand.
    if (!takesInput()) {
        setState(1, 0, false);
        if (caption_)
            caption_->setState(1, 0, false);
        iconSwitch_.setState(1, 0, false);
    }
}

void CheckBoxControl::setDimmed(bool controlDimmed, bool captionDimmed)
{
    ClickArea::setDimmed(controlDimmed, captionDimmed);
    iconSwitch_.setState(2, 0, dimmed_);
}

void CheckBoxControl::childrenChanged()
{
    ItemBinding& binding = itemBinding();
    SettingsItem* item = binding.boundItem();
    // A box bound to nothing (a warning's box made without its warning) keeps its look.
    if (item == nullptr)
        return;
    SettingsItem* second = binding.secondItem() != nullptr ? binding.secondItem() : item;
    setDimmed(!item->effectiveEnabled(), !second->effectiveEnabled());
}

void CheckBoxControl::updateHoverState(HostWindow* window)
{
    Widget::updateHoverState(window);
    // Mend of a fault (issue 69, item 1, as in onClick): the hover look on a dimmed box invited
    // a click that is swallowed; it shows on a box that takes input only.
    const bool hover = takesInput() && pointerOver_;
    setState(1, 0, hover);
    if (caption_)
        caption_->setState(1, 0, hover);
    if (iconOnly_)
        iconSwitch_.setState(1, 0, hover);
}

bool CheckBoxControl::applyCursor(HostWindow* window)
{
    // An icon-only control shows the hand over its icon alone.
    if (iconOnly_ && !iconSwitch_.isPointerInside())
        return false;
    return Widget::applyCursor(window);
}
