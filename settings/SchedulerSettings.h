#pragma once

#include "settings/PageRow.h"

#include <cstdint>
#include <vector>

class Scheduler;
class SettingsTree;

// The scheduler group at the end of the all-settings page (59 items): file polling, the weekly
// time schedule switch and its list of 12 rows, each a time text ("mon 10:30", "22:45",
// "sat sun 12:00"), a settings file, a test switch and an active read-out. The rows mirror the
// live schedule; the page-state pass hands changed rows to the instance's Scheduler and marks
// the schedule changed, so the tree has its event table rebuilt once per pass.
class SchedulerSettings {
public:
    static constexpr int32_t kRows = 12;
    // Identifiers of row r's four items: base + r.
    static constexpr int32_t kTimeBase = 11500;
    static constexpr int32_t kFileBase = 11550;
    static constexpr int32_t kTestBase = 11600;
    static constexpr int32_t kActiveBase = 11650;

    // The group's rows, in display order.
    static std::vector<PageRow> makeRows();

    // The list's row callbacks: empty a row; copy row from into row to (the schedule's active
    // row moves along; a row moved onto the active one ends it); show or hide a row's items.
    static void clearRow(SettingsTree& tree, int64_t row);
    static void moveRow(SettingsTree& tree, Scheduler* schedule, int64_t from, int64_t to);
    static void showRow(SettingsTree& tree, int64_t row, bool shown);
};
