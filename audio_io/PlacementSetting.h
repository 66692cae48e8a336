#pragma once

#include "platform/ThreadPlacement.h"

// Where a thread reads its CPU placement setting: record `record` of a placement table in force
// (an instance's), which the settings may rewrite meanwhile. No table: there is nothing to follow.
struct PlacementSetting {
    const PlacementSource* table = nullptr;
    int record = 0;
};
