#include "params/PopupButtonItem.h"

#include "params/LabelFormat.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include <cstdlib>

PopupButtonItem::PopupButtonItem(ItemHost* model, ItemData* itemData, int32_t id, bool initialValue, int32_t style,
                                 const SettingsKey& keys, const LabelPair& section, const LabelPair& name,
                                 const ItemLabels& labels, bool invertedDisplay)
    : BoolValueItem(model, itemData, id, TYPE_BOOL, labels, keys, section, name), style_(style), invertedDisplay_(invertedDisplay)
{
    storeAll(initialValue);
    if (style_ == 2) {
        // An indicator shows a state the program sets: it takes no input, and it is neither
        // saved nor listed, so a settings file never brings an old state back.
        controlEnabled_ = false;
        saved_ = false;
    }
}

int32_t PopupButtonItem::valueClass() const
{
    switch (style_) {
    case 0: return 8;
    case 1: return 13;
    case 2: return 24;
    default: return SettingsItem::valueClass();
    }
}

int32_t PopupButtonItem::handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome)
{
    (void)outcome;
    if (count <= 0 || words == nullptr)
        return 0;
    const bool value = words[1] != 0;
    if (!isHighlightedInSlot(requester.slot) || !isValueAllowed(value) || !setValue(value))
        return 0;
    afterChangePopup(linkedItemId_);
    return 1;
}

void PopupButtonItem::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    (void)view;
    const bool marked = valueMarks_.take(exportContext.slot) != 0;
    if (marked || exportContext.forced())
        out.putWord(current() ? 1 : 0);
}

void PopupButtonItem::exportValue(StateWords& out)
{
    out.putByte(invertedDisplay_ ? 1 : 0);
}

std::string PopupButtonItem::settingsText(int index) const
{
    (void)index;
    return current() ? "1" : "0";
}

std::string PopupButtonItem::editText()
{
    return current() ? "YES" : "NO";
}

char* PopupButtonItem::labelWithValue(int slot, int n, const bool& value)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    char* buf = textSlot(slot);
    LabelFormat::print(buf, ItemData::kSlotSize, displayLabel(n), {LabelArg::text(value ? "YES" : "NO")});
    return buf;
}

bool PopupButtonItem::kindMatches() const
{
    return widgetKind() == TYPE_BOOL;
}

bool PopupButtonItem::valueForText(int slot, const char* text)
{
    (void)slot;
    if (text == nullptr)
        return false;
    return std::strtol(text, nullptr, 10) != 0;
}
