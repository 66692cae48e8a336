#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One node of the settings-group tree as the preset content summary sees it: the group, its
// optional "Contains" name, the section its settings are stored under, and its child groups.
// The model builds this tree from its sub-level items; the summary only reads it.
struct ContentGroupNode {
    // Identifier slots; a node for a group's "other settings" carries this plus the group.
    static constexpr int32_t kOtherOffset = 14639;

    // The group identifier, or kOtherOffset + group for a group's other settings.
    int32_t rawId = -1;
    // The name in the group's "Contains <name> settings" line; empty when it has none.
    std::string contentName;
    // The group's settings section as files name it.
    std::string section;
    // Child groups in order.
    std::vector<ContentGroupNode> children;

    // The group identifier with the other-settings offset taken off.
    int32_t itemId() const { return rawId >= kOtherOffset ? rawId - kOtherOffset : rawId; }
    // True for the node of a group's other settings.
    bool isOtherNode() const { return rawId >= kOtherOffset; }
};
