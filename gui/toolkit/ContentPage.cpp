#include "gui/toolkit/ContentPage.h"

#include "gui/toolkit/MeterBar.h"
#include "params/ButtonItem.h"
#include "params/WidgetKind.h"

ContentPage::ContentPage(const GuiContext& context, const std::string& url) : Page(context, url) {}

ContentPage::~ContentPage() = default;

MeterBar* ContentPage::createMeterBar()
{
    auto bar = std::make_unique<MeterBar>(this);
    meterBar_ = bar.get();
    own(std::move(bar));
    listGroups_.push_back(meterBar_);
    // The bar sits just above the content.
    removeChild(&body_);
    addChild(meterBar_);
    addChild(&body_);
    meterBar_->setReservedHeight(0);
    return meterBar_;
}

void ContentPage::addLoadTrigger(SettingsItem* item)
{
    if (item != nullptr && item->widgetKind() == TYPE_BUTTON)
        loadTriggers_.push_back(item);
}

bool ContentPage::hasNoContent() const
{
    meterOnly_ = true;
    for (const Widget* child : contentBox_.children())
        if (!child->hiddenApplied() && !child->floating()) {
            meterOnly_ = false;
            break;
        }
    return meterOnly_;
}

bool ContentPage::applyHidden(bool notify)
{
    const bool changed = Page::applyHidden(notify);
    if (titleRow_)
        titleRow_->setForcedShown(!meterOnly_);
    setFillMode(fillMode_);
    return changed;
}

void ContentPage::activated(bool record)
{
    Page::activated(record);
    for (SettingsItem* trigger : loadTriggers_) {
        auto* button = dynamic_cast<ButtonItem*>(trigger);
        if (button != nullptr && button->effectiveEnabled() && button->isControlEnabledIn(0))
            button->action().run(0);
    }
}
