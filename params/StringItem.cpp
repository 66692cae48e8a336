#include "params/StringItem.h"

#include "params/ItemCommands.h"
#include "params/LabelFormat.h"
#include "params/StateWords.h"
#include "params/Utf8Cut.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kTextLimit = 8192;
// Asterisks of a masked text that was set (not typed).
constexpr int32_t kSetTextMaskLength = 10;

} // namespace

StringItem::StringItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t maxLength, const char* defaultText,
                       const SettingsKey& keys, const LabelPair& groupLabels, const LabelPair& extraLabels,
                       const ItemLabels& labels)
    : ItemTextInterface(this),
      TextValueItem(owner, textSlots, id, TYPE_STRING, labels, keys, groupLabels, extraLabels),
      maxLength_(std::max(maxLength, 0))
{
    setValuePlaces(texts_);
    // The four stored texts get their full room now, so that no later store allocates.
    for (int32_t kind : {KIND_CURRENT, KIND_FACTORY_DEFAULT, KIND_PRESET, KIND_LAST_LOADED})
        valueByKind(kind).reserve(static_cast<std::size_t>(maxLength_));
    // The default goes in through the stores alone: a masked item shows no asterisks until a
    // text is set.
    storeAll(defaultText != nullptr ? defaultText : "");
    // Preset writers never leave a text setting out.
    setSecondStored(false);
}

StringItem::~StringItem()
{
    setValuePlaces(nullptr);
}

std::size_t StringItem::boundedLength(const std::string& value) const
{
    // Mend of a fault: a cut at the byte limit could keep the first bytes of a UTF-8 character,
    // a broken character that the window shows as garbage and the settings file then carries.
    // A text cut at the limit keeps whole characters, so a longer text of several-byte
    // characters may keep a few bytes fewer than maxLength.
    const std::size_t len = std::min(strnlen(value.c_str(), static_cast<std::size_t>(maxLength_)), value.size());
    return wholeCharacterLength(value.c_str(), len);
}

void StringItem::storeValue(std::string& place, const std::string& value)
{
    // Within the room reserved at construction: no allocation.
    place.assign(value.data(), boundedLength(value));
}

bool StringItem::valuesEqual(const std::string& a, const std::string& b) const
{
    // Texts are compared as they would be stored, so that a text whose cut drops the start of a
    // character equals the cut it gives.
    const std::size_t n = boundedLength(a);
    return n == boundedLength(b) && std::memcmp(a.data(), b.data(), n) == 0;
}

bool StringItem::setValue(const std::string& value)
{
    // A masked text set from outside shows ten asterisks whatever its length, so that the
    // asterisks never tell how long the secret is; none for an empty text. Set first, also when
    // the store then changes nothing.
    maskLength_ = value.empty() ? 0 : kSetTextMaskLength;
    if (!clearing_) {
        clearing_ = true;
        for (StringItem* other : clearedItems_)
            other->setValue(std::string());
        clearing_ = false;
    }
    if (!TextValueItem::setValue(value))
        return false;
    textChanged_ = true;
    return true;
}

void StringItem::addClearedItem(StringItem& other)
{
    if (&other != this)
        clearedItems_.insert(&other);
}

void StringItem::takeText(std::string& dest)
{
    if (!textChanged_)
        return;
    dest = current();
    textChanged_ = false;
}

void StringItem::setMasked(bool on)
{
    if (on == masked_)
        return;
    masked_ = on;
    markDirty(-1, true);
}

const char* StringItem::labelValuePart(int slot)
{
    // Unmasked, the first text is label 0 filled in with the current text (labelText), from
    // behind its first '|': the text as the label shows it, "abc" for "Target server IP/name|%s"
    // holding "abc". Not the interface's default, label 0 as held ("%s"), although the text-only
    // export is shared with the items that use that default: the string item's own rule for its
    // display text holds, the same text its value part gives the controls. It is what a display
    // shows beside the caption, and the bare format would put a literal "%s" there. The
    // interface's default stays for the items whose displays fill in their value themselves. A
    // label that ends with '|' gives the empty first text either way.
    if (!masked_)
        return valuePart(slot, 0);
    // Masked, the asterisks count what the text setters keep in maskLength (setValue, setFromText):
    // ten for any non-empty text set from outside, and while the user types as many as were
    // typed. Not a count of the current text's own characters: the string item's own rule for
    // that count holds, the member its setters keep, and it keeps the length of a loaded secret
    // from showing. A text of five characters typed into an open edit gives five asterisks
    // either way.
    char* buf = textSlot(slot);
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(maskLength_, 0)), kTextLimit);
    std::memset(buf, '*', n);
    buf[n] = '\0';
    return buf;
}

int32_t StringItem::entryLimit()
{
    return refusesLongerTexts_ ? std::max(maxLength_, kMaxImportLength) : maxLength_;
}

bool StringItem::setFromText(const char* text, int32_t flag)
{
    const std::string value = text != nullptr ? std::string(text) : std::string();
    const bool set = textRefusal(text).empty() && activateChoice(value);
    // While the user types, the asterisks follow what was typed, also a text the item refused.
    if (flag == 0 && editPosition() != -1)
        maskLength_ = static_cast<int32_t>(std::min(value.size(), static_cast<std::size_t>(maxLength_)));
    return set;
}

std::string StringItem::textRefusal(const char* text)
{
    if (refusesLongerTexts_ && text != nullptr && std::strlen(text) > static_cast<std::size_t>(maxLength_))
        return messageCaption() + " takes at most " + std::to_string(maxLength_) + " characters.";
    return {};
}

const char* StringItem::valueText(int slot)
{
    (void)slot;
    return current().c_str();
}

int32_t StringItem::handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome)
{
    (void)outcome;
    int32_t index = 1;
    return importText(words, index, count, isEditableInSlot(requester.slot)) ? 1 : 0;
}

void StringItem::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    (void)view;
    ItemCommands::exportTextState(*this, *this, exportContext, out);
}

char* StringItem::labelWithValue(int slot, int n, const std::string& value)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    char* buf = textSlot(slot);
    LabelFormat::print(buf, kTextLimit + 1, displayLabel(n), {LabelArg::text(value.c_str())});
    return buf;
}

bool StringItem::kindMatches() const
{
    return widgetKind() == TYPE_STRING;
}
