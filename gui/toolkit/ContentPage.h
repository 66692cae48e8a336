#pragma once

#include "gui/toolkit/Page.h"

// A page entry of the screen description: a page that may carry a meter bar above its content
// and load-trigger buttons, pressed each time the page is activated. A page that shows nothing
// but its meter bar fills its height and hides its title row.
class ContentPage : public Page {
public:
    ContentPage(const GuiContext& context, const std::string& url);
    ~ContentPage() override;

    MeterBar* createMeterBar();
    MeterBar* meterBar() const { return meterBar_; }
    // Keeps a button item (TYPE_BUTTON) as a load trigger; other items are ignored.
    void addLoadTrigger(SettingsItem* item);
    const std::vector<SettingsItem*>& loadTriggers() const { return loadTriggers_; }
    bool meterOnly() const { return meterOnly_; }

    bool fillsHeight() const override { return fillMode_ != 0 || meterOnly_; }
    bool hasNoContent() const override;
    bool applyHidden(bool notify) override;
    void activated(bool record) override;

private:
    MeterBar* meterBar_ = nullptr;
    mutable bool meterOnly_ = true;
    std::vector<SettingsItem*> loadTriggers_;
};
