#include "gui/toolkit/Page.h"

#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/MeterBar.h"
#include "gui/toolkit/PageListener.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/Screen.h"
#include "params/EnumItem.h"
#include "params/Int64Item.h"
#include "params/ItemHost.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"

#include <algorithm>

namespace {

// The setting that holds the page shown at start.
constexpr int32_t kDisplayedPage = 527;

// Makes the page the displayed one (the start page of the next run), as a choice of the user:
// an identifier outside the setting's range is refused and changes nothing; a taken one opens
// the setting's popup and marks the model.
void storeDisplayedPage(ItemHost* host, SettingsItem* pageItem)
{
    if (auto* target = dynamic_cast<Int64Item*>(host->itemById(kDisplayedPage)))
        target->activateChoice(pageItem->id());
}

} // namespace

Page::Page(const GuiContext& context, SettingsItem* item, PageHost* registry, const std::string& url)
    : PopupDialog(context, item, registry), url_(url)
{
}

Page::~Page() = default;

bool Page::addListener(PageListener* listener)
{
    listeners_.push_back(listener);
    return listener->visibilityChanged(this, !hiddenApplied_);
}

void Page::notifyListeners(bool active)
{
    const std::vector<PageListener*> told = listeners_;
    for (PageListener* l : told)
        l->activeChanged(this, active);
}

PageRegistry* Page::registry() const
{
    // A toggle page lives on the popup layer, not in the registry: it has no history there. The
    // hosts are the registry and the popup layers, so a host that is no popup layer is the registry.
    return host_ != nullptr && !host_->isPopupLayer() ? static_cast<PageRegistry*>(host_) : nullptr;
}

bool Page::applyHidden(bool notify)
{
    if (!PopupDialog::applyHidden(notify))
        return false;
    if (hiddenApplied_ && registry() != nullptr)
        registry()->removeFromHistory(this);
    const std::vector<PageListener*> told = listeners_;
    for (PageListener* l : told)
        l->visibilityChanged(this, !hiddenApplied_);
    return true;
}

void Page::activated(bool record)
{
    notifyListeners(true);
    // A popup left open on the page (a toggle page) is closed: the page comes back as it is.
    if (PopupDialog* left = attachedPage())
        left->closeIfCurrent();
    if (SettingsItem* it = item())
        selectAsPageInView(it, record);
    if (record && registry() != nullptr)
        registry()->rememberActivePage(this);
}

void Page::selectAsPageInView(SettingsItem* pageItem, bool record)
{
    ItemHost* host = pageItem->model();
    if (host == nullptr || host->pageInView() == pageItem->id())
        return;
    host->setPageInView(pageItem->id());
    if (record)
        storeDisplayedPage(host, pageItem);
    // The reset, load and save selectors offer the group of the page in view first.
    for (int32_t id : {ID_ENUMACTION_RESET, ID_ENUMACTION_LOAD, ID_ENUMACTION_SAVE})
        if (auto* action = dynamic_cast<EnumItem*>(host->itemById(id)))
            action->refreshScope();
}

bool Page::closeIfCurrent()
{
    if (!PopupDialog::closeIfCurrent())
        return false;
    notifyListeners(false);
    return true;
}

MeterBar* Page::addMeterBar(SettingsItem* titleItem)
{
    contentBox_.setPacking(2);
    ItemRow* row = addItemRow(titleItem);
    // A row with a title folds.
    row->addExpander(context_);
    MeterBar* bar = row->createMeterBar();
    if (context_.screen != nullptr && titleItem != nullptr) {
        const std::string id = std::to_string(titleItem->id());
        context_.screen->nameWidget(row->expander(), "row-expander:" + id);
        context_.screen->nameWidget(bar, "meter-row:" + id);
    }
    return bar;
}

ItemTitleBar* Page::createTitleBar(SettingsItem* titleItem)
{
    if (titleBar_ != nullptr)
        removeChild(titleBar_);
    ItemTitleBar* row = makeTitleBar(titleItem);
    // The title goes just above the body: a meter bar stays on top, and the body and what
    // follows it come back in their order.
    const auto bodyAt = std::find(children_.begin(), children_.end(), &body_);
    const std::vector<Widget*> below(bodyAt, children_.end());
    for (Widget* w : below)
        removeChild(w);
    BoxContainer::addChild(row);
    for (Widget* w : below)
        BoxContainer::addChild(w);
    return row;
}
