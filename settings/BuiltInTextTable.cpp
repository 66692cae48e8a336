#include "settings/BuiltInTextTable.h"

void BuiltInTextTable::add(std::string name, std::string_view text)
{
    names_.push_back(std::move(name));
    offsets_.push_back(static_cast<std::uint32_t>(data_.size()));
    sizes_.push_back(static_cast<std::uint32_t>(text.size()));
    data_.append(text);
    ++count_;
}

std::string_view BuiltInTextTable::find(std::string_view name, bool& found) const
{
    for (int i = 0; i < count_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (names_[k] == name) {
            found = true;
            return std::string_view(base() + offsets_[k], sizes_[k]);
        }
    }
    found = false;
    return {};
}
