#include "params/ItemBinding.h"

#include "params/BoundWidget.h"
#include "params/ItemHost.h"
#include "params/NoticeItem.h"
#include "params/SettingsItem.h"

#include <algorithm>
#include <chrono>

ItemBinding::ItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : widget_(widget), item_(item), secondItem_(secondItem), helpDelegate_(item, &SettingsItem::showHelp)
{
    if (item_ != nullptr) {
        item_->addValueObserver(this);
        item_->addStateObserver(this);
        if (item_->wantsTicks())
            item_->registerForTicks();
    }
    if (secondItem_ != nullptr)
        secondItem_->addStateObserver(this);
    if (widget_ != nullptr)
        widget_->setBinding(this);
    // Binding touches no change mark and queues nothing: the widget's refresh at the end of its
    // construction brings it in line with the item, and the item's next change queues it as
    // every change does. That is the binding's own account, step by step; the shorter accounts
    // that have the construction queue the item do not define it. Only a tick registration
    // whose wait timed out queues the item, so that its change pass asks again.
}

ItemBinding::~ItemBinding()
{
    // Mend of a widget reaching its binding after the binding went: a widget drops its binding
    // in its own destructor and then lets go of its children, and a child leaving re-measures
    // the widget, whose visibility step tells the binding it is shown or not.
    if (widget_ != nullptr)
        widget_->bindingGone(this);
    // A binding that goes while its widget counts as shown takes that count back from the item.
    setWidgetShown(false);
    if (item_ != nullptr)
        item_->removeObserver(this);
    if (secondItem_ != nullptr && secondItem_ != item_)
        secondItem_->removeObserver(this);
}

bool ItemBinding::attachHelpText(const TooltipRegistrar& registerTooltip)
{
    if (item_ == nullptr || item_->model() == nullptr)
        return false;
    const int32_t id = item_->id();
    ItemHost* host = item_->model();
    if (!host->hasHelpText(id))
        return false;
    const std::string help = host->helpText(id);
    // The entry keeps its own copy of the delegate, so it does not hang on the binding.
    if (registerTooltip)
        registerTooltip(kHelpTooltipKind, [help = helpDelegate_]() mutable { help.invoke(nullptr); });
    // Reserve ahead so that the popup's texts need not grow while it opens.
    if (auto* box = dynamic_cast<NoticeItem*>(host->itemById(SettingsItem::kHelpBoxId))) {
        const std::size_t messageLength = std::min<std::size_t>(help.size(), 8192);
        const auto titleLength = static_cast<std::size_t>(std::max<int32_t>(item_->labelPartLength(0), 0));
        box->reserveTexts(titleLength, messageLength);
    }
    return true;
}

void ItemBinding::refresh()
{
    if (item_ == nullptr || widget_ == nullptr)
        return;
    ItemHost* host = item_->model();
    // While the screen is being built (before the first change pass) the widget takes the item's
    // slot-0 marks with the item's state. Once the change pass runs, a widget built then (a page
    // opened, a preset row made) leaves them to that pass, which hands them to every widget of
    // the item: several widgets may show one item (the preset rows and the preset tabs show the
    // same active-preset items), and marks taken here would leave the others showing the old
    // state. The marks also stay while the model's GUI is frozen, as the refresh's own rule
    // has it; so they stay whenever either condition holds.
    const bool takeMarks = host == nullptr || (!host->guiFrozen() && !host->changePassStarted());
    // Whether the second item had changed: taken with its mark, since the mark is gone after it.
    // The step that tells the second item's widgets asks whether the mark "was set": read after
    // the building step has cleared it, it could never be, and a widget built earlier, whose
    // second item changed since its own refresh, would miss the change that the cleared mark
    // kept for the change pass. So the step reads the mark as it stood before the clear.
    bool secondChanged = false;
    if (takeMarks) {
        item_->visibilityMarks().take(0);
        item_->valueMarks().take(0);
        item_->enabledMarks().take(0);
        item_->takeOptionsChanged(0);
        item_->takeControlChanged(0);
        if (secondItem_ != nullptr)
            secondChanged = secondItem_->enabledMarks().take(0) != 0;
    }
    widget_->setHidden(!item_->isShownInSlot0());
    widget_->auxiliaryUpdate();
    widget_->update();
    widget_->childrenChanged();
    widget_->setEnabled(item_->isHighlightedInSlot(0));
    // The second item's change is taken here also when the item's own marks stay: the widgets
    // told below are every binding on the second item's state list, the very widgets its change
    // pass would tell, so none misses the change and none hears of it twice.
    if (secondItem_ != nullptr && !takeMarks)
        secondChanged = secondItem_->enabledMarks().take(0) != 0;
    if (secondChanged)
        for (ItemBinding* b : secondItem_->stateObservers())
            if (b->widget_ != nullptr)
                b->widget_->childrenChanged();
    refreshed_ = true;
}

void ItemBinding::setWidgetShown(bool shown)
{
    if (shown == widgetShown_)
        return;
    widgetShown_ = shown;
    if (item_ != nullptr)
        item_->addShownWidget(shown ? 1 : -1);
}

void ItemBinding::applyVisibility()
{
    if (widget_ != nullptr && item_ != nullptr)
        widget_->setHidden(!item_->isShownInSlot0());
}

void ItemBinding::notifyStateChanged()
{
    if (widget_ != nullptr)
        widget_->childrenChanged();
}

void ItemBinding::notifyOptionsChanged()
{
    if (widget_ != nullptr)
        widget_->auxiliaryUpdate();
}

void ItemBinding::notifyValueChanged()
{
    if (widget_ != nullptr)
        widget_->update();
}

void ItemBinding::applyEnabled()
{
    if (widget_ != nullptr && item_ != nullptr)
        widget_->setEnabled(item_->isHighlightedInSlot(0));
}
