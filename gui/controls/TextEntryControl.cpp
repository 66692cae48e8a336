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

void TextEntryControl::build(const GuiContext& context, SettingsItem* item, bool showLabel)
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
        context.screen->attachHelp(binding(), this);
        context.screen->attachHelp(binding(), &entry_);
    }
    binding().refresh();
}

TextEntryControl::~TextEntryControl()
{
    if (label_)
        removeChild(label_.get());
    label_.reset();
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
    SettingsItem* item = binding().boundItem();
    if (item == nullptr)
        return;
    SettingsItem* second = binding().secondItem() != nullptr ? binding().secondItem() : item;
    const bool inactive = !item->effectiveEnabled();
    setState(2, 0, inactive);
    entry_.setInactive(inactive);
    if (label_)
        label_->setState(2, 0, !second->effectiveEnabled());
}

DisplayTextEntry::DisplayTextEntry(const GuiContext& context, SettingsItem* item, bool entryFlag, bool showLabel,
                                   SettingsItem* secondItem)
    : TextEntryControl(std::in_place_type<TextItemBinding>, context, item, textOf(item), entryFlag, showLabel, secondItem)
{
}

StringEntry::StringEntry(const GuiContext& context, SettingsItem* item, bool entryFlag, bool showLabel,
                         SettingsItem* secondItem)
    : TextEntryControl(std::in_place_type<StringItemBinding>, context, item, textOf(item), entryFlag, showLabel, secondItem)
{
}

HexEntry::HexEntry(const GuiContext& context, SettingsItem* item, bool entryFlag, bool showLabel,
                   SettingsItem* secondItem)
    : TextEntryControl(std::in_place_type<HexItemBinding>, context, item, textOf(item), entryFlag, showLabel, secondItem)
{
}

DecEntry::DecEntry(const GuiContext& context, SettingsItem* item, bool entryFlag, bool showLabel,
                   SettingsItem* secondItem)
    : TextEntryControl(std::in_place_type<DecItemBinding>, context, item, textOf(item), entryFlag, showLabel, secondItem)
{
}
