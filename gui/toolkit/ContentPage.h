#pragma once

#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/Page.h"

// A page entry of the screen description: a page that may carry a meter bar above its content
// and load-trigger buttons, pressed each time the page is activated. A page that shows nothing
// but its meter bar fills its height and hides its title bar.
//
// While the screen folds meter bars, the page hands the wheel between its bar and its content:
// a downward turn first folds the bar away, pixel by pixel, and only the rest scrolls the
// content; an upward turn scrolls the content back to its top and then unfolds the bar. The
// page takes the wheel in place of its content panel and of that panel's vertical bar. GUI
// thread only.
class ContentPage : public Page {
public:
    ContentPage(const GuiContext& context, SettingsItem* item, PageHost* registry, const std::string& url);
    ~ContentPage() override;

    MeterBar* createMeterBar();
    MeterBar* meterBar() const { return meterBar_; }
    // Keeps a button item (TYPE_BUTTON) as a load trigger; other items are ignored.
    void addLoadTrigger(SettingsItem* item);
    const std::vector<SettingsItem*>& loadTriggers() const { return loadTriggers_; }
    bool meterOnly() const { return meterOnly_; }

    // The wheel over the content panel and over its vertical bar.
    bool onContentWheel(HostWindow* window);
    bool onScrollBarWheel(HostWindow* window);

    // The page's fill rule: all the height also while it shows nothing but its meter bar.
    uint8_t fillMode() const override { return fillMode_ != 0 || meterOnly_ ? 1 : 0; }
    bool isContentEmpty() const override;
    bool applyHidden(bool notify) override;
    void activated(bool record) override;
    // A page that grew (a layout that is not transient) unfolds its bar by the room it gained.
    void resize(Size proposed, bool defer) override;

private:
    // Takes the wheel for the bar and the content (the panel's or its bar's own handling
    // when the page has no meter bar).
    bool takeWheel(HostWindow* window, Widget& hovered, bool fromScrollBar);
    // Spends the carried wheel amount: folding first, then scrolling, then unfolding.
    void applyWheel();

    MeterBar* meterBar_ = nullptr;
    mutable bool meterOnly_ = true;
    // Wheel notches taken and not yet spent (positive: downwards); 0 between events.
    float wheelCarry_ = 0.0f;
    MemberDelegate<ContentPage> contentWheelDelegate_;
    MemberDelegate<ContentPage> scrollBarWheelDelegate_;
    // Button items, in the order added; not owned.
    std::vector<SettingsItem*> loadTriggers_;
};
