#pragma once

#include "gui/toolkit/DropDown.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/TextLabel.h"
#include "gui/toolkit/WidgetOptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SettingsItem;

// The control of an enumerated setting: a box with the item's caption, the text of the current
// option and a down chevron. Pressing it opens, over the box, a header with the same caption and
// value and an up chevron, and below the header the list of options; picking one stores it in
// the item and closes the list. The box never reads or writes the item itself: its option list
// holds the binding and keeps the two value labels up to date (the placeholder
// "-- nothing entered --" while the current option's text is empty). The box is at least as wide
// as its widest option; without caption no wider than its region's limit.
class EnumDropDown : public DropDown {
public:
    // showCaption: the box and its header show the item's caption (the factory passes the
    // placement's not-compact flag); placement.style: the look; placement.pairedItem: the item
    // whose enabled state the caption follows; placement.popupLayer: where the list opens.
    EnumDropDown(const GuiContext& context, SettingsItem* item, bool showCaption, const WidgetPlacement& placement);
    ~EnumDropDown() override;

    TextLabel* caption() const { return caption_.get(); }
    TextLabel* headerCaption() const { return headerCaption_.get(); }
    TextLabel& valueLabel() { return valueLabel_; }
    TextLabel& headerValueLabel() { return headerValueLabel_; }
    IconWidget& downChevron() { return downChevron_; }
    IconWidget& upChevron() { return upChevron_; }
    BoxContainer& header() { return header_; }
    // The option list (an EnumDropDownList, or an EnumOptionList in the grouped form).
    Widget* optionList() const { return list_.get(); }
    // The font face of both chevrons by style code.
    static int32_t chevronFace(int16_t styleCode);

    void showValueText(const std::string& text) override;
    // Both value labels show these code points (the placeholder, made once).
    void showValueCodePoints(const std::vector<int32_t>& text);
    void reserveValueGlyphs(int32_t count) override;
    void setEnabled(bool enabled) override;
    void setInactive(bool inactive, bool captionInactive) override;
    void fitListWidth() override;
    void arrangeChildren() override;
    // A new size, limit or margins of the box's region: the width is arranged again under the
    // region's limit, the open list's panel takes the region's margins and the list and header
    // are fitted to the box, then the box is measured and the change carried up.
    bool onSizeChanged() override;
    void regionWidthChanged() override { onSizeChanged(); }
    void onRegionChanged() override;

protected:
    // The tree-list form builds its own list: listForm skips the option list.
    EnumDropDown(const GuiContext& context, SettingsItem* item, bool showCaption, const WidgetPlacement& placement,
                 bool listForm);
    void buildParts(SettingsItem* item, const WidgetPlacement& placement);

    bool noCaption_;
    BoxContainer valueBox_;
    std::unique_ptr<TextLabel> caption_;
    TextLabel valueLabel_;
    IconWidget downChevron_;
    LayoutRegion headerRegion_;
    BoxContainer header_;
    BoxContainer headerValueBox_;
    std::unique_ptr<TextLabel> headerCaption_;
    TextLabel headerValueLabel_;
    IconWidget upChevron_;
    // The option list; the control owns it.
    std::unique_ptr<Widget> list_;
};
