#pragma once

// The constant form of an option-list row and the step that turns a table of rows into a list.

#include "params/OptionEntry.h"

#include <iterator>
#include <vector>

// One row of a fixed option table: the three fields that differ between entries.
struct OptionRow {
    // The number the setting holds.
    int value;
    // The stored name in files.
    const char* label;
    // The text the user sees.
    const char* text;
};

// The list made of a table of rows, built on first use and kept until the process ends.
// Each table gets its own storage, so two tables with equal rows stay two lists.
template <const auto& Rows>
OptionList optionListFromRows()
{
    static const std::vector<OptionEntry> entries = [] {
        std::vector<OptionEntry> built;
        built.reserve(std::size(Rows));
        for (const OptionRow& row : Rows)
            built.emplace_back(row.value, row.label, row.text);
        return built;
    }();
    return OptionList(entries);
}
