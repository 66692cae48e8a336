#include "settings/SettingsTextCheck.h"

#include "params/DecimalText.h"
#include "params/EnumItem.h"
#include "params/HexItem.h"
#include "params/Int64Item.h"
#include "params/NumericItem.h"
#include "params/PopupButtonItem.h"
#include "params/ScopeItem.h"
#include "params/StringItem.h"
#include "params/TextValueItem.h"
#include "params/Utf8Cut.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool onlyBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

// A number that fills the text, allowing blanks and, after the number, the annotation of a
// pinned end that the numeric items write ("0.0025 (off)").
bool parseNumber(const std::string& text, double& value, bool annotated)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(value))
        return false;
    if (onlyBlanks(end))
        return true;
    return annotated && std::strncmp(end, " (", 2) == 0;
}

bool parseInteger(const std::string& text, long long& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(begin, &end, 10);
    return end != begin && errno != ERANGE && onlyBlanks(end);
}

// Whether a number text has a fraction that is not zero ("1.5", "-0.25", " 60.010 "): read from
// the text itself, as a double loses the fraction of a large number.
bool hasFraction(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return false;
    if (text[at] == '+' || text[at] == '-')
        ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    if (at >= text.size() || text[at] != '.')
        return false;
    for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        if (text[at] != '0')
            return true;
    return false;
}

std::string numberText(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

SettingsTextCheck verdict(SettingsTextVerdict v, std::string text)
{
    return SettingsTextCheck{v, std::move(text), {}};
}

// The words of what stays in force as a sentence of its own.
std::string keptSentence(const SettingsTextCheck& check)
{
    if (check.kept.empty())
        return "The setting is kept.";
    std::string sentence = check.kept + ".";
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return sentence;
}

template <typename T>
bool readsOtherValue(SettingsItem& item, int index, const std::string& text, bool& other)
{
    auto* value = dynamic_cast<ValueItem<T>*>(&item);
    if (value == nullptr)
        return false;
    other = !value->valuesEqual(value->current(), value->valueForText(index, text.c_str()));
    return true;
}

} // namespace

SettingsTextCheck checkSettingsText(SettingsItem& item, int index, const std::string& text)
{
    (void)index;
    if (dynamic_cast<PopupButtonItem*>(&item) != nullptr) {
        long long v = 0;
        if (!parseInteger(text, v))
            return verdict(SettingsTextVerdict::WrongType, text);
        // Out of range, the nearer end: -1 is off, as every other setting takes its lower end.
        if (v != 0 && v != 1)
            return verdict(SettingsTextVerdict::Clamped, v < 0 ? "0" : "1");
        return verdict(SettingsTextVerdict::Accepted, text);
    }
    if (auto* choice = dynamic_cast<EnumItem*>(&item)) {
        // Items without options (flags that a popup lends its choices to later) and items that
        // keep names they do not list take any name.
        const OptionList options(choice->options(), choice->optionCount());
        if (options.empty() || choice->unknownAllowed() || options.valueOfLabel(text) != kNoOptionValue)
            return verdict(SettingsTextVerdict::Accepted, text);
        // Read as the setting reads any stored name, such a name finds no choice, and the setting
        // goes back to the value it was built with: the report names that choice.
        const OptionEntry* start = options.findFirst(choice->valueByKind(KIND_FACTORY_DEFAULT));
        return SettingsTextCheck{SettingsTextVerdict::UnknownChoice, text,
                                 start != nullptr ? "not one of the setting's choices, its start value "
                                                        + shownSettingsValue(start->label) + " is used"
                                                  : std::string()};
    }
    if (auto* number = dynamic_cast<NumericItem*>(&item)) {
        double v = 0.0;
        if (!parseNumber(text, v, true))
            return verdict(SettingsTextVerdict::WrongType, text);
        const auto f = static_cast<float>(v);
        if (number->isValueAllowed(f) || (number->minIsOff() && f >= 0.0f && f < number->rangeMin()))
            return verdict(SettingsTextVerdict::Accepted, text);
        return verdict(SettingsTextVerdict::Clamped,
                       numberText(std::clamp(f, number->rangeMin(), number->rangeMax())));
    }
    auto* hex = dynamic_cast<HexItem*>(&item);
    if (hex != nullptr && hex->rangeMax() == -1) {
        // A sixteen-digit value is written as a signed number; its bits are what counts.
        long long v = 0;
        if (parseInteger(text, v) && v < 0)
            return verdict(SettingsTextVerdict::Accepted, std::to_string(static_cast<unsigned long long>(v)));
    }
    if (auto* integer = dynamic_cast<Int64Item*>(&item)) {
        double v = 0.0;
        if (!parseNumber(text, v, false))
            return verdict(SettingsTextVerdict::WrongType, text);
        const long long taken = integer->valueForText(-1, text.c_str());
        DecimalText::Whole whole;
        // A full 64-bit mask holds its bits: a value above the signed range ("1e19") keeps them,
        // though it is kept (and saved) as the signed number of the same bits.
        const bool fullMask = hex != nullptr && hex->rangeMax() == -1;
        const bool same = DecimalText::readWhole(text.c_str(), whole)
                              ? DecimalText::isValue(whole, taken, hex != nullptr)
                              : static_cast<double>(taken) == std::trunc(v)
                                    || (fullMask && static_cast<double>(static_cast<unsigned long long>(taken))
                                                        == std::trunc(v));
        if (!integer->isValueAllowed(taken) || !same)
            return verdict(SettingsTextVerdict::Clamped, std::to_string(taken));
        // A fraction is cut to its whole number ("1.5" is port 1, "0.5" a repeat every block):
        // told as any other changed value.
        if (hasFraction(text))
            return SettingsTextCheck{SettingsTextVerdict::Clamped, std::to_string(taken),
                                     "not a whole number, " + shownSettingsValue(std::to_string(taken)) + " is used"};
        return verdict(SettingsTextVerdict::Accepted, text);
    }
    if (dynamic_cast<ScopeItem*>(&item) != nullptr) {
        double v = 0.0;
        if (!text.empty() && !parseNumber(text, v, false))
            return verdict(SettingsTextVerdict::WrongType, text);
        return verdict(SettingsTextVerdict::Accepted, text);
    }
    if (auto* words = dynamic_cast<StringItem*>(&item)) {
        if (std::string refusal = words->textRefusal(text.c_str()); !refusal.empty())
            return SettingsTextCheck{SettingsTextVerdict::Refused, text, std::move(refusal)};
        if (static_cast<int32_t>(text.size()) > words->maxLength()) {
            const std::string limit = std::to_string(words->maxLength());
            return SettingsTextCheck{SettingsTextVerdict::Clamped,
                                     text.substr(0, static_cast<std::size_t>(words->maxLength())),
                                     "longer than " + limit + " characters, its first " + limit + " are used"};
        }
        return verdict(SettingsTextVerdict::Accepted, text);
    }
    return verdict(SettingsTextVerdict::Accepted, text);
}

std::string shownSettingsValue(const std::string& text)
{
    constexpr std::size_t kShown = 40;
    std::string shown = "\"";
    if (text.size() <= kShown) {
        shown += text;
        shown += '"';
        return shown;
    }
    shown += firstWholeCharacters(text, kShown);
    shown += "...\" (";
    shown += std::to_string(text.size());
    shown += " characters)";
    return shown;
}

std::string shownSettingsName(const std::string& name)
{
    constexpr std::size_t kShown = 60;
    if (name.size() <= kShown)
        return name;
    return firstWholeCharacters(name, kShown) + "... (" + std::to_string(name.size()) + " characters)";
}

std::string keptValueWords(const std::string& current, bool atStart)
{
    return atStart ? "its start value " + shownSettingsValue(current) + " is used"
                   : shownSettingsValue(current) + " is kept";
}

bool settingsTextChangesValue(SettingsItem& item, int index, const std::string& text)
{
    if (auto* choice = dynamic_cast<EnumItem*>(&item); choice != nullptr && !choice->unknownAllowed()) {
        // Read by its options alone: the item's own reading also keeps the text as its unknown choice.
        const OptionList options(choice->options(), choice->optionCount());
        return options.valueOfLabel(text) != choice->current();
    }
    bool other = false;
    if (readsOtherValue<bool>(item, index, text, other) || readsOtherValue<long long>(item, index, text, other)
        || readsOtherValue<float>(item, index, text, other) || readsOtherValue<std::string>(item, index, text, other))
        return other;
    return text != item.settingsText(index);
}

std::string describeVerdict(const SettingsTextCheck& check)
{
    if (!check.reason.empty())
        return check.verdict == SettingsTextVerdict::Refused ? check.reason + " " + keptSentence(check) : check.reason;
    switch (check.verdict) {
    case SettingsTextVerdict::Accepted:
        return "taken";
    case SettingsTextVerdict::Refused:
        return "refused, " + (check.kept.empty() ? std::string("the setting is kept") : check.kept);
    case SettingsTextVerdict::Clamped:
        return "out of range, " + shownSettingsValue(check.text) + " is used";
    case SettingsTextVerdict::WrongType:
        return "not a value of this setting, " + (check.kept.empty() ? std::string("the setting is kept") : check.kept);
    case SettingsTextVerdict::UnknownChoice:
        return "not one of the setting's choices, its start value is used";
    }
    return {};
}

std::string briefVerdict(const SettingsTextCheck& check)
{
    if (check.verdict != SettingsTextVerdict::Refused)
        return {};
    const std::size_t colon = check.reason.find(": ");
    if (colon == std::string::npos)
        return {};
    return check.reason.substr(0, colon) + ". " + keptSentence(check);
}
