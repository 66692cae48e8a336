#include "gui/controls/EnumChoiceList.h"

#include "gui/toolkit/DropDown.h"
#include "gui/toolkit/Screen.h"
#include "params/EnumItem.h"
#include "params/WidgetKind.h"
#include "settings/WindowTexts.h"

EnumChoiceList::EnumChoiceList(const GuiContext& context, SettingsItem* item, DropDown<Router>* owner, SettingsItem* secondItem)
    : OptionListView(context, item != nullptr && item->widgetKind() == TYPE_ENUM, owner->styleCode()), owner_(owner),
      binding_(item, this, secondItem)
{
    // The control stands for the item: its visibility counts as the item's shown widget.
    setBinding(nullptr);
    owner_->setBinding(&binding_);
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, owner_);
}

EnumChoiceList::~EnumChoiceList()
{
    owner_->setBinding(nullptr);
}

int32_t EnumChoiceList::rebuild()
{
    std::vector<Choice> choices;
    EnumItem* item = binding_.enumItem();
    if (item != nullptr) {
        const int32_t count = item->optionCount() + (item->isUnknownActive() ? 1 : 0);
        choices.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            if (item->isEnumIndexInvalid(i))
                choices.emplace_back(item->unknownText(), EnumItem::kNoValue);
            else
                choices.emplace_back(WindowTexts::shown(item->options()[i].text), item->options()[i].value);
        }
    }
    const int32_t created = placeRows(choices);
    owner_->listChanged();
    return created;
}

void EnumChoiceList::pick()
{
    if (!enabled())
        return;
    if (!EnumItemBinding::applyPick(binding_.enumItem(), value())) {
        // The list is older than the item's options: the pick is refused (its action would run
        // for the old value), the rows follow what the item offers now, and the pick still
        // ends the list like any other.
        rebuild();
        update();
    }
    owner_->setOpen(false);
}

void EnumChoiceList::auxiliaryUpdate()
{
    rebuild();
}

void EnumChoiceList::childrenChanged()
{
    SettingsItem* item = binding_.boundItem();
    if (item == nullptr)
        return;
    // The look follows the items' own enabled flags: a bypass that holds the item leaves it.
    const bool inactive = !item->enabled();
    const bool second = binding_.secondItem() != nullptr ? !binding_.secondItem()->enabled() : inactive;
    owner_->setInactive(inactive, second);
    setState(2, 0, inactive);
    for (Widget* child : children_)
        child->setState(2, 0, inactive);
}

void EnumChoiceList::setEnabled(bool enabled)
{
    owner_->setEnabled(enabled);
    OptionListView::setEnabled(enabled);
}

bool EnumChoiceList::applyHidden(bool notify)
{
    const bool changed = OptionListView::applyHidden(notify);
    if (changed)
        owner_->setHidden(hiddenApplied());
    return changed;
}

void EnumChoiceList::refresh()
{
    if (EnumItem* item = binding_.enumItem())
        item->refreshScope();
}

void EnumChoiceList::activate(HostWindow* window)
{
    (void)window;
    pick();
}

void EnumChoiceList::onRowsResized()
{
    Widget::propagateLayoutChange(owner_);
}
