#include "audio_io/AsioDriverCatalog.h"

AsioDriverCatalog::AsioDriverCatalog(const AsioDriverRegistry& registry)
{
    const int count = registry.count();
    names_.reserve(std::size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        names_.push_back(displayName(registry.name(i)));
}

std::string AsioDriverCatalog::displayName(std::string_view name)
{
    if (name.size() < 32)
        return std::string(name);
    std::string shown(name.substr(0, 28));
    shown += "...";
    return shown;
}

std::string AsioDriverCatalog::name(int index) const
{
    return index >= 0 && index < count() ? names_[std::size_t(index)] : std::string();
}
