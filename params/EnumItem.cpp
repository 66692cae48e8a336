#include "params/EnumItem.h"

#include "params/LabelFormat.h"
#include "params/StateWords.h"
#include "params/Utf8Cut.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include <cmath>
#include <cstring>

namespace {

// Copies at most size - 1 bytes and never half a character.
void copyBounded(char* dst, std::size_t size, const std::string& src)
{
    const std::size_t n = src.size() < size ? src.size() : wholeCharacterLength(src.c_str(), size - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

} // namespace

EnumItem::EnumItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind, const OptionEntry* options,
                   bool unknownAllowed, int32_t optionCount, int32_t maximum, int32_t initialValue,
                   const SettingsKey& keys, const LabelPair& section, const LabelPair& name, const ItemLabels& labels,
                   bool showAsList)
    : ValueItem<int32_t>(model, itemData, id, widgetKind, labels, keys, section, name), unknownAllowed_(unknownAllowed),
      showAsList_(showAsList), options_(options), optionCount_(optionCount), maximum_(maximum)
{
    for (int32_t& p : listPositions_)
        p = -1;
    storeAll(initialValue);
    // The unknown texts start empty; a listed initial value fills them here (see setValue).
    setValue(initialValue);
    valueMarks_.set(SlotFlags::kForce, 0);
}

int32_t EnumItem::optionValueAt(int32_t index) const
{
    if (options_ == nullptr || index < 0 || index >= optionCount())
        return 0;
    return options_[index].value;
}

int32_t EnumItem::firstIndexOf(int32_t value) const
{
    if (value == kNoValue || options_ == nullptr || optionCount() <= 0)
        return optionCount() > 0 ? optionCount() : 0;
    for (int32_t i = 0; i < optionCount(); ++i)
        if (options_[i].value == value)
            return i;
    return optionCount();
}

std::string EnumItem::optionSecondText(int32_t index) const
{
    if (options_ != nullptr && index >= 0 && index < optionCount())
        return options_[index].text;
    return unknownText_;
}

void EnumItem::setUnknownTexts(const std::string& label, const std::string& text)
{
    copyBounded(unknownLabel_, kTextSize, label);
    copyBounded(unknownText_, kTextSize, text);
}

bool EnumItem::setValue(const int32_t& value)
{
    // An item the GUI override blocks takes no value at all, as every value family's setter.
    if (!overrideEditable_)
        return false;
    const int32_t v = value; // value may refer into the stored values
    const bool wasUnknown = unknownActive_;
    // "No value" while the unknown choice is shown keeps that choice: the value is stored
    // without a search, since an option with the value -9999 must not end the unknown choice.
    if (wasUnknown && v == kNoValue)
        return ValueItem<int32_t>::setValue(v);

    bool result = false;
    int32_t found = -1;
    if (optionCount() > 0 && options_ != nullptr)
        for (int32_t i = 0; i < optionCount(); ++i)
            if (options_[i].value == v)
                found = i; // the last equal value wins
    if (found >= 0) {
        result = ValueItem<int32_t>::setValue(v);
        // Every listed pick, also the constructor's and one that keeps the value, makes the
        // option's label and second text the remembered texts: a value that then leaves the list
        // shows the last listed choice, not an empty one. So right after construction the unknown
        // texts are the initial option's, not empty. This is the selection rule of the item
        // itself; the text lookup's "kept until the next lookup" holds only between picks.
        setUnknownTexts(options_[found].label, options_[found].text);
        unknownActive_ = false;
    } else if (unknownAllowed_) {
        // Also with an empty list: a device list is detached (no options) while it is rebuilt or
        // while no device is present, and the device stored in the settings file must stay the
        // item's value then, held as the unknown choice and saved again (isStoredInSlot keeps an
        // empty list with outside values). An empty list changes nothing only on an item that
        // takes no outside values (below); dropping the value here would lose the user's stored
        // device whenever the settings are read while no device list is there.
        result = ValueItem<int32_t>::setValue(v);
        unknownActive_ = true;
    } else {
        if (optionCount() <= 0 || widgetKind_ == TYPE_ENUMACTION2)
            return false;
        const int32_t fallback = valueByKind(KIND_FACTORY_DEFAULT);
        result = ValueItem<int32_t>::setValue(fallback);
        unknownLabel_[0] = '\0';
        unknownText_[0] = '\0';
        unknownActive_ = false;
    }
    // A change of the unknown state alone counts as a change, not only a change of the stored
    // value: the same value turning from the unknown choice into a listed one (or back) changes
    // the choice shown, so bound lists rebuild (markOptionsChanged) and a chooser's command
    // reports it and runs the item's popup (handleCommand).
    if (unknownActive_ != wasUnknown) {
        markOptionsChanged(-1);
        return true;
    }
    return result;
}

char* EnumItem::labelText(int slot, int n)
{
    return labelWithValue(slot, n, unknownActive_ ? kNoValue : current());
}

char* EnumItem::labelWithValue(int slot, int n, const int32_t& value)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    // The unknown value comes first: a list with a count below 0 still shows the unknown text
    // for it, and "ENUM INVALID" for any other value.
    const char* text = "";
    const int32_t index = firstIndexOf(value);
    if (value == kNoValue || index == optionCount())
        text = unknownText_;
    else if (optionCount_ < 0)
        text = "ENUM INVALID";
    else
        text = options_[index].shown ? options_[index].text.c_str() : "";
    char* buf = textSlot(slot);
    LabelFormat::print(buf, ItemData::kSlotSize, displayLabel(n), {LabelArg::text(text)});
    return buf;
}

int32_t EnumItem::handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome)
{
    (void)outcome;
    if (count <= 0 || words == nullptr)
        return 0;
    const int64_t hi = count >= 2 ? words[2] : 0;
    const int64_t combined = hi * 65536 + words[1];
    const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(combined) & 0xFFFFFFFFu));
    if (!isHighlightedInSlot(requester.slot))
        return 0;
    int32_t result = 0;
    if (isValueAllowed(v) && setValue(v)) {
        afterChangePopup(linkedItemId_);
        result = 1;
    }
    execute(requester.slot);
    return result;
}

void EnumItem::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    const bool changed = valueMarks_.take(exportContext.slot) != 0 || exportContext.forced();
    out.putByte(changed ? 1 : 0);
    if (changed)
        out.putInt32(current());
    // The list is sent when it is new to the view that shows it.
    const bool optionsNew = optionsChanged_.take(view.slot) != 0;
    if (!optionsNew && !exportContext.forced())
        return;
    // The unknown choice's row follows the list while the item holds a value outside it, as the
    // window's drop-down shows it: taking or leaving such a value marks the list changed for
    // every slot, so each view gets the list with or without the row again.
    const int32_t count = optionCount() > 0 ? optionCount() : 0;
    const bool unknownRow = unknownActive_;
    out.putWord(static_cast<uint32_t>(count + (unknownRow ? 1 : 0)));
    for (int32_t i = 0; i < count; ++i) {
        const OptionEntry& o = options_[i];
        out.putInt32(o.value);
        out.putWord(static_cast<uint32_t>(o.level));
        out.putByte(o.shown ? 1 : 0);
        // An option's text goes out as long as it is stored, not cut like the value texts: no
        // buffer needs the cut, the words past the array's end are dropped and reported.
        out.putText(o.text.c_str(), o.text.size());
    }
    if (unknownRow) {
        out.putInt32(kNoValue);
        out.putWord(0xFFFF);
        out.putByte(1);
        out.putText(unknownText_, 128);
    }
}

// The marks follow the change marks' slot rule as that rule defines itself: -1 marks slots 0 to
// 29, and entry 30 is the force mark, which an options change does not set; "all 31 slots" in
// the shorter account of this operation counts entry 30 with them.
void EnumItem::markOptionsChanged(int slot)
{
    optionsChanged_.markBySlotRule(slot, false);
    queueUpdate();
    markDirty(slot, false);
}

bool EnumItem::isStoredInSlot(int slot) const
{
    return ValueItem<int32_t>::isStoredInSlot(slot) && (optionCount() > 0 || (optionCount() == 0 && unknownAllowed_));
}

std::string EnumItem::settingsText(int index) const
{
    (void)index;
    const int32_t i = unknownActive_ ? optionCount() : firstIndexOf(current());
    std::string text = isEnumIndexInvalid(i) ? std::string(unknownLabel_) : options_[i].label;
    if (text.size() > 127)
        text.resize(127);
    return text;
}

std::string EnumItem::editText()
{
    const int32_t i = firstIndexOf(current());
    if (options_ == nullptr || i < 0 || i >= optionCount())
        return "---";
    return options_[i].text;
}

float EnumItem::barPosition(int slot) const
{
    (void)slot;
    return static_cast<float>(current()) / static_cast<float>(maximum_);
}

bool EnumItem::kindMatches() const
{
    return widgetKind_ == TYPE_ENUM || widgetKind_ == TYPE_ENUMACTION || widgetKind_ == TYPE_ENUMACTION2;
}

int32_t EnumItem::valueForText(int slot, const char* text)
{
    (void)slot;
    textLookedUp_ = true;
    const std::string stored = text != nullptr ? std::string(text) : std::string(); // text may be our own label
    const OptionList list(options_, optionCount());
    const int32_t result = list.valueOfLabel(stored);
    setUnknownTexts(stored, OptionList::notDetectedText(stored));
    return result;
}

int32_t EnumItem::valueFromBarPosition(int slot, float position)
{
    (void)slot;
    const float scaled = position * static_cast<float>(maximum_) + (position < 0.0f ? -0.125f : 0.125f);
    if (!(std::fabs(scaled) < 2147483647.0f))
        return scaled < 0.0f ? INT32_MIN : INT32_MAX;
    return static_cast<int32_t>(scaled);
}

void EnumItem::setOptionCount(int32_t count)
{
    optionCount_ = count;
    applyPendingValue();
    markOptionsChanged(-1);
}

EnumItem* EnumItem::setOptions(const OptionEntry* options)
{
    // The array the item holds already changes nothing and queues nothing: nothing in the list
    // changed, and marking it would queue the item and resend the list to every view (a new
    // count that comes with it is marked by setOptionCount).
    if (options == options_)
        return this;
    options_ = options;
    if (options_ != nullptr)
        applyPendingValue();
    markOptionsChanged(-1);
    return this;
}
