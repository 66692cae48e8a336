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

// The control of an enumerated setting, over the type of its option list: a box with the item's
// caption, the text of the current option and a down chevron. Pressing it opens, over the box, a
// header with the same caption and value and an up chevron, and below the header the list of
// options; picking one stores it in the item and closes the list. The box never reads or writes
// the item itself: its option list holds the binding and keeps the two value labels up to date.
// The box is at least as wide as its widest option; without caption no wider than its region's
// limit. Two forms exist: EnumDropDown over the option list view of the item (EnumDropDownList)
// and EnumListDropDown over a grouped tree list of the options (EnumOptionList); both behave
// alike in everything the box does; the drop-down underneath is the one over the list's router.
// GUI thread only.
template <class OptionList>
class EnumDropDownOf : public DropDown<typename OptionList::Router> {
public:
    using Base = DropDown<typename OptionList::Router>;

    // showCaption: the box and its header show the item's caption (the factory passes the
    // placement's not-compact flag); placement.style: the look; placement.pairedItem: the item
    // whose enabled state the caption follows; placement.popupLayer: where the list opens.
    EnumDropDownOf(const GuiContext& context, SettingsItem* item, bool showCaption, const WidgetPlacement& placement);
    ~EnumDropDownOf() override;

    TextLabel* caption() const { return caption_.get(); }
    TextLabel* headerCaption() const { return headerCaption_.get(); }
    TextLabel& valueLabel() { return valueLabel_; }
    TextLabel& headerValueLabel() { return headerValueLabel_; }
    IconWidget& downChevron() { return downChevron_; }
    IconWidget& upChevron() { return upChevron_; }
    BoxContainer& header() { return header_; }
    // The option list; the control owns it.
    OptionList* optionList() const { return list_.get(); }
    // The font face of both chevrons by style code.
    static int32_t chevronFace(int16_t styleCode);

    void showValueText(const std::string& text) override;
    // Both value labels show these code points (the placeholder, made once).
    void showValueCodePoints(const std::vector<int32_t>& text) override;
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

private:
    void buildParts(SettingsItem* item, const WidgetPlacement& placement);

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
    bool noCaption_;
    // The option list. The drop-down's option source only points at the list's router and
    // owns nothing, so the control keeps the list here and deletes it, after the two captions,
    // before the other parts when it goes.
    std::unique_ptr<OptionList> list_;
};
