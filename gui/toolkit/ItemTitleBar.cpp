#include "gui/toolkit/ItemTitleBar.h"

#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/SettingsItem.h"

#include <string>

namespace {

// The caption's look: the dark bar's text, a little softened; elided, it keeps two characters.
constexpr int kCaptionStyle = 32;
constexpr int32_t kCaptionMinimumCharacters = 2;

// The item's label up to its first '|'; empty without an item.
std::string shortLabel(SettingsItem* item)
{
    const char* label = item != nullptr ? item->labelPart(0, 0) : nullptr;
    return label != nullptr ? std::string(label) : std::string();
}

} // namespace

ItemTitleBar::ItemTitleBar(const GuiContext& context, SettingsItem* item, bool inPopup)
    : BoxContainer(0), inPopup_(inPopup), caption_(context, inPopup ? 5 : 4, shortLabel(item), LABEL_ELIDED, true,
                                              kCaptionMinimumCharacters, -1),
      controlBox_(0), rowBox_(0)
{
    // The bar is at least as high as the switches put into it (the larger ones for a page or
    // popup), with a block gap at either end.
    attachToRegion(context.region(inPopup ? RegionId::largeIconButton : RegionId::iconButton));
    setStyle(context.style(GuiContext::kTopBarStyle));
    caption_.setStyle(context.style(kCaptionStyle));
    caption_.setSizePolicy(3, 3);
    controlBox_.setSizePolicy(1, 4);
    rowBox_.attachToRegion(context.region(RegionId::gapSpaced));
    rowBox_.setPacking(2);
    rowBox_.setSizePolicy(3, 4);
    rowBox_.addChild(&caption_);
    rowBox_.addChild(&controlBox_);
    setPacking(1);
    addChild(&rowBox_);
    if (item != nullptr) {
        binding_ = std::make_unique<KindItemBinding>(&isAnyItem, item, this);
        if (context.screen != nullptr)
            context.screen->attachHelp(*binding_, this);
        binding_->refresh();
    }
}

ItemTitleBar::~ItemTitleBar()
{
    binding_.reset();
}

void ItemTitleBar::addWidget(Widget* widget)
{
    if (widget == nullptr)
        return;
    controlBox_.addChild(widget);
    // The caption leans on the controls: its end meets the middle of the bar, where they begin.
    caption_.setSizePolicy(2, 3);
}

void ItemTitleBar::makeCompact()
{
    caption_.setSizePolicy(0, 3);
    controlBox_.setSizePolicy(0, 4);
    rowBox_.setPacking(3);
    // The row box and a popup's close icon.
    reserveChildren(2);
}

void ItemTitleBar::childrenChanged()
{
    const bool dimmed = binding_ && binding_->item() != nullptr && !binding_->item()->effectiveEnabled();
    setState(2, 0, dimmed);
    caption_.setState(2, 0, dimmed);
}
