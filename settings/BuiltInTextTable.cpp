#include "settings/BuiltInTextTable.h"

void BuiltInTextTable::add(std::string name, std::string_view text)
{
    Entry e;
    e.name = std::move(name);
    e.offset = static_cast<std::uint32_t>(data_.size());
    e.size = static_cast<std::uint32_t>(text.size());
    data_.append(text);
    entries_.push_back(std::move(e));
}

std::string_view BuiltInTextTable::find(std::string_view name, bool& found) const
{
    for (const Entry& e : entries_) {
        if (e.name == name) {
            found = true;
            return std::string_view(data_).substr(e.offset, e.size);
        }
    }
    found = false;
    return {};
}
