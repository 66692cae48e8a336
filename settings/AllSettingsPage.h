#pragma once

#include "settings/TablePage.h"

// The all-settings page (242 items): the configuration (version, uptime, language, the crash
// test, auto start, error recovery, user interface, processing and environment switches), the
// skin, colours, fonts and sizes, the application-settings headings, then the CPU and latency
// page (CpuLatencyPage) and the scheduler (SchedulerSettings), in that order.
class AllSettingsPage : public TablePage {
public:
    // Items before the CPU and latency page.
    static constexpr int32_t kConfigurationItems = 79;

    explicit AllSettingsPage(PageEnvironment& env);

    // Registers the rows in order and switches the walk frame's group labels as the builder
    // hands them on: the configuration group after the start marker and after the dual-processing
    // switch, the skin and sizes group after the CPU feature switches, the configuration
    // group after the last size item; inside the CPU and latency page the common group for
    // its block size, quality and heavy-processing rows and the configuration group after
    // them; the scheduler group before the scheduler, and the configuration group at the
    // end, which the I/O page is then handed. A row that names its group opens it before its
    // item is made; every item takes the group current at its construction.
    void build(SettingsTree& tree, WalkFrame& frame) override;

    // The configuration rows (positions 1 to 79).
    static std::vector<PageRow> configurationRows();
    // The whole page's rows.
    static std::vector<PageRow> makeRows();
    // The position (1 = first) of the CPU and latency page's first common row and of the row
    // after its last, and of the scheduler's first row.
    static constexpr int32_t kCommonRowsStart = kConfigurationItems + 17;
    static constexpr int32_t kCommonRowsEnd = kConfigurationItems + 20;
    static int32_t schedulerStart();
};
