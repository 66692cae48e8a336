#include "settings/IniSectionMap.h"

#include "params/LabelPair.h"

const std::string& IniSectionMap::value(std::string_view section, std::string_view key,
                                        const std::string& fallback) const
{
    const auto s = sections_.find(section);
    if (s == sections_.end())
        return fallback;
    const auto k = s->second.find(key);
    if (k == s->second.end())
        return fallback;
    return k->second;
}

void IniSectionMap::replaceValue(std::string_view section, std::string_view key,
                                 std::string_view value, bool create)
{
    const auto s = sections_.find(section);
    if (s == sections_.end())
        return;
    const auto k = s->second.find(key);
    if (k != s->second.end())
        k->second.assign(value);
    else if (create)
        s->second.emplace(std::string(key), std::string(value));
}

const std::string& IniSectionMap::value(const LabelPair& sectionLabels, const LabelPair& keyLabels,
                                        const std::string& fallback) const
{
    return value(std::string_view(sectionLabels.lookupName()), std::string_view(keyLabels.lookupName()), fallback);
}

void IniSectionMap::replaceValue(const LabelPair& sectionLabels, const LabelPair& keyLabels, std::string_view value,
                                 bool create)
{
    const auto s = sections_.find(std::string_view(sectionLabels.lookupName()));
    if (s == sections_.end())
        return;
    const auto k = s->second.find(std::string_view(keyLabels.lookupName()));
    if (k != s->second.end())
        k->second.assign(value);
    else if (create)
        // A new entry is named by the set's first text, the name this program gives new entries;
        // the second text is there to find the entries that older files hold.
        s->second.emplace(std::string(keyLabels.displayText), std::string(value));
}

bool IniSectionMap::hasSection(const LabelPair& sectionLabels) const
{
    return hasSection(std::string_view(sectionLabels.lookupName()));
}

void IniSectionMap::set(std::string_view section, std::string_view key, std::string_view value)
{
    auto s = sections_.find(section);
    if (s == sections_.end())
        s = sections_.emplace(std::string(section), Section{}).first;
    auto k = s->second.find(key);
    if (k == s->second.end())
        s->second.emplace(std::string(key), std::string(value));
    else
        k->second.assign(value);
}

bool IniSectionMap::hasSection(std::string_view section) const
{
    return sections_.find(section) != sections_.end();
}

bool IniSectionMap::hasKey(std::string_view section, std::string_view key) const
{
    const auto s = sections_.find(section);
    return s != sections_.end() && s->second.find(key) != s->second.end();
}

bool IniSectionMap::removeKey(std::string_view section, std::string_view key)
{
    const auto s = sections_.find(section);
    if (s == sections_.end())
        return false;
    const auto k = s->second.find(key);
    if (k == s->second.end())
        return false;
    s->second.erase(k);
    return true;
}

void IniSectionMap::addSection(std::string_view section)
{
    if (sections_.find(section) == sections_.end())
        sections_.emplace(std::string(section), Section{});
}

std::string_view iniStoredName(std::string_view first, std::string_view second)
{
    return second.empty() ? first : second;
}
