#pragma once

#include <map>
#include <string>
#include <string_view>

struct LabelPair;

// One settings text in memory: an ordered map from section name to an ordered map from key to
// value. Both levels sort by unsigned byte comparison (upper case before lower case, a prefix
// before the longer name), which is the order in which the writer puts them into a file.
// Values are kept in their file form: escaped texts stay escaped until a caller unescapes them.
class IniSectionMap {
public:
    // The keys of one section with their values.
    using Section = std::map<std::string, std::string, std::less<>>;
    // All sections by name.
    using Sections = std::map<std::string, Section, std::less<>>;

    // The value under section and key, or fallback when either is missing. The result refers into
    // the map or to fallback; callers copy it before they change the map.
    const std::string& value(std::string_view section, std::string_view key,
                             const std::string& fallback) const;

    // Stores value under key when the section exists; a missing key is added only with create, a
    // missing section is never created.
    void replaceValue(std::string_view section, std::string_view key, std::string_view value,
                      bool create);

    // The forms by label set: a label set names its section or key by its second text when that is
    // not empty, else by its first (the shown name with an older stored name reads and writes under
    // the stored one).
    // The value under the names of the two label sets, or fallback when either is missing.
    const std::string& value(const LabelPair& sectionLabels, const LabelPair& keyLabels,
                             const std::string& fallback) const;
    // Stores value under the key's name when the section exists; a missing key is added with
    // create, under the key label set's first text; a missing section is never created.
    void replaceValue(const LabelPair& sectionLabels, const LabelPair& keyLabels, std::string_view value,
                      bool create);
    // True when the map holds the section that the label set names.
    bool hasSection(const LabelPair& sectionLabels) const;

    // Stores value under section and key, creating either when missing (what the reader does).
    void set(std::string_view section, std::string_view key, std::string_view value);

    // True when the map holds the section.
    bool hasSection(std::string_view section) const;

    // True when the map holds the key in the section.
    bool hasKey(std::string_view section, std::string_view key) const;

    // Removes a key from a section; false when there was none. The section stays, even empty.
    bool removeKey(std::string_view section, std::string_view key);

    // Adds an empty section when it is missing.
    void addSection(std::string_view section);

    // Every section, for writing and inspection.
    const Sections& sections() const { return sections_; }

    // True when the map holds no section.
    bool empty() const { return sections_.empty(); }

private:
    Sections sections_;
};

// The name under which a two-text label record names a section or key in files: the second text
// when it is not empty, otherwise the first.
std::string_view iniStoredName(std::string_view first, std::string_view second);
