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

    // The configuration rows (positions 1 to 79).
    static std::vector<PageRow> configurationRows();
    // The whole page's rows.
    static std::vector<PageRow> makeRows();
};
