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

int32_t IconNameTable::lookUpIconText(std::string_view text) const
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    if (words.size() < 2)
        return -1;
    std::string_view name = words[1];
    if (name.substr(0, 3) == "fa-")
        name.remove_prefix(3);
    return find(words[0], name);
}

int IconNameTable::fontIndexOfStyle(std::string_view style)
{
    if (style == "fas")
        return 2;
    if (style == "far")
        return 3;
    if (style == "fab")
        return 4;
    return -1;
}
