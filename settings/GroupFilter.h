#pragma once

#include <cstdint>

// The question the preset code asks of a display's choice of settings groups (the check list of
// the preset dialog or browser) before it saves, loads or exports a group: is this group left
// out? The include tree of the preset dialog answers it from its check marks.
class GroupFilter {
public:
    virtual ~GroupFilter() = default;
    // True when the group is not ticked (or not available); false when it is ticked and for
    // groups the list does not know. fold: also match a group through the node of its
    // remaining settings (the group's own settings beside its sub-groups).
    virtual bool isExcluded(int32_t id, bool fold) const = 0;
};
