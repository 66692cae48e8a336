#include "gui/controls/EnumOptionList.h"

#include "gui/toolkit/DropDown.h"
#include "gui/toolkit/Screen.h"
#include "params/EnumItem.h"
#include "params/ParamIds.h"
#include "params/WidgetKind.h"
#include "settings/WindowTexts.h"

#include <algorithm>
#include <array>

EnumOptionList::EnumOptionList(const GuiContext& context, SettingsItem* item, DropDown<Router>* dropDown,
                               SettingsItem* secondItem)
    // The list is built only by its drop-down, which passes itself, so it is never without one.
    // The row style flag is the drop-down's list byte, which the drop-down keeps for this list,
    // as the option list's own account gives it (the router's account hands that byte to
    // activation without the capture instead); every drop-down is built with 0 there, so the
    // list's flag is clear and activation asks for the capture either way.
    : TreeList<int32_t>(context, dropDown->styleCode(), dropDown->listParameter(), false, item != nullptr && item->widgetKind() == TYPE_ENUM),
      dropDown_(dropDown), binding_(item, this, secondItem)
{
    // Room for a short device list from the start. The load factor goes first: setting it
    // rehashes the table down to what its entries need.
    rowByValue_.max_load_factor(1.0f);
    rowByValue_.rehash(8);
    setBinding(nullptr);
    dropDown_->setBinding(&binding_);
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, dropDown_);
    binding_.refresh();
}

EnumOptionList::~EnumOptionList()
{
    dropDown_->setBinding(nullptr);
    clearRows();
}

TreeNode* EnumOptionList::rowOfValue(int32_t value) const
{
    auto it = rowByValue_.find(value);
    return it != rowByValue_.end() ? it->second : nullptr;
}

TreeNode* EnumOptionList::addValueRow(const std::string& caption, int32_t value, TreeNode* parentRow)
{
    TreeNode* row = addRow(caption, parentRow, false);
    setValueRow(row, value);
    rowByValue_[value] = row;
    // The preset names are long and many: their rows keep room for the longest at once.
    if (binding_.boundItem() != nullptr && binding_.boundItem()->id() == ID_ENUMACTION_PRESET)
        row->reserveCaptionGlyphs(128);
    return row;
}

TreeNode* EnumOptionList::addHeadingRow(const std::string& caption, int32_t value, TreeNode* parentRow)
{
    return addValueRow(caption, value, parentRow);
}

TreeNode* EnumOptionList::addOptionRow(const std::string& caption, int32_t value, TreeNode* parentRow)
{
    TreeNode* row = addValueRow(caption, value, parentRow);
    setValue(row, value);
    return row;
}

TreeNode* EnumOptionList::reattachRow(const std::string& caption, int32_t value, TreeNode* parentRow)
{
    TreeNode* row = rowOfValue(value);
    if (row == nullptr)
        return nullptr;
    row->setCaption(caption);
    insertRow(row, parentRow);
    setValueRow(row, value);
    return row;
}

int32_t EnumOptionList::rebuild()
{
    clearRows();
    int32_t created = 0;
    EnumItem* item = binding_.enumItem();
    if (item != nullptr) {
        const int32_t count = item->optionCount() + (item->isUnknownActive() ? 1 : 0);
        // Room for the rows only ever grows: the library's reserve also rehashes a table down to
        // a smaller count.
        if (static_cast<float>(count) > static_cast<float>(rowByValue_.bucket_count()) * rowByValue_.max_load_factor())
            rowByValue_.reserve(static_cast<size_t>(count));
        valueRows_.reserve(static_cast<size_t>(count));
        filter_.reserve(static_cast<size_t>(count));
        std::array<TreeNode*, 3> parents {};
        int32_t headingLevel = 0;
        for (int32_t i = 0; i < count; ++i) {
            const bool unknown = item->isEnumIndexInvalid(i);
            const std::string caption =
                unknown ? std::string(item->unknownText()) : WindowTexts::shown(item->options()[i].text);
            const int32_t value = unknown ? EnumItem::kNoValue : item->options()[i].value;
            const int32_t level = unknown ? -1 : item->options()[i].level;
            // A value met for the first time gets its entry now, holding no row until one is made.
            rowByValue_.try_emplace(value, nullptr);
            if (level > 0) {
                // Levels above 2 do not occur; they are taken as 2.
                const int32_t l = level > 2 ? 2 : level;
                headingLevel = l;
                TreeNode* parent = parents[static_cast<size_t>(l - 1)];
                TreeNode* row = reattachRow(caption, value, parent);
                if (row == nullptr) {
                    row = addHeadingRow(caption, value, parent);
                    ++created;
                }
                parents[static_cast<size_t>(l)] = row;
                continue;
            }
            if (level < 0)
                headingLevel = 0;
            TreeNode* parent = parents[static_cast<size_t>(headingLevel)];
            if (TreeNode* row = reattachRow(caption, value, parent)) {
                setValue(row, value);
            } else {
                addOptionRow(caption, value, parent);
                ++created;
            }
        }
    }
    // Mends an open list left stale by new options (a sound card plugged in or taken out while
    // the device list is open): without this the open list kept its old width and place, could
    // reach past the room, and stayed open with nothing to choose once every option was gone.
    // The drop-down re-measures itself, and while open closes on an empty list or is placed
    // again and focuses the current value; a closed drop-down is only re-measured.
    dropDown_->listChanged();
    return created;
}

void EnumOptionList::update()
{
    SettingsItem* item = binding_.item();
    selectByValue(EnumItemBinding::currentKey(item));
    // A device without a name empties both value labels. The grouped option list owns these
    // labels' text, and its own rule is an empty text, not the plain enum list's "-- nothing
    // entered --" prompt: the labels name a device the sound system reports, and nobody can type
    // a name here. The drop-down's general word that both lists behave alike yields to it.
    if (const char* text = EnumItemBinding::shownValue(item))
        dropDown_->showValueText(WindowTexts::shown(text));
    else
        dropDown_->showValueCodePoints({});
}

void EnumOptionList::pick()
{
    if (!enabled())
        return;
    if (EnumItem* item = binding_.enumItem()) {
        // Every row's value goes to the item, which alone decides what it takes: the unknown row
        // keeps a held device as it is, and an option that went away before the list heard of
        // it is taken as the item's rules say (a device list holds it as its unknown choice, a
        // list without one refuses it or falls back). The after-choice hook runs and the list
        // closes whatever the item did; the item's changed options rebuild it.
        item->activateChoice(value());
        item->execute(0);
    }
    dropDown_->setOpen(false);
}

void EnumOptionList::childrenChanged()
{
    SettingsItem* item = binding_.boundItem();
    if (item == nullptr)
        return;
    const bool inactive = !item->enabled();
    const bool second = binding_.secondItem() != nullptr ? !binding_.secondItem()->enabled() : inactive;
    dropDown_->setInactive(inactive, second);
    setInactive(inactive);
}

void EnumOptionList::setEnabled(bool enabled)
{
    dropDown_->setEnabled(enabled);
    TreeList<int32_t>::setEnabled(enabled);
}

bool EnumOptionList::applyHidden(bool notify)
{
    const bool changed = TreeList<int32_t>::applyHidden(notify);
    if (changed)
        dropDown_->setHidden(hiddenApplied());
    return changed;
}

void EnumOptionList::refresh()
{
    if (EnumItem* item = binding_.enumItem())
        item->refreshScope();
}

void EnumOptionList::activate(HostWindow* window)
{
    (void)window;
    // The router sends only rows with a value here (heading rows have none), so the test changes
    // nothing on its road; it keeps a call from elsewhere from committing for a heading row.
    TreeNode* row = focusedRow();
    if (row != nullptr && hasRowValue(row))
        pick();
}

void EnumOptionList::widthsChanged()
{
    Widget::propagateLayoutChange(dropDown_);
}

void EnumOptionList::labelWidthChanged()
{
    const int32_t before = labelWidth();
    TreeList::labelWidthChanged();
    if (labelWidth() != before)
        textCapacityChanged();
}

void EnumOptionList::topRowAdded(const TreeNode& row)
{
    const int32_t before = labelWidth();
    TreeList::topRowAdded(row);
    if (labelWidth() != before)
        textCapacityChanged();
}

void EnumOptionList::textCapacityChanged()
{
    dropDown_->reserveValueGlyphs(labelWidth());
}
