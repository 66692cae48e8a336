#include "params/ItemTextInterface.h"

#include "params/SettingsItem.h"
#include "params/StateWords.h"
#include "params/Utf8Cut.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

std::string ItemTextInterface::editText(int index) const
{
    (void)index;
    return part_ != nullptr ? part_->editText() : std::string();
}

const char* ItemTextInterface::labelValuePart(int slot)
{
    // Label 0 as the item holds it, not filled in: what follows its first '|' is the value's
    // format, and the value itself goes out beside it as the item's value text.
    const char* t = part_ != nullptr ? part_->SettingsItem::labelText(slot, 0) : nullptr;
    if (t == nullptr)
        return nullptr;
    const char* bar = std::strchr(t, '|');
    return bar != nullptr ? bar + 1 : t + std::strlen(t);
}

std::string ItemTextInterface::messageCaption() const
{
    const char* label = part_ != nullptr && part_->sourceLabelCount() > 0 ? part_->labelPart(0, 0) : nullptr;
    return label != nullptr && *label != '\0' ? std::string(label) : std::string("The value");
}

std::string ItemTextInterface::rangeRefusal(const std::string& low, const std::string& high) const
{
    return messageCaption() + " takes values from " + low + " to " + high + ".";
}

std::string ItemTextInterface::quoted(const char* text)
{
    std::string t = text != nullptr ? text : "";
    constexpr std::size_t kShown = 40;
    if (t.size() > kShown)
        t = firstWholeCharacters(t, kShown) + "...";
    return "\"" + t + "\"";
}

void ItemTextInterface::exportTextSide(StateWords& out)
{
    out.putWord(static_cast<uint32_t>(maxTextLength()));
    out.putByte(hidesSecondText() ? 1 : 0);
    out.putByte(isFreeText() ? 1 : 0);
    out.putByte(displayHint() ? 1 : 0);
    out.putInt32(linkedNumber());
}

void ItemTextInterface::exportState(StateWords& out)
{
    exportTextSide(out);
}

bool ItemTextInterface::importText(const int32_t* words, int32_t& index, int32_t count, bool apply)
{
    if (words == nullptr || index < 0 || index >= count)
        return false;
    const int32_t n = words[index];
    if (n < 0)
        return false;
    // The item's longest text: a longer text is cut to it (an entry field may take more, a
    // number's digits beyond a short label, but a command is held to the item's own limit).
    int32_t limit = std::min(importLimit(), kMaxImportLength);
    if (limit < 0)
        limit = 0;
    // Characters come only from words that the command holds.
    const int32_t available = count - index - 1;
    const int32_t take = std::min({n, limit, available});
    std::string text;
    text.reserve(static_cast<std::size_t>(take));
    for (int32_t i = 0; i < take; ++i) {
        const char c = static_cast<char>(words[index + 1 + i] & 0xFF);
        if (c == '\0')
            break;
        text += c;
    }
    // All declared words are consumed, also those beyond the limit.
    const int64_t next = static_cast<int64_t>(index) + 1 + n;
    index = next > INT32_MAX ? INT32_MAX : static_cast<int32_t>(next);
    if (!apply)
        return false;
    return setFromText(text.c_str(), 1);
}
