#include "gui/host/IconNameTable.h"

#include <utility>
#include <vector>

IconNameTable::IconNameTable()
{
    auto build = [](const Row* rows, size_t count) {
        NameMap map;
        for (size_t i = 0; i < count; ++i)
            map.emplace(rows[i].name, rows[i].codePoint);
        return map;
    };
    // The three name maps first, then the style map that takes them in the order fas, far, fab.
    NameMap solid = build(kSolidRows, std::size(kSolidRows));
    NameMap regular = build(kRegularRows, std::size(kRegularRows));
    NameMap brands = build(kBrandsRows, std::size(kBrandsRows));
    styles_.emplace("fas", std::move(solid));
    styles_.emplace("far", std::move(regular));
    styles_.emplace("fab", std::move(brands));
}

// Built during static initialisation, before main runs, and destroyed with the other globals at
// exit. Its rows are constant data, so they are in place before this constructor reads them. No
// other global's constructor looks names up (only the screen-description reader does, well after
// main has started), so the order against other translation units does not matter.
const IconNameTable IconNameTable::table_;

const IconNameTable& IconNameTable::instance()
{
    return table_;
}

int32_t IconNameTable::find(std::string_view style, std::string_view name) const
{
    auto s = styles_.find(std::string(style));
    if (s == styles_.end())
        return -1;
    auto n = s->second.find(std::string(name));
    return n == s->second.end() ? -1 : n->second;
}

