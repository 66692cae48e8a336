#pragma once

#include "gui/controls/OptionListView.h"
#include "gui/toolkit/EnumControlBase.h"

#include <string>
#include <utility>
#include <vector>

class PresetBrowser;

// One of the preset browser's choices (the filter, the sort order): its options as a list that
// its drop-down shows, the chosen value, and its owner, the browser, which a pick tells. The list owns its
// drop-down, a fixed icon face that opens the list below itself, right-aligned with it, and
// shows no value (the browser marks a choice that narrows the list on the icon); the browser
// places the drop-down where it wants it. GUI thread only.
class BrowserChoiceList : public OptionListView {
public:
    // owner: the browser (not owned), whose onValueChosen runs after the user picked an option
    // (not for select).
    BrowserChoiceList(const GuiContext& context, PresetBrowser* owner, int32_t iconFace, int32_t iconCode);
    ~BrowserChoiceList() override;

    EnumControlBase<Router>& comboBox() { return combo_; }
    // Adds an option.
    void addOption(const std::string& text, int32_t value);
    // Makes a value the current one without telling the browser.
    void select(int32_t value);
    // The chosen value (0 while none).
    int32_t chosen() const { return hasValue() ? value() : 0; }
    // A pick of an option, as the drop-down's list makes it: the value, then onValueChosen.
    void choose(int32_t value);
    // After the user's pick: the owner's drop-down marks and rows, then this drop-down closes.
    void onValueChosen();

    void activate(HostWindow* window) override;
    void onRowsResized() override;

private:
    PresetBrowser* owner_;
    EnumControlBase<Router> combo_;
};
