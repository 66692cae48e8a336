#include "gui/editors/BandpassMini.h"

#include "gui/toolkit/Screen.h"
#include "params/BandpassLimits.h"
#include "params/ItemBinding.h"
#include "params/ItemKinds.h"
#include "params/SettingsItem.h"

#include <cstdio>

namespace {

constexpr int32_t kLeftRight = 0xF337;
constexpr int32_t kUpDown = 0xF338;
constexpr int32_t kIconFace = 14;
// Layout regions of the read-out (screen numbering): in a row, and stacked.
constexpr int kRowRegion = 54;
constexpr int kColumnRegion = 55;

} // namespace

BandpassMini::BandpassMini(const GuiContext& context, SettingsItem* item, int orientation)
    : box_(orientation == 0 ? 0 : 1), low_(context, 2, std::string(), LABEL_PLAIN, true, 0, 10),
      direction_(*context.regions, kIconFace, orientation == 0 ? kLeftRight : kUpDown),
      high_(context, 2, std::string(), LABEL_PLAIN, true, 0, 10),
      hint_(context, 2, std::string(), LABEL_WRAPPED, true, 0, 16),
      binding_(item, this, nullptr, &isBandpassMiniItem)
{
    attachToRegion(context.region(orientation == 0 ? kRowRegion : kColumnRegion));
    WidgetStyle* text = context.style(GuiContext::kPanelTextStyle);
    low_.setStyle(text);
    low_.setSizePolicy(3, 3);
    direction_.setStyle(text);
    high_.setStyle(text);
    high_.setSizePolicy(3, 3);
    hint_.setStyle(text);
    hint_.setSizePolicy(3, 3);
    hint_.forceHide();
    box_.setSizePolicy(0, 0);
    setSizePolicy(3, 3);
    box_.setPacking(0);
    box_.addChild(&low_);
    box_.addChild(&direction_);
    box_.addChild(&high_);
    box_.addChild(&hint_);
    addChild(&box_);
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

BandpassMini::~BandpassMini()
{
    box_.removeAllChildren();
    removeAllChildren();
}

SettingsItem* BandpassMini::boundItem() const
{
    return binding_.item();
}

void BandpassMini::update()
{
    const auto* limits = dynamic_cast<const BandpassLimits*>(boundItem());
    if (limits == nullptr)
        return;
    std::snprintf(lowText_, sizeof lowText_, "%d Hz", limits->lowHz());
    low_.setText(lowText_);
    const bool modeLimit = limits->modeLimitActive() != 0;
    std::snprintf(highText_, sizeof highText_, "%d Hz", modeLimit ? limits->modeLimitHz() : limits->highHz());
    high_.setText(highText_);
    // The mode's limit is worth a hint while it does not already cut the band.
    const bool hinted = !modeLimit && limits->mode() != 0;
    if (hinted) {
        std::snprintf(hintText_, sizeof hintText_, "(%s: %d Hz)", limits->mode() == 1 ? "AM" : "FM",
                      limits->modeLimitHz());
        hint_.setText(hintText_);
    }
    hint_.setForcedShown(hinted);
}

void BandpassMini::childrenChanged()
{
    SettingsItem* item = boundItem();
    const bool inactive = item != nullptr && !item->effectiveEnabled();
    for (Widget* w : std::initializer_list<Widget*> {this, &low_, &direction_, &high_, &hint_})
        w->setState(2, 0, inactive);
}
