#include "gui/controls/TextEntryControl.h"

#include "gui/host/Utf8.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemTextInterface.h"
#include "params/SettingsItem.h"
#include "params/ShortLabel.h"

namespace {

// Looks of the control (screen numbering): the control row and its label.
constexpr int32_t kControlStyle = 25;
constexpr int32_t kControlLabelStyle = 26;

ItemTextInterface* textOf(SettingsItem* item)
{
    return dynamic_cast<ItemTextInterface*>(item);
}

} // namespace

TextEntryControl::TextEntryControl(const GuiContext& context, KindBindingMaker makeBinding, SettingsItem* item,
                                   ItemTextInterface* text, bool entryFlag, bool showLabel, SettingsItem* secondItem)
    : BoxContainer(0), entry_(context, text, entryFlag),
      binding_(makeBinding(item, this, secondItem))
{
    attachToRegion(context.region(RegionId::entryControl));
    setStyle(context.style(kControlStyle));
    if (showLabel) {
        label_ = std::make_unique<TextLabel>(context, 2, utf8ToCodePoints(shortLabel(item)), LABEL_ELIDED, true, 10,
                                             -1);
        label_->attachToRegion(context.region(RegionId::entryText));
        label_->setStyle(context.style(kControlLabelStyle));
        label_->setSizePolicy(4, 3);
        addChild(label_.get());
    }
    entry_.setHintOwner(this);
    addChild(&entry_);
    if (context.screen != nullptr) {
        // The field takes a right press for its own menu entries: it offers the help as well.
        context.screen->attachHelp(*binding_, this);
        context.screen->attachHelp(*binding_, &entry_);
    }
    binding_->refresh();
}

TextEntryControl::~TextEntryControl()
{
    if (label_)
        removeChild(label_.get());
    label_.reset();
    binding_.reset();
    removeChild(&entry_);
}

void TextEntryControl::setEnabled(bool enabled)
{
    setState(16, 0, !enabled);
    entry_.setEnabled(enabled);
}

void TextEntryControl::update()
{
    entry_.update();
}

void TextEntryControl::childrenChanged()
{
    SettingsItem* item = binding_ != nullptr ? binding_->boundItem() : nullptr;
    if (item == nullptr)
        return;
    SettingsItem* second = binding_->secondItem() != nullptr ? binding_->secondItem() : item;
    const bool inactive = !item->effectiveEnabled();
    setState(2, 0, inactive);
    entry_.setInactive(inactive);
    if (label_)
        label_->setState(2, 0, !second->effectiveEnabled());
}

DisplayTextEntry::DisplayTextEntry(const GuiContext& context, SettingsItem* item, bool entryFlag, bool showLabel,
                                   SettingsItem* secondItem)
    : TextEntryControl(context, &makeKindBinding<TextItemBinding>, item, textOf(item), entryFlag, showLabel, secondItem)
{
}

StringEntry::StringEntry(const GuiContext& context, SettingsItem* item, bool entryFlag, bool showLabel,
                         SettingsItem* secondItem)
    : TextEntryControl(context, &makeKindBinding<StringItemBinding>, item, textOf(item), entryFlag, showLabel, secondItem)
{
}

HexEntry::HexEntry(const GuiContext& context, SettingsItem* item, bool entryFlag, bool showLabel,
                   SettingsItem* secondItem)
    : TextEntryControl(context, &makeKindBinding<HexItemBinding>, item, textOf(item), entryFlag, showLabel, secondItem)
{
}

DecEntry::DecEntry(const GuiContext& context, SettingsItem* item, bool entryFlag, bool showLabel,
                   SettingsItem* secondItem)
    : TextEntryControl(context, &makeKindBinding<DecItemBinding>, item, textOf(item), entryFlag, showLabel, secondItem)
{
}
