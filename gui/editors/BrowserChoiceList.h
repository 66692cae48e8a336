#pragma once

#include "gui/controls/OptionListView.h"
#include "gui/toolkit/EnumControlBase.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// One of the preset browser's choices (the filter, the sort order): its options as a list that
// its drop-down shows, the chosen value, and what a pick tells the browser. The list owns its
// drop-down, a fixed icon face that opens the list below itself, right-aligned with it, and
// shows no value (the browser marks a choice that narrows the list on the icon); the browser
// places the drop-down where it wants it. GUI thread only.
class BrowserChoiceList : public OptionListView {
public:
    // onChosen runs after the user picked an option (not for select).
    BrowserChoiceList(const GuiContext& context, int32_t iconFace, int32_t iconCode,
                      std::function<void(int32_t)> onChosen);
    ~BrowserChoiceList() override;

    EnumControlBase<Router>& comboBox() { return combo_; }
    // Adds an option.
    void addOption(const std::string& text, int32_t value);
    // Makes a value the current one without telling the browser.
    void select(int32_t value);
    // The chosen value (0 while none).
    int32_t chosen() const { return hasValue() ? value() : 0; }
    // A pick of an option, as the drop-down's list makes it.
    void choose(int32_t value);

    void activate(HostWindow* window) override;
    void onRowsResized() override;

private:
    EnumControlBase<Router> combo_;
    std::function<void(int32_t)> onChosen_;
};
