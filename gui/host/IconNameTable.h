#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// Icon names of the three icon font styles ("fas" solid, "far" regular, "fab" brands) and the
// code points of their glyphs, as screen descriptions name them ("fas fa-headphones"). A
// process-wide constant built during static initialisation, before the program's own start-up;
// read-only afterwards, so any thread may read it without a lock.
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

private:
    IconNameTable();
    static const IconNameTable table_;
    using NameMap = std::unordered_map<std::string, int32_t>;
    std::unordered_map<std::string, NameMap> styles_;
};
