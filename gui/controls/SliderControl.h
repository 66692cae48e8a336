#pragma once

#include "gui/toolkit/DelegateButton.h"
#include "gui/controls/OverlayLabel.h"
#include "gui/controls/SliderTrack.h"
#include "gui/controls/ValueEntryField.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/SwitchPanel.h"
#include "gui/toolkit/TextLabel.h"

#include <functional>
#include <memory>
#include <string>

class ItemTextInterface;
class ItemValueScale;
class LastLoadedLegend;
class SettingsItem;

// The control of a numeric setting: a bar filled up to the value with the item's short label and
// value text written over it (the slider view), and an edit view that replaces it while a value
// is typed ("Type a value" in the value context menu). A small marker under the bar shows the
// last loaded value while it differs from the current one; hovering it shows the screen's
// "Last loaded value" legend above it, clicking it restores that value. The context menu also
// offers the item's two resets with the value each would restore. Two step buttons move the
// value by one index unit where the display settings ask for them. At most one slider edits at a
// time. One body serves the six numeric kinds; the instances differ in their binding, which
// answers only for their kinds. GUI thread only.
class SliderControl : public SwitchPanel, public EditField {
public:
    SliderControl(const GuiContext& context, KindBindingMaker makeBinding, SettingsItem* item, bool showLabel,
                  SettingsItem* secondItem);
    ~SliderControl() override;

    // The slider whose edit view shows (null when none).
    static SliderControl* editingSlider();

    SliderTrack& track() { return track_; }
    IconWidget* marker() { return marker_.get(); }
    OverlayLabel* label() { return label_.get(); }
    OverlayLabel& valueText() { return valueText_; }
    ValueEntryField& entry() { return entry_; }
    PanelWidget& textPanel() { return textPanel_; }
    BoxContainer& sliderView() { return sliderView_; }
    BoxContainer& editView() { return editView_; }
    DelegateButton& stepDownButton() { return stepDown_; }
    DelegateButton& stepUpButton() { return stepUp_; }
    DelegateButton& confirmButton() { return confirm_; }
    DelegateButton& cancelButton() { return cancel_; }
    KindItemBinding& binding() { return *binding_; }
    bool markerHovered() const { return markerHovered_; }
    SettingsItem* item() const { return item_; }

    // The value texts of the stored factory default and last loaded value, as the context menu
    // shows them beside the reset entries.
    const std::function<std::string()>& factoryDefaultText() const { return factoryDefaultText_; }
    const std::function<std::string()>& lastLoadedText() const { return lastLoadedText_; }

    // "Type a value": shows the edit view and begins editing (closing another slider's).
    bool beginTyping(HostWindow* window);
    // The entry left edit mode: back to the slider view.
    void leaveEditMode() override;
    // The pointer is on the edit view's confirm or cancel button while it shows.
    bool pointerOnEditButtons() const override;
    bool resetToFactory();
    bool resetToLastLoaded();
    // The marker's place, look and legend.
    void updateMarker();
    // The track's hover report.
    void onTrackHover(bool hovered);
    bool onMarkerPress(HostWindow* window);
    bool onMarkerHover(HostWindow* window);

    // --- Widget ---
    void setEnabled(bool enabled) override;
    void update() override;
    void childrenChanged() override;
    // The slider's hover report re-applies the marker's alpha and the legend from the marker's
    // own hover byte; the slider takes no hover look of its own (the track shows it).
    void updateHoverState(HostWindow* window) override;
    // The region's parameter changed (the toolkit's parameter hook): fix the text panel's width.
    void regionWidthChanged() override;
    void layoutChildren(bool force) override;
    // The size-hint update of a measure: fix the text panel's width, then the panel's content
    // bounds from its main child.
    void arrangeChildren() override;

private:
    // The value text of a stored value kind (1 factory default, 2 last loaded).
    std::string storedValueText(int32_t kind) const;
    void fixTextPanelWidth();
    void updateLegend();
    void setMarkerAlpha(uint8_t alpha);

    static SliderControl* s_editing;

    GuiContext context_;
    SettingsItem* item_;
    ItemTextInterface* text_;
    ItemValueScale* value_;
    LastLoadedLegend* legend_;
    SliderTrack track_;
    std::unique_ptr<IconWidget> marker_;
    PanelWidget trackHolder_;
    PanelWidget textPanel_;
    MemberDelegate<SliderTrack> stepDownDelegate_;
    MemberDelegate<SliderTrack> stepUpDelegate_;
    DelegateButton stepDown_;
    DelegateButton stepUp_;
    BoxContainer sliderView_;
    std::function<std::string()> factoryDefaultText_;
    std::function<std::string()> lastLoadedText_;
    MemberDelegate<SliderControl> resetFactoryDelegate_;
    MemberDelegate<SliderControl> resetLoadedDelegate_;
    MemberDelegate<SliderControl> markerPressDelegate_;
    MemberDelegate<SliderControl> markerHoverDelegate_;
    bool hasLastLoaded_;
    bool hasFactory_;
    bool markerHovered_ = false;
    bool trackHovered_ = false;
    std::unique_ptr<OverlayLabel> label_;
    OverlayLabel valueText_;
    BoxContainer textBox_;
    MemberDelegate<SliderControl> typeDelegate_;
    ValueEntryField entry_;
    DelegateButton confirm_;
    DelegateButton cancel_;
    BoxContainer editView_;
    std::unique_ptr<KindItemBinding> binding_;
    bool switching_ = false;
};

// The instances by widget kind.
class FloatSlider : public SliderControl {
public:
    FloatSlider(const GuiContext& context, SettingsItem* item, bool showLabel, SettingsItem* secondItem);
};
class FloatDbSlider : public SliderControl {
public:
    FloatDbSlider(const GuiContext& context, SettingsItem* item, bool showLabel, SettingsItem* secondItem);
};
class FloatInvDispSlider : public SliderControl {
public:
    FloatInvDispSlider(const GuiContext& context, SettingsItem* item, bool showLabel, SettingsItem* secondItem);
};
class FloatRevSlider : public SliderControl {
public:
    FloatRevSlider(const GuiContext& context, SettingsItem* item, bool showLabel, SettingsItem* secondItem);
};
class TiltSlider : public SliderControl {
public:
    TiltSlider(const GuiContext& context, SettingsItem* item, bool showLabel, SettingsItem* secondItem);
};
class IntSlider : public SliderControl {
public:
    IntSlider(const GuiContext& context, SettingsItem* item, bool showLabel, SettingsItem* secondItem);
};
