#include "gui/host/IconNameTable.h"

#include <vector>

IconNameTable::IconNameTable()
{
    auto build = [](const Row* rows, size_t count) {
        NameMap map;
        for (size_t i = 0; i < count; ++i)
            map.emplace(rows[i].name, rows[i].codePoint);
        return map;
    };
    styles_.emplace("fas", build(kSolidRows, std::size(kSolidRows)));
    styles_.emplace("far", build(kRegularRows, std::size(kRegularRows)));
    styles_.emplace("fab", build(kBrandsRows, std::size(kBrandsRows)));
}

const IconNameTable& IconNameTable::instance()
{
    static const IconNameTable table;
    return table;
}

int32_t IconNameTable::find(std::string_view style, std::string_view name) const
{
    auto s = styles_.find(std::string(style));
    if (s == styles_.end())
        return -1;
    auto n = s->second.find(std::string(name));
    return n == s->second.end() ? -1 : n->second;
}

