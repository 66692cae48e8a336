#include "gui/controls/ControlMakers.h"

#include "gui/controls/CheckBoxControl.h"
#include "gui/controls/EnumActionButton.h"
#include "gui/controls/EnumIconButton.h"
#include "gui/controls/EnumDropDown.h"
#include "gui/controls/EnumListDropDown.h"
#include "gui/controls/IconItemButton.h"
#include "gui/controls/ColourHexEntry.h"
#include "gui/controls/SideIconItemButton.h"
#include "gui/controls/SideItemButton.h"
#include "gui/controls/SliderControl.h"
#include "gui/controls/TextEntryControl.h"
#include "gui/controls/TextItemButton.h"
#include "gui/controls/ToggleControl.h"
#include "gui/controls/WarningPopup.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/UnimplementedWidget.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/EnumItem.h"
#include "params/ButtonItem.h"
#include "params/HexItem.h"
#include "params/ItemTextInterface.h"
#include "params/ItemValueScale.h"
#include "params/PopupButtonItem.h"
#include "params/WarningItem.h"
#include "params/WidgetKind.h"

namespace {

// The slider and text controls the factory makes type through the screen's on-screen keypad
// (none when the screen has none). Entries inside other widgets, such as the colour entry's
// digits or a search field, keep the keyboard alone.
void handKeypad(const GuiContext& context, ValueEntryField& entry)
{
    entry.setKeypad(context.screen != nullptr ? context.screen->numericKeypad() : nullptr);
}

// A control of the kinds that need the item's text side (and, for sliders, its value side); an
// item of the kind without them keeps the placeholder.
template <class Control>
WidgetMaker sliderMaker()
{
    return [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
              WidgetOptions&) -> std::unique_ptr<Widget> {
        if (dynamic_cast<ItemValueScale*>(item) == nullptr || dynamic_cast<ItemTextInterface*>(item) == nullptr)
            return std::make_unique<UnimplementedWidget>(context, item);
        auto control = std::make_unique<Control>(context, item, placement.compact == 0, placement.pairedItem);
        handKeypad(context, control->entry());
        return control;
    };
}

template <class Control>
WidgetMaker entryMaker()
{
    return [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
              WidgetOptions&) -> std::unique_ptr<Widget> {
        if (dynamic_cast<ItemTextInterface*>(item) == nullptr)
            return std::make_unique<UnimplementedWidget>(context, item);
        auto control = std::make_unique<Control>(context, item, true, placement.compact == 0, placement.pairedItem);
        handKeypad(context, control->entry());
        return control;
    };
}

// The button of a button setting: compact or wide by the options' compact flag, with an icon
// when the options give one (then without caption when they ask for the icon alone).
std::unique_ptr<Widget> makeButton(const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                                   WidgetOptions& options)
{
    auto* button = dynamic_cast<ButtonItem*>(item);
    if (button == nullptr)
        return std::make_unique<UnimplementedWidget>(context, item);
    const bool iconForm = options.hasIcon != 0 || options.iconCode != -1;
    const bool showCaption = options.hasIcon == 0;
    const auto style = static_cast<int16_t>(placement.style);
    if (options.plainButton != 0) {
        if (iconForm)
            return std::make_unique<IconItemButton>(context, options.iconFace, options.iconCode, button, nullptr,
                                                    showCaption, style, placement.pairedItem);
        return std::make_unique<TextItemButton>(context, button, nullptr, style, placement.pairedItem);
    }
    if (iconForm)
        return std::make_unique<SideIconItemButton>(context, options.iconFace, options.iconCode, button, nullptr,
                                                    showCaption, style, placement.pairedItem);
    return std::make_unique<SideItemButton>(context, button, nullptr, style, placement.pairedItem);
}

} // namespace

void registerControls(WidgetMakers& makers)
{
    // The warning notices' "Don't show this warning again" box, a check box of this module.
    makers.setWarningOptOut([](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                               WidgetOptions& glyphs) -> std::unique_ptr<Widget> {
        return std::make_unique<WarningPopup>(context, dynamic_cast<WarningItem*>(item), placement, glyphs);
    });

    makers.set(TYPE_BOOL, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                             WidgetOptions& options) -> std::unique_ptr<Widget> {
        auto* button = dynamic_cast<PopupButtonItem*>(item);
        const int32_t look = button != nullptr ? button->style() : 0;
        if (look == 2)
            return std::make_unique<ToggleControl>(context, item, placement);
        return std::make_unique<CheckBoxControl>(context, item, placement, options);
    });

    // Enumerated settings: a grouped list for the items shown as lists, the icon button in icon
    // mode, else the drop-down that shows the current option; actions get the caption button.
    makers.set(TYPE_ENUM, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                             WidgetOptions& options) -> std::unique_ptr<Widget> {
        auto* choice = dynamic_cast<EnumItem*>(item);
        if (choice != nullptr && choice->showAsList())
            return std::make_unique<EnumListDropDown>(context, item, placement.compact == 0, placement);
        if (options.hasIcon != 0)
            return std::make_unique<EnumIconButton>(context, placement, item, options.iconFace, options.iconCode);
        return std::make_unique<EnumDropDown>(context, item, placement.compact == 0, placement);
    });
    makers.set(TYPE_ENUMACTION, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                                   WidgetOptions& options) -> std::unique_ptr<Widget> {
        if (options.hasIcon != 0)
            return std::make_unique<EnumIconButton>(context, placement, item, options.iconFace, options.iconCode);
        return std::make_unique<EnumActionButton>(context, placement, item);
    });
    makers.set(TYPE_ENUMACTION2, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                                    WidgetOptions& options) -> std::unique_ptr<Widget> {
        (void)options;
        return std::make_unique<EnumDropDown>(context, item, placement.compact == 0, placement);
    });
    // Numeric settings: the slider instance of each kind.
    makers.set(TYPE_FLOAT, sliderMaker<FloatSlider>());
    makers.set(TYPE_FLOATDB, sliderMaker<FloatDbSlider>());
    makers.set(TYPE_FLOATINVDISP, sliderMaker<FloatInvDispSlider>());
    makers.set(TYPE_FLOATREV, sliderMaker<FloatRevSlider>());
    makers.set(TYPE_TILT, sliderMaker<TiltSlider>());
    makers.set(TYPE_INT, sliderMaker<IntSlider>());
    // Settings typed as text; a colour setting shows its colour beside the digits.
    makers.set(TYPE_STRING, entryMaker<StringEntry>());
    makers.set(TYPE_DEC, entryMaker<DecEntry>());
    makers.set(TYPE_DISPLAYTEXT, entryMaker<DisplayTextEntry>());
    makers.set(TYPE_HEX, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                            WidgetOptions& options) -> std::unique_ptr<Widget> {
        auto* hex = dynamic_cast<HexItem*>(item);
        if (hex != nullptr && hex->colourTarget() != nullptr)
            return std::make_unique<ColourHexEntry>(context, hex);
        return entryMaker<HexEntry>()(context, item, placement, options);
    });
    makers.set(TYPE_BUTTON, &makeButton);
}
