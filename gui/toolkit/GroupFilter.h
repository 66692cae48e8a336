#pragma once

#include <cstdint>

// The question the preset-saving code asks before it saves a settings group: is this group left
// out of the preset? The include tree of the preset dialog answers it from its check marks.
class GroupFilter {
public:
    virtual ~GroupFilter() = default;
    // fold: also match a group through the node of its remaining settings.
    virtual bool isExcluded(int32_t id, bool fold) = 0;
};
