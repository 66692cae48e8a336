#include "gui/controls/SliderControl.h"

#include "gui/controls/FloatDbItemBinding.h"
#include "gui/controls/FloatInvDispItemBinding.h"
#include "gui/controls/FloatItemBinding.h"
#include "gui/controls/FloatRevItemBinding.h"
#include "gui/controls/IntItemBinding.h"
#include "gui/controls/TiltItemBinding.h"

#include "gui/host/HostWindow.h"
#include "gui/host/Utf8.h"
#include "gui/toolkit/LastLoadedLegend.h"
#include "gui/toolkit/NumericKeypad.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/TooltipPopup.h"
#include "params/ItemHost.h"
#include "params/ItemKinds.h"
#include "params/ItemTextInterface.h"
#include "params/ItemValueScale.h"
#include "params/ShortLabel.h"
#include "params/ValueItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

SliderControl* SliderControl::s_editing = nullptr;

namespace {

// Looks (screen numbering: the theme's record plus 3; 0 is the plain container).
constexpr int32_t kPlainStyle = 0;
constexpr int32_t kCancelStyle = 4;
constexpr int32_t kConfirmStyle = 5;
constexpr int32_t kValueTextStyle = 37;
constexpr int32_t kTrackStyle = 90;
constexpr int32_t kMarkerStyle = 106;

// Context-menu entries.
constexpr int32_t kTypeAValue = 0;
constexpr int32_t kResetToLastLoaded = 3;
constexpr int32_t kResetToFactory = 4;

constexpr uint8_t kMarkerRestAlpha = 127;

int32_t characterCount(const std::string& utf8)
{
    return static_cast<int32_t>(utf8ToCodePoints(utf8).size());
}

} // namespace

SliderControl::SliderControl(const GuiContext& context, KindBindingMaker makeBinding, SettingsItem* item,
                             bool showLabel, SettingsItem* secondItem)
    : context_(context), item_(item), text_(dynamic_cast<ItemTextInterface*>(item)),
      value_(dynamic_cast<ItemValueScale*>(item)),
      legend_(context.screen != nullptr ? context.screen->lastLoadedLegend() : nullptr), track_(context, 0, value_, this),
      stepDownDelegate_(&track_, &SliderTrack::stepDown), stepUpDelegate_(&track_, &SliderTrack::stepUp),
      stepDown_(context, 13, 0xF068, nullptr, std::string(), &stepDownDelegate_, false, 1),
      stepUp_(context, 13, 0x2B, nullptr, std::string(), &stepUpDelegate_, false, 1), sliderView_(0),
      hasLastLoaded_(item->offersLastLoadedReset()), hasFactory_(item->offersFactoryReset()),
      valueText_(context, 2, std::vector<int32_t> {}, LABEL_PLAIN, true, -1, 100), textBox_(0),
      entry_(context, text_, true),
      confirm_(context, 13, 0xF00C, nullptr, std::string(), entry_.commitDelegate(), false, 1),
      cancel_(context, 13, 0xF00D, nullptr, std::string(), entry_.cancelDelegate(), false, 1), editView_(0)
{
    resetFactoryDelegate_.bind(this, &SliderControl::resetToFactory);
    resetLoadedDelegate_.bind(this, &SliderControl::resetToLastLoaded);
    markerPressDelegate_.bind(this, &SliderControl::onMarkerPress);
    markerHoverDelegate_.bind(this, &SliderControl::onMarkerHover);
    typeDelegate_.bind(this, &SliderControl::beginTyping);

    attachToRegion(context.region(RegionId::sliderTrack));
    track_.attachToRegion(context.region(RegionId::sliderKnob));
    track_.setStyle(context.style(kTrackStyle));
    entry_.setOwnerEditField(this);
    entry_.setHintOwner(this);
    trackHolder_.addChild(&track_, true);

    if (showLabel) {
        const std::string caption = shortLabel(item);
        label_ = std::make_unique<OverlayLabel>(context, 2, utf8ToCodePoints(caption), LABEL_ELIDED, true,
                                             std::min(characterCount(caption), 5), -1);
        label_->setStyle(context.style(kValueTextStyle));
        label_->setPointerTransparent(true);
        label_->setSizePolicy(4, 3);
        textBox_.addChild(label_.get());
    }

    // The value context menu of the screen root: the resets with the values they restore, and
    // the marker.
    Screen* menu = context.screen;
    const int32_t level = text_ != nullptr ? text_->maxTextLength() : 0;
    // A slider that takes no input (drawn dimmed, disabled or locked by the GUI override file)
    // offers none of the entries that set its value: a reset from the menu of a control that
    // looks switched off would change the sound on air behind the engineer's back (the mend of
    // issue 69 item 1, a dimmed control that still acted, kept over registering them always).
    const auto takesInput = [this] { return track_.takesKeyInput(); };
    if (hasFactory_) {
        factoryDefaultText_ = [this] { return storedValueText(1); };
        textPanel_.attachTooltip(menu, kResetToFactory, &resetFactoryDelegate_, takesInput, factoryDefaultText_,
                                 level);
    }
    if (hasLastLoaded_) {
        lastLoadedText_ = [this] { return storedValueText(2); };
        textPanel_.attachTooltip(menu, kResetToLastLoaded, &resetLoadedDelegate_, takesInput, lastLoadedText_,
                                 level);
        marker_ = std::make_unique<IconWidget>(*context.regions, 13, 0xF0D8);
        marker_->setStyle(context.style(kMarkerStyle));
        setMarkerAlpha(kMarkerRestAlpha);
        marker_->setSizePolicy(0, 0);
        trackHolder_.addChild(marker_.get());
        marker_->subscribeMessage(EVENT_LEFT_PRESS, &markerPressDelegate_);
        marker_->subscribeMessage(EVENT_POINTER_MOVE, &markerHoverDelegate_);
        marker_->setCursor(CURSOR_HAND);
    }

    valueText_.setStyle(context.style(kValueTextStyle));
    valueText_.setPointerTransparent(true);
    valueText_.setSizePolicy(2, 3);
    textBox_.attachToRegion(context.region(RegionId::sliderRow));
    textBox_.setStyle(context.style(kPlainStyle));
    textBox_.setPointerTransparent(true);
    textBox_.setPacking(1);
    textBox_.addChild(&valueText_);
    textPanel_.addChild(&trackHolder_);
    textPanel_.addChild(&textBox_, true);

    stepDown_.attachToRegion(context.region(RegionId::innerCell));
    stepUp_.attachToRegion(context.region(RegionId::innerCell));
    sliderView_.addChild(&textPanel_);
    sliderView_.addChild(&stepDown_);
    sliderView_.addChild(&stepUp_);
    sliderView_.setPacking(1);
    addChild(&sliderView_);

    confirm_.attachToRegion(context.region(RegionId::innerCell));
    confirm_.setStyle(context.style(kConfirmStyle));
    cancel_.attachToRegion(context.region(RegionId::innerCell));
    cancel_.setStyle(context.style(kCancelStyle));
    editView_.setPacking(1);
    editView_.addChild(&entry_);
    editView_.addChild(&confirm_);
    editView_.addChild(&cancel_);
    addChild(&editView_);

    // The instance's own binding, which answers item() and valueItem() only for the instance's
    // kinds (null for any other). It is held through a pointer: one body serves the six
    // instances, and it binds and refreshes the binding as its last steps, before an instance's
    // own members would be built. Owner and lifetime are those of a member.
    binding_ = makeBinding(item, this, secondItem);
    textPanel_.attachTooltip(menu, kTypeAValue, &typeDelegate_, takesInput, nullptr, 0);
    subscribeMessage(EVENT_RIGHT_PRESS, track_.fineModeDelegate());
    if (context.screen != nullptr)
        context.screen->attachHelp(*binding_, &textPanel_);
    binding_->refresh();
}

SliderControl::~SliderControl()
{
    if (s_editing == this)
        s_editing = nullptr;
    if (legend_ != nullptr && legend_->currentControl == this) {
        legend_->label().forceHide();
        legend_->currentControl = nullptr;
    }
    // The label and the marker go first, while the binding they may still tell about the
    // visibility they leave behind lives; then the binding, then the members.
    label_.reset();
    marker_.reset();
    binding_.reset();
    // The parts that leave below re-evaluate the slider's visibility, which tells the binding.
    setBinding(nullptr);
    entry_.setOwnerEditField(nullptr);
    // The parts leave their boxes while every box still lives.
    editView_.removeAllChildren();
    sliderView_.removeAllChildren();
    textPanel_.removeAllChildren();
    textBox_.removeAllChildren();
    trackHolder_.removeAllChildren();
    removeAllChildren();
}

SliderControl* SliderControl::editingSlider()
{
    return s_editing;
}

std::string SliderControl::storedValueText(int32_t kind) const
{
    // The value text of a stored value is the typed value item's label with that value in it
    // (labelWithValue): the values are floats or 64-bit integers by the item's type, so the text
    // comes from the typed item rather than one settings-item call with a flag for the type.
    char* text = nullptr;
    if (auto* f = dynamic_cast<ValueItem<float>*>(item_))
        text = f->labelWithValue(0, 0, f->valueByKind(kind));
    else if (auto* i = dynamic_cast<ValueItem<long long>*>(item_))
        text = i->labelWithValue(0, 0, i->valueByKind(kind));
    if (text == nullptr)
        return {};
    const char* bar = std::strchr(text, '|');
    return bar != nullptr ? std::string(bar + 1) : std::string(text);
}

// --- Editing ---

bool SliderControl::beginTyping(HostWindow* window)
{
    // A dimmed or locked slider takes no typed value either and answers 0 here, not 1: the
    // control looks off, so what is typed must not reach the sound (issue 69 item 1).
    if (!track_.takesKeyInput())
        return false;
    if (s_editing != nullptr && s_editing != this) {
        SliderControl* other = s_editing;
        other->entry_.leaveEditMode();
        s_editing = nullptr;
        other->leaveEditMode();
    }
    s_editing = this;
    // With an on-screen keypad in place its keys confirm and cancel.
    const bool keypadPlaced = entry_.hasHelperContent();
    confirm_.setForcedShown(!keypadPlaced);
    cancel_.setForcedShown(!keypadPlaced);
    switching_ = true;
    setCurrent(&editView_);
    switching_ = false;
    if (window != nullptr)
        window->requestCapture(&entry_);
    entry_.beginEdit(window);
    return true;
}

void SliderControl::leaveEditMode()
{
    // An entry may tell its field to leave after another field has entered edit mode (the
    // entry loses its focus to that field's press): clearing the pointer then would lose the
    // field that is in edit mode now, and the next field to enter would not close it.
    if (s_editing == this)
        s_editing = nullptr;
    if (switching_)
        return;
    switching_ = true;
    setCurrent(&sliderView_);
    switching_ = false;
}

bool SliderControl::pointerOnEditButtons() const
{
    // Hidden buttons (an on-screen keypad confirms and cancels then) keep their last place: the
    // pointer there is not on them.
    const auto on = [](const DelegateButton& b) { return !b.isEffectivelyHidden() && b.isPointerInside(); };
    return current() == &editView_ && (on(confirm_) || on(cancel_));
}

bool SliderControl::resetToFactory()
{
    item_->restoreByUser(1);
    return true;
}

bool SliderControl::resetToLastLoaded()
{
    item_->restoreByUser(2);
    return true;
}

// --- Marker and legend ---

void SliderControl::setMarkerAlpha(uint8_t alpha)
{
    if (marker_)
        marker_->setContentAlpha(alpha);
}

void SliderControl::updateMarker()
{
    if (!marker_)
        return;
    const float p = value_->normalizedValue(2);
    const Size track = track_.hidden() ? Size {} : track_.size();
    const bool show = item_->enabled() && item_->isEditableInSlot(0) && !value_->isCurrent(2);
    marker_->setForcedShown(show);
    if (show) {
        const Size glyph = marker_->measuredPreferred();
        const auto x = static_cast<int32_t>(std::lround(static_cast<float>(track.width) * p - 0.5f * static_cast<float>(glyph.width)));
        marker_->setPosition(Point {x, track.height - glyph.height});
    } else {
        markerHovered_ = false;
    }
    setMarkerAlpha(markerHovered_ ? 255 : kMarkerRestAlpha);
    updateLegend();
}

void SliderControl::updateHoverState(HostWindow* window)
{
    (void)window;
    setMarkerAlpha(markerHovered_ ? 255 : kMarkerRestAlpha);
    updateLegend();
}

void SliderControl::updateLegend()
{
    if (legend_ == nullptr)
        return;
    const bool show = item_->enabled() && markerHovered_;
    if (show)
        legend_->currentControl = this;
    if (legend_->currentControl != this)
        return;
    TextLabel& label = legend_->label();
    label.setForcedShown(show);
    if (!show || !marker_)
        return;
    const Rect box = marker_->boxRect();
    const Size size = label.measuredPreferred();
    const Widget* layer = label.parent();
    const Point base = layer != nullptr ? layer->contentOrigin() : Point {};
    label.setPosition(Point {box.left + (box.width() - size.width) / 2 - base.x, box.top - size.height - base.y});
}

void SliderControl::onTrackHover(bool hovered)
{
    if (hovered == trackHovered_)
        return;
    trackHovered_ = hovered;
    markerHovered_ = false;
    setMarkerAlpha(kMarkerRestAlpha);
    updateLegend();
}

bool SliderControl::onMarkerPress(HostWindow* window)
{
    if (!marker_ || !marker_->tryCapturePointer(window))
        return false;
    item_->restoreByUser(2);
    SliderTrack::setActiveTrack(&track_);
    return true;
}

bool SliderControl::onMarkerHover(HostWindow* window)
{
    if (!marker_)
        return false;
    const bool wasActive = SliderTrack::activeTrack() == &track_;
    const bool hovered = marker_->applyCursor(window);
    if (hovered != markerHovered_) {
        markerHovered_ = hovered;
        updateMarker();
    }
    if (hovered && wasActive)
        SliderTrack::setActiveTrack(&track_);
    return hovered;
}

// --- Widget ---

void SliderControl::setEnabled(bool enabled)
{
    track_.setEnabled(enabled);
    Widget::setState(16, 0, !enabled);
}

void SliderControl::update()
{
    if (text_ != nullptr)
        valueText_.setGlyphCapacity(std::max(text_->maxTextLength(), 0));
    const char* value = item_->valuePart(0, 0);
    valueText_.setText(value != nullptr ? std::string(value) : std::string());
    track_.update();
    entry_.update();
    updateMarker();
}

void SliderControl::childrenChanged()
{
    if (!binding_)
        return;
    SettingsItem* second = binding_->secondItem() != nullptr ? binding_->secondItem() : item_;
    // "Not enabled" is the item's effective enabled state: its enabled flag, and not held off by
    // the bypass. The items' own state account has every control's enabled look follow that
    // state; for a slider's item the two never part, as the bypass holds off only read-outs.
    const bool inactive = !item_->effectiveEnabled();
    if (label_)
        label_->setState(2, 0, !second->effectiveEnabled());
    entry_.setInactive(inactive);
    valueText_.setState(2, 0, inactive);
    Widget::setState(2, 0, inactive);
    track_.childrenChanged();
    const bool parts = item_->model() != nullptr && item_->model()->sliderPartsShown();
    stepDown_.setForcedShown(parts);
    stepUp_.setForcedShown(parts);
    updateMarker();
}

void SliderControl::fixTextPanelWidth()
{
    int32_t width = textBox_.measuredPreferred().width;
    if (region_ != nullptr) {
        const Insets m = region_->margins();
        width = std::max(width + m.left + m.right, 2 * region_->layoutParam());
    }
    textPanel_.setFixedSize(Size {width, textPanel_.fixedSize().height});
}

void SliderControl::regionWidthChanged()
{
    fixTextPanelWidth();
}

void SliderControl::arrangeChildren()
{
    fixTextPanelWidth();
    SwitchPanel::arrangeChildren();
}

void SliderControl::layoutChildren(bool force)
{
    SwitchPanel::layoutChildren(force);
    updateMarker();
}

FloatSlider::FloatSlider(const GuiContext& context, SettingsItem* item, bool showLabel, SettingsItem* secondItem)
    : SliderControl(context, &makeKindBinding<FloatItemBinding>, item, showLabel, secondItem)
{
}

FloatDbSlider::FloatDbSlider(const GuiContext& context, SettingsItem* item, bool showLabel, SettingsItem* secondItem)
    : SliderControl(context, &makeKindBinding<FloatDbItemBinding>, item, showLabel, secondItem)
{
}

FloatInvDispSlider::FloatInvDispSlider(const GuiContext& context, SettingsItem* item, bool showLabel,
                                       SettingsItem* secondItem)
    : SliderControl(context, &makeKindBinding<FloatInvDispItemBinding>, item, showLabel, secondItem)
{
}

FloatRevSlider::FloatRevSlider(const GuiContext& context, SettingsItem* item, bool showLabel, SettingsItem* secondItem)
    : SliderControl(context, &makeKindBinding<FloatRevItemBinding>, item, showLabel, secondItem)
{
}

TiltSlider::TiltSlider(const GuiContext& context, SettingsItem* item, bool showLabel, SettingsItem* secondItem)
    : SliderControl(context, &makeKindBinding<TiltItemBinding>, item, showLabel, secondItem)
{
}

IntSlider::IntSlider(const GuiContext& context, SettingsItem* item, bool showLabel, SettingsItem* secondItem)
    : SliderControl(context, &makeKindBinding<IntItemBinding>, item, showLabel, secondItem)
{
}
