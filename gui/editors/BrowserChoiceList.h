#pragma once

#include "gui/controls/OptionListView.h"
#include "gui/editors/BrowserCombo.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// One of the preset browser's choices (the filter, the sort order): its options as a list that
// its drop-down shows, the chosen value, and what a pick tells the browser. The list owns its
// drop-down; the browser places the drop-down where it wants it. GUI thread only.
class BrowserChoiceList : public OptionListView {
public:
    // onChosen runs after the user picked an option (not for select).
    BrowserChoiceList(const GuiContext& context, int32_t iconFace, int32_t iconCode,
                      std::function<void(int32_t)> onChosen);
    ~BrowserChoiceList() override;

    BrowserCombo& comboBox() { return combo_; }
    // Adds an option.
    void addOption(const std::string& text, int32_t value);
    // Makes a value the current one without telling the browser.
    void select(int32_t value);
    // The chosen value (0 while none).
    int32_t chosen() const { return hasValue() ? value() : 0; }
    // A pick of an option, as the drop-down's list makes it.
    void choose(int32_t value);

    void onActivate(HostWindow* window) override;
    void onGlyphReserveChanged() override;
    void onRowsResized() override;

private:
    BrowserCombo combo_;
    std::vector<std::pair<std::string, int32_t>> options_;
    std::function<void(int32_t)> onChosen_;
};
