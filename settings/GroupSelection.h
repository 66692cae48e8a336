#pragma once

#include <cstdint>

// A display's choice of settings groups (the check list of the preset dialog or browser): which
// groups a save, load or export of that display leaves out.
class GroupSelection {
public:
    virtual ~GroupSelection() = default;
    // True when the group is not ticked (or not available); false when it is ticked and for
    // groups the list does not know. flag selects the list's own-group question.
    virtual bool isGroupLeftOut(int32_t group, uint8_t flag) const = 0;
};
