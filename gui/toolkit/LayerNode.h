#pragma once

#include <memory>

// One node of a chain that the object holding its first node owns: destroying the first node
// destroys the whole chain, each node its successor first. Owners derive their layer records
// from it (opacity groups, the parts of a drop-down, curve editor layers).
struct LayerNode {
    virtual ~LayerNode() = default;
    std::unique_ptr<LayerNode> next;
};
