#include "gui/toolkit/PopupDialog.h"

#include "gui/host/RegionSet.h"
#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/ListGroup.h"
#include "gui/toolkit/MenuPopup.h"
#include "gui/toolkit/PageHost.h"
#include "gui/toolkit/CloseButton.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/KindItemBinding.h"
#include "params/ItemKinds.h"
#include "params/SettingsItem.h"

#include <algorithm>


PopupDialog::PopupDialog(const GuiContext& context, const std::string& title, PageHost* host)
    : BoxContainer(1), context_(context), title_(title), host_(host), contentBox_(1), scroll_(context, &contentBox_, false)
{
    close_.bind(this, &PopupDialog::closeIfCurrent);
    fillMode_ = 1;
    collapseAll_.bind(this, &PopupDialog::collapseAll);
    expandAll_.bind(this, &PopupDialog::expandAll);
    setStyle(context_.style(GuiContext::kPopupStyle));
    // The content's overflow bands are as wide as the popup viewport region's spacing.
    scroll_.applyLayout(context_.region(RegionId::scrollArea));
    // A popup without a shown row starts hidden: a host never shows it until it has one.
    hiddenApplied_ = isHideRequested();
    if (host_ != nullptr)
        host_->addPage(this);
    body_.addChild(&scroll_, true);
    BoxContainer::addChild(&body_);
    subscribeMessage(EVENT_CTRL_SHIFT_MINUS, &collapseAll_);
    subscribeMessage(EVENT_CTRL_SHIFT_PLUS, &expandAll_);
}

namespace {

// The item form's title: the item's label up to the first "|" (no item: none).
std::string itemTitle(SettingsItem* item)
{
    const char* label = item != nullptr && item->sourceLabelCount() > 0 ? item->labelPart(0, 0) : nullptr;
    return label != nullptr ? label : "";
}

} // namespace

PopupDialog::PopupDialog(const GuiContext& context, SettingsItem* item, PageHost* host)
    : PopupDialog(context, itemTitle(item), host)
{
    // The popup is whole and on its host before it is bound: the binding's first refresh may hide
    // it or dim it at once.
    if (item == nullptr)
        return;
    binding_ = std::make_unique<KindItemBinding>(&isAnyItem, item, this);
    binding_->refresh();
}

PopupDialog::~PopupDialog()
{
    binding_.reset();
    owned_.clear();
    // The layer goes with the popups made on it, while the panel or host that holds it is there.
    layer_.reset();
}

void PopupDialog::placeInRegions()
{
    reapplyRegion();
    if (context_.regions == nullptr)
        return;
    contentBox_.attachToRegion(&context_.regions->pageContentRegion());
    scroll_.attachToRegion(&context_.regions->pageScrollPanelRegion());
}

void PopupDialog::applyStyle()
{
    subscribeMessage(EVENT_ESCAPE, &close_);
    setStyle(context_.style(GuiContext::kStandalonePopupStyle));
    attachToRegion(context_.region(RegionId::popupBody));
    contentBox_.attachToRegion(context_.region(RegionId::gapSpaced));
    scroll_.attachToRegion(context_.region(RegionId::pageBody));
}

void PopupDialog::addButton(Widget* opener)
{
    applyHidden(true);
    contentBox_.attachToRegion(context_.region(RegionId::popupButtons));
    if (auto* menu = dynamic_cast<MenuPopup*>(this); menu != nullptr && opener != nullptr)
        menu->openers_.push_back(opener);
}

void PopupDialog::addStyledContent(Widget* widget)
{
    contentBox_.addChild(widget);
    widget->setStyle(context_.style(GuiContext::kPopupContentStyle));
}

void PopupDialog::childrenChanged()
{
    SettingsItem* it = item();
    const bool dimmed = it != nullptr && !it->effectiveEnabled();
    setState(2, 0, dimmed);
    contentBox_.setState(2, 0, dimmed);
}

SettingsItem* PopupDialog::item() const
{
    return binding_ ? binding_->item() : nullptr;
}

ItemTitleBar* PopupDialog::makeTitleBar(SettingsItem* titleItem)
{
    auto row = std::make_unique<ItemTitleBar>(context_, titleItem, true);
    titleBar_ = row.get();
    owned_.push_back(std::move(row));
    return titleBar_;
}

ItemTitleBar* PopupDialog::createTitleBar(SettingsItem* titleItem)
{
    if (titleBar_ != nullptr)
        contentBox_.removeChild(titleBar_);
    ItemTitleBar* row = makeTitleBar(titleItem);
    contentBox_.addChild(row);
    return row;
}

ItemRow* PopupDialog::addItemRow(SettingsItem* item)
{
    auto made = std::make_unique<ItemRow>(this, item, false);
    ItemRow* row = made.get();
    listGroups_.push_back(row);
    owned_.push_back(std::move(made));
    contentBox_.addChild(row);
    return row;
}

void PopupDialog::setFillMode(uint8_t mode)
{
    fillMode_ = mode;
    applyBodyPolicy();
}

void PopupDialog::applyBodyPolicy()
{
    contentBox_.setSizePolicy(4, fillMode() != 0 ? 4 : 1);
}

void PopupDialog::layerChanged()
{
    applyBodyPolicy();
}

bool PopupDialog::isContentEmpty() const
{
    for (const Widget* child : contentBox_.children())
        if (child != titleBar_ && !child->hiddenApplied() && !child->floating())
            return false;
    return true;
}

bool PopupDialog::isHideRequested()
{
    return hideRequested_ || isContentEmpty();
}

bool PopupDialog::closeIfCurrent()
{
    if (host_ == nullptr || !host_->isCurrentPage(this))
        return false;
    host_->showPage(nullptr);
    return true;
}

bool PopupDialog::show()
{
    if (host_ != nullptr)
        host_->showPage(this);
    return true;
}

const GuiContext& PopupDialog::creationContext() const
{
    return context_.screen != nullptr ? context_.screen->creationContext() : context_;
}

CloseButton* PopupDialog::attachedWidget()
{
    if (!layer_) {
        layer_ = std::make_unique<CloseButton>(context_);
        layer_->setOwner(this);
        attachLayer(layer_.get());
    }
    return layer_.get();
}

PopupDialog* PopupDialog::attachedPage() const
{
    return layer_ ? layer_->currentPage() : nullptr;
}

void PopupDialog::attachLayer(CloseButton* layer)
{
    body_.addChild(layer);
}

Widget* PopupDialog::own(std::unique_ptr<Widget> widget)
{
    owned_.push_back(std::move(widget));
    return owned_.back().get();
}

void PopupDialog::setAllExpanded(bool expanded)
{
    for (ListGroup* group : listGroups_)
        group->setExpandedAll(expanded);
    // The content's start stays in view through the layouts the new rows cause.
    scroll_.setScrollTarget(&contentBox_, 0);
}

bool PopupDialog::collapseAll()
{
    setAllExpanded(false);
    return true;
}

bool PopupDialog::expandAll()
{
    setAllExpanded(true);
    return true;
}
