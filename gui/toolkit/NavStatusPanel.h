#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/TextLabel.h"
#include "params/ItemBinding.h"

#include <memory>
#include <string>
#include <vector>

class ItemHost;
class Screen;
class SettingsItem;

// One row of the navigation status panel: a read-out's label (and value text for one-value
// meters that show it) above the read-out's own widget; a click opens the page of the row, a
// right press offers the read-out's help.
class StatusLinkRow : public BoxContainer {
public:
    StatusLinkRow(const GuiContext& context, SettingsItem* item, Widget* readout, const std::string& url);
    ~StatusLinkRow() override;

    void update() override;
    void childrenChanged() override;
    bool onClick(HostWindow* window);
    bool onHover(HostWindow* window) { return applyCursor(window); }
    const std::string& url() const { return url_; }
    // The read-out's item, as the row's binding holds it.
    SettingsItem* item() const { return binding_.boundItem(); }
    TextLabel& label() { return label_; }
    TextLabel& valueLabel() { return valueLabel_; }

private:
    std::string url_;
    BoxContainer textRow_;
    TextLabel label_;
    TextLabel valueLabel_;
    Screen* screen_;
    MemberDelegate<StatusLinkRow> click_;
    MemberDelegate<StatusLinkRow> hover_;
    // Declared last, so it leaves the item's lists first when the row goes.
    ItemBinding binding_;
};

// Below the side navigation tree: a column of rows for the processor load and the sound-card
// connections (the items the model has), each leading to its settings page.
class NavStatusPanel : public BoxContainer {
public:
    NavStatusPanel(Screen* screen, ItemHost* model);
    ~NavStatusPanel() override;

    const std::vector<std::unique_ptr<StatusLinkRow>>& rows() const { return rows_; }

private:
    std::vector<std::unique_ptr<StatusLinkRow>> rows_;
};
