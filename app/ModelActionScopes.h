#pragma once

#include <cstdint>

// One page and the settings group its reset, load and save actions offer first, with the
// group's caption.
struct ActionScopeRow {
    int32_t page;
    int32_t group;
    const char* caption;
};

constexpr int kActionScopeRowCount = 165;

// Every page that offers a group of its own; other pages offer none.
extern const ActionScopeRow kActionScopeRows[kActionScopeRowCount];
