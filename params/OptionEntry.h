#pragma once

// One choice of an enumerated setting, and a read-only view of a list of them.
// The item classes own the record; the option tables of tables/ are lists of it.

#include "params/Utf8Cut.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The value that stands for "no entry of the list" to every reader; no list holds it.
inline constexpr int kNoOptionValue = -9999;

// A stored text is at most this many characters when a setting writes its label to a file.
inline constexpr std::size_t kOptionStoredLabelMax = 127;

// A setting keeps at most this many characters of its remembered label and display text.
inline constexpr std::size_t kOptionRememberedTextMax = 128;

// Of a stored text that matches no label, this many characters are kept before " (not detected)".
inline constexpr std::size_t kOptionNotDetectedKeep = 113;

// One choice: the number the setting holds, its stored name in files and the text the user sees.
struct OptionEntry {
    // The number an enumerated setting holds while this entry is chosen.
    int value = 0;
    // The name under which the choice is written to settings files and found again.
    std::string label;
    // What the user sees: read-out, drop-down row and state export.
    std::string text;
    // Nesting in the drop-down list: 1 or 2 makes a group row, negative returns to the top.
    int level = 0;
    // When false the read-out shows nothing while this entry is chosen (group rows).
    bool shown = true;
    // Carried along with the entry; nothing reads it. A number, 0 in every list, as the option
    // record's own accounts give it.
    int reserved = 0;

    // An empty entry (value 0, empty texts, default attributes).
    OptionEntry() = default;

    // Builds an entry; the texts are copied, a null text gives an empty text.
    OptionEntry(int value, const char* label, const char* text, int level = 0, bool shown = true,
                int reserved = 0)
        : value(value), label(copyText(label)), text(copyText(text)), level(level), shown(shown),
          reserved(reserved)
    {
    }

    // Builds an entry from texts that are not zero-terminated; the texts are copied.
    OptionEntry(int value, std::string_view label, std::string_view text, int level = 0,
                bool shown = true, int reserved = 0)
        : value(value), label(label), text(text), level(level), shown(shown), reserved(reserved)
    {
    }

    // Replaces all six fields at once (lists that are rebuilt at run time reuse their entries);
    // an empty label takes the text, so the entry is still found and stored by a name.
    void set(int newValue, std::string_view newLabel, std::string_view newText, int newLevel = 0,
             bool newShown = true, int newReserved = 0)
    {
        value = newValue;
        label.assign(newLabel.empty() ? newText : newLabel);
        text.assign(newText);
        level = newLevel;
        shown = newShown;
        reserved = newReserved;
    }

    // The read-out of this entry: its text, or the empty text when it is not shown.
    std::string_view displayText() const { return shown ? std::string_view(text) : std::string_view(); }

    // The text written to files for this entry: its label, cut to the stored-text limit.
    std::string_view storedLabel() const { return std::string_view(label).substr(0, kOptionStoredLabelMax); }

    // Two entries are equal when all six fields are.
    friend bool operator==(const OptionEntry&, const OptionEntry&) = default;

private:
    static std::string copyText(const char* source) { return source != nullptr ? std::string(source) : std::string(); }
};

// A read-only view of an option list: the first entry and a count. It never owns or copies the
// entries, so the list must outlive it; a builder may view only the first rows of a list.
class OptionList {
public:
    // An empty list.
    constexpr OptionList() noexcept = default;

    // Views count entries from first; a null first or a negative count gives an empty list.
    constexpr OptionList(const OptionEntry* first, int count) noexcept
        : first_(first != nullptr && count > 0 ? first : nullptr),
          count_(first != nullptr && count > 0 ? count : 0)
    {
    }

    // Views every entry of a vector-held list (lists built at run time).
    OptionList(const std::vector<OptionEntry>& entries) noexcept
        : OptionList(entries.data(), static_cast<int>(entries.size()))
    {
    }
    // A view of a temporary vector would dangle at once.
    OptionList(const std::vector<OptionEntry>&&) = delete;

    // Views every entry of a fixed array.
    template <std::size_t N>
    constexpr OptionList(const std::array<OptionEntry, N>& entries) noexcept
        : OptionList(entries.data(), static_cast<int>(N))
    {
    }

    // Address of the first entry (null for an empty list), as the enumerated item keeps it.
    constexpr const OptionEntry* data() const noexcept { return first_; }
    // Number of entries offered.
    constexpr int size() const noexcept { return count_; }
    // True when no entry is offered.
    constexpr bool empty() const noexcept { return count_ == 0; }
    // Iteration in list order, which is the drop-down order.
    constexpr const OptionEntry* begin() const noexcept { return first_; }
    constexpr const OptionEntry* end() const noexcept { return first_ + count_; }
    // Entry at a position; the caller keeps the index below size().
    constexpr const OptionEntry& operator[](int index) const noexcept { return first_[index]; }

    // The same list offering only its first count rows (clamped to 0 .. size()).
    constexpr OptionList firstRows(int count) const noexcept
    {
        return OptionList(first_, count < count_ ? count : count_);
    }

    // The first entry holding value: the entry a read-out and a stored text come from.
    // kNoOptionValue never matches.
    const OptionEntry* findFirst(int value) const noexcept
    {
        if (value == kNoOptionValue)
            return nullptr;
        for (const OptionEntry& entry : *this)
            if (entry.value == value)
                return &entry;
        return nullptr;
    }

    // The last entry holding value: the entry a setting takes when it is given that value.
    // kNoOptionValue never matches.
    const OptionEntry* findLast(int value) const noexcept
    {
        if (value == kNoOptionValue)
            return nullptr;
        for (int index = count_ - 1; index >= 0; --index)
            if (first_[index].value == value)
                return &first_[index];
        return nullptr;
    }

    // Position of the first entry holding value; size() when none does (or for kNoOptionValue).
    int indexOf(int value) const noexcept
    {
        const OptionEntry* entry = findFirst(value);
        return entry != nullptr ? static_cast<int>(entry - first_) : count_;
    }

    // The value a stored text stands for: trailing blanks are dropped (leading ones stay), then
    // the rest must equal a label byte for byte, case included; the last such entry wins.
    // kNoOptionValue when no label matches.
    int valueOfLabel(std::string_view stored) const noexcept
    {
        const std::string_view wanted = withoutTrailingBlanks(stored);
        for (int index = count_ - 1; index >= 0; --index)
            if (first_[index].label == wanted)
                return first_[index].value;
        return kNoOptionValue;
    }

    // A stored text without its trailing space characters.
    static constexpr std::string_view withoutTrailingBlanks(std::string_view stored) noexcept
    {
        std::size_t length = stored.size();
        while (length > 0 && stored[length - 1] == ' ')
            --length;
        return stored.substr(0, length);
    }

    // What a setting shows for a stored text that matches no label: the text cut to 113
    // bytes (on a character boundary), followed by " (not detected)".
    static std::string notDetectedText(std::string_view stored)
    {
        std::string shown = firstWholeCharacters(std::string(stored), kOptionNotDetectedKeep);
        shown += " (not detected)";
        return shown;
    }

private:
    const OptionEntry* first_ = nullptr;
    int count_ = 0;
};
