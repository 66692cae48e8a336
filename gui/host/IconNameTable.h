#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// Icon names of the three icon font styles ("fas" solid, "far" regular, "fab" brands) and the
// code points of their glyphs, as screen descriptions name them ("fas fa-headphones"). A
// process-wide constant, complete before first use; any thread may read it.
class IconNameTable {
public:
    struct Row {
        const char* name;
        int32_t codePoint;
    };
    static const Row kSolidRows[106];
    static const Row kRegularRows[4];
    static const Row kBrandsRows[2];

    // The one table.
    static const IconNameTable& instance();

    // The code point of name under style, or -1 when the style or the name is unknown.
    int32_t find(std::string_view style, std::string_view name) const;
    // The code point of an icon text "<style> <name>": split at blanks, the name's "fa-" prefix
    // dropped; -1 with fewer than two words or when nothing is found.
    int32_t lookUpIconText(std::string_view text) const;
    // The font index (2 solid, 3 regular, 4 brands) of a style key, -1 for another key.
    static int fontIndexOfStyle(std::string_view style);

private:
    IconNameTable();
    using NameMap = std::unordered_map<std::string, int32_t>;
    std::unordered_map<std::string, NameMap> styles_;
};
