#pragma once

#include "audio_io/AsioDriverRegistry.h"

#include <string>
#include <string_view>
#include <vector>

// The installed ASIO drivers by index, under their display names, read once from the registry
// when the ASIO host is built: the option list of the ASIO driver setting and the driver open use
// it. A driver installed or removed later shows only at the next start.
class AsioDriverCatalog {
public:
    // An empty catalogue.
    AsioDriverCatalog() = default;
    // Reads the registry's drivers in its order.
    explicit AsioDriverCatalog(const AsioDriverRegistry& registry);

    // A name shorter than 32 characters stays whole; a longer one becomes its first 28 characters
    // followed by "..." (31 characters).
    static std::string displayName(std::string_view name);

    int count() const { return int(names_.size()); }
    // The display name of driver i; empty for an index outside the catalogue.
    std::string name(int index) const;

private:
    std::vector<std::string> names_;
};
