#include "settings/SchedulerSettings.h"

#include "params/ListManagerItem.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "params/SettingsKey.h"
#include "params/TextValueItem.h"
#include "settings/PageContext.h"
#include "settings/Scheduler.h"
#include "settings/SettingsTree.h"

#include <array>
#include <string>

namespace {

bool scheduleOn(PageContext& c)
{
    return c.on(PARAM_PollKpsTimeSchedule);
}

// The row whose file the schedule loaded last (-1: none, also while that file failed to load).
int32_t activeRow(PageContext& c)
{
    const Scheduler* schedule = c.env().scheduler();
    return schedule != nullptr ? schedule->rowInForce() : -1;
}

ListManagerItem* scheduleList(const SettingsTree& tree)
{
    return tree.itemObjectById<ListManagerItem>(PARAM_LISTMANAGER_TIMESCHEDULE);
}

int32_t rowCount(PageContext& c)
{
    const ListManagerItem* list = scheduleList(c.tree());
    return list != nullptr ? list->rowCount() : 0;
}

SettingsItem* makeList(PageContext& c)
{
    const PageRow& r = c.row();
    SettingsTree* tree = &c.tree();
    Scheduler* schedule = c.env().scheduler();
    return new ListManagerItem(
        tree->model(), tree->itemData(), r.id, 0, 1, SchedulerSettings::kRows, 127, c.live().schedule.rowsShown,
        c.tree().keyScratch().assign(r.key), c.groupLabels(), LabelPair(r.name), r.labels[0],
        [tree](int64_t row) { SchedulerSettings::clearRow(*tree, row); },
        [tree, schedule](int64_t from, int64_t to) { SchedulerSettings::moveRow(*tree, schedule, from, to); },
        [tree](int64_t row, bool shown) { SchedulerSettings::showRow(*tree, row, shown); });
}

struct RowTexts {
    std::string timeKey, fileKey, testKey, timeName, fileName, testName;
};

const std::array<RowTexts, SchedulerSettings::kRows>& rowTexts()
{
    static const std::array<RowTexts, SchedulerSettings::kRows> texts = [] {
        std::array<RowTexts, SchedulerSettings::kRows> t;
        for (int r = 0; r < SchedulerSettings::kRows; ++r) {
            RowTexts& x = t[static_cast<std::size_t>(r)];
            // Keys of eight characters: the row number right-aligned in four columns.
            x.timeKey = rowText("GlPS%4d", r);
            x.fileKey = rowText("GlPT%4d", r);
            x.testKey = rowText("GlTT%4d", r);
            x.timeName = rowText("Schedule time %d", r);
            x.fileName = rowText("Schedule file %d", r);
            x.testName = rowText("Test scheduler %d", r);
        }
        return t;
    }();
    return texts;
}

// The four items of schedule row R. A change of its time, file or test switch counts the row
// on the list once and marks the schedule changed; switching a test on switches every other
// row's test off; the active read-out shows the row in force. The passes walk every row slot of
// the list (its row count is its capacity, not the rows it shows): a hidden row keeps the
// schedule's condition and hands its values to the schedule like any other.
template <int R>
void addScheduleRow(std::vector<PageRow>& rows)
{
    const RowTexts& x = rowTexts()[R];
    rows.push_back(
        {.id = SchedulerSettings::kTimeBase + R, .kind = ItemKind::Text, .key = x.timeKey.c_str(),
         .name = x.timeName.c_str(), .labels = {"Time|%s"}, .section = Section::Polling, .maxLength = 31,
         .live = PAGE_LIVE(schedule.time[R]), .after = kTakeForce, .index = R, .level = 3, .mask = 1,
         .enabled = scheduleOn,
         .state = [](PageContext& c) { c.rowChanged = c.takeItemForce(); },
         .pageState = [](PageContext& c) {
             if (Scheduler* s = c.env().scheduler())
                 s->setRowTime(R, c.live().schedule.time[R]);
         }});
    rows.push_back(
        {.id = SchedulerSettings::kFileBase + R, .kind = ItemKind::Text, .key = x.fileKey.c_str(),
         .name = x.fileName.c_str(), .labels = {"File|%s"}, .section = Section::Polling, .maxLength = 256,
         .live = PAGE_LIVE(schedule.file[R]), .after = kTakeForce, .index = R, .level = 3, .mask = 1,
         .enabled = scheduleOn,
         .state = [](PageContext& c) {
             if (c.takeItemForce())
                 c.rowChanged = true;
         },
         .pageState = [](PageContext& c) {
             if (Scheduler* s = c.env().scheduler())
                 s->setRowFile(R, c.live().schedule.file[R]);
         }});
    rows.push_back(
        {.id = SchedulerSettings::kTestBase + R, .kind = ItemKind::Switch, .key = x.testKey.c_str(),
         .name = x.testName.c_str(), .labels = {"Test|%s"}, .section = Section::Polling, .mode = 1,
         .live = PAGE_LIVE(schedule.test[R]), .after = kNotStored | kTakeForce, .index = R, .level = 3, .mask = 1,
         .enabled = scheduleOn,
         .state = [](PageContext& c) {
             if (!c.takeItemForce())
                 return;
             c.rowChanged = true;
             if (c.item().currentValue() == 0)
                 return;
             // At most one row is under test.
             const int32_t n = rowCount(c);
             for (int32_t j = 0; j < n; ++j)
                 c.setInt(SchedulerSettings::kTestBase + j, j == R ? 1 : 0);
         },
         .pageState = [](PageContext& c) {
             if (Scheduler* s = c.env().scheduler())
                 s->setRowTest(R, c.live().schedule.test[R]);
         }});
    // The built-in screen's schedule list shows this mark as its fourth column, after the time,
    // file and test: a row is these four items, which the list clears, copies and shows
    // together, and a scheduled load that works is told nowhere else (console, TCP console and
    // exceptions log stay silent; the README points the user to this mark), so the mark is how
    // the user sees which row is in force. The window brings all four columns into view on a
    // small screen.
    rows.push_back(
        {.id = SchedulerSettings::kActiveBase + R, .kind = ItemKind::Switch, .labels = {"Active|%s"},
         .section = Section::Polling, .mode = 1, .after = kNotStored | kNotEditable, .index = R, .level = 3, .mask = 1,
         .enabled = [](PageContext& c) { return scheduleOn(c) && activeRow(c) == R; },
         .build = [](PageContext& c) { c.item().setIntValue(activeRow(c) == R ? 1 : 0); },
         .state = [](PageContext& c) {
             // The read-out shows the row in force afresh: cleared first, a row that stays
             // active is marked changed for its displays again.
             if (c.pass() == PagePass::Readout)
                 c.item().setIntValue(0);
             c.item().setIntValue(activeRow(c) == R ? 1 : 0);
             if (c.rowChanged) {
                 if (ListManagerItem* list = scheduleList(c.tree()))
                     list->countOnce(R);
                 c.scheduleChanged = true;
             }
             c.rowChanged = false;
             // After the last row the pass rebuilds the schedule's events once.
             if (R == SchedulerSettings::kRows - 1 && c.scheduleChanged)
                 c.tree().setScheduleChanged();
         }});
}

} // namespace

std::vector<PageRow> SchedulerSettings::makeRows()
{
    std::vector<PageRow> rows = {
        {.id = ID_SUBLEVEL_GLOBAL_SCHEDULER, .kind = ItemKind::SubLevel, .labels = {"Scheduler"},
         .section = Section::Polling, .depth = 1, .group = "Scheduler", .level = 3, .mask = 1},
        {.id = ID_OPEN_SCHEDULE, .kind = ItemKind::Rule, .labels = {"Preset file polling"}, .level = 3, .mask = 1},
        {.id = NOSAVEPARAM_PollKpsFileEnabled, .kind = ItemKind::Switch, .key = "GlobPolE", .name = "Poll KPS Enabled",
         .labels = {"Poll KPS file|%s"}, .section = Section::Polling, .mode = 1,
         .live = PAGE_LIVE(processor.pollEnabled), .level = 3, .mask = 1},
        {.id = NOSAVEPARAM_PollKpsFileName, .kind = ItemKind::Text, .key = "GlobPolF", .name = "Poll KPS File name",
         .labels = {"Poll KPS file path|%s"}, .section = Section::Polling, .maxLength = 256,
         .live = PAGE_LIVE(processor.pollFile), .level = 3, .mask = 1,
         .enabled = [](PageContext& c) { return c.on(NOSAVEPARAM_PollKpsFileEnabled); }},
        {.id = NOSAVEPARAM_PollKpsFileLoadAll, .kind = ItemKind::Switch, .key = "GlobPolA",
         .name = "Poll KPS Load all settings",
         .labels = {"Include configuration settings (can overwrite polling settings)|%s",
                    "Also configuration settings (risky)|%s"},
         .section = Section::Polling, .live = PAGE_LIVE(processor.pollLoadAll), .level = 3, .mask = 1,
         .enabled = [](PageContext& c) { return c.on(NOSAVEPARAM_PollKpsFileEnabled); }},
        {.id = ID_OPEN_SCHEDULED_POLLING, .kind = ItemKind::Rule, .labels = {"Scheduled preset file switching"},
         .level = 100, .mask = 1},
        {.id = ID_OPEN_SCHEDULED_POLLING_MODAL, .kind = ItemKind::Rule, .labels = {"Time schedule settings"},
         .level = 100, .mask = 1, .enabled = scheduleOn},
        {.id = ID_OPEN_SCHEDULE2, .kind = ItemKind::Rule,
         .labels = {"Time schedule (example times: 'mon 10:30', '22:45', 'sat sun 12:00')"}, .ruleNumber = 3,
         .level = 3, .mask = 1, .enabled = scheduleOn},
        {.id = PARAM_PollKpsTimeSchedule, .kind = ItemKind::Switch, .key = "GlobPolS", .name = "Scheduler Enabled",
         .labels = {"Time schedule|%s"}, .section = Section::Polling, .mode = 1,
         .live = PAGE_LIVE(schedule.enabled), .level = 3, .mask = 1,
         .pageState = [](PageContext& c) {
             if (Scheduler* s = c.env().scheduler())
                 s->setEnabled(c.live().schedule.enabled);
         }},
        // Two label forms, the long and the short one, as the scheduler page's row gives them.
        {.id = PARAM_PollKpsTimeScheduleLoadAll, .kind = ItemKind::Switch, .key = "GlobPoSA",
         .name = "Scheduler load config",
         .labels = {"Include configuration settings (can overwrite scheduling settings)|%s",
                    "Also configuration settings (risky)|%s"},
         .section = Section::Polling, .live = PAGE_LIVE(schedule.loadAll), .level = 3, .mask = 1,
         .enabled = scheduleOn,
         .pageState = [](PageContext& c) {
             if (Scheduler* s = c.env().scheduler())
                 s->setLoadAll(c.live().schedule.loadAll);
         }},
        {.id = PARAM_LISTMANAGER_TIMESCHEDULE, .kind = ItemKind::Custom, .key = "GlobPolN",
         .name = "Scheduler items shown",
         .labels = {"Time schedule (example times: 'mon 10:30', '22:45', 'sat sun 12:00')|"},
         .section = Section::Polling, .live = PAGE_LIVE(schedule.rowsShown), .make = makeList, .level = 100,
         .mask = 1, .enabled = scheduleOn,
         .pageState = [](PageContext& c) {
             if (Scheduler* s = c.env().scheduler())
                 s->setRowsShown(c.live().schedule.rowsShown);
         }},
    };
    addScheduleRow<0>(rows);
    addScheduleRow<1>(rows);
    addScheduleRow<2>(rows);
    addScheduleRow<3>(rows);
    addScheduleRow<4>(rows);
    addScheduleRow<5>(rows);
    addScheduleRow<6>(rows);
    addScheduleRow<7>(rows);
    addScheduleRow<8>(rows);
    addScheduleRow<9>(rows);
    addScheduleRow<10>(rows);
    addScheduleRow<11>(rows);
    return rows;
}

void SchedulerSettings::clearRow(SettingsTree& tree, int64_t row)
{
    if (row < 0 || row >= kRows)
        return;
    const auto r = static_cast<int32_t>(row);
    for (int32_t id : {kTimeBase + r, kFileBase + r})
        if (auto* text = tree.itemObjectById<TextValueItem>(id))
            text->setValue(std::string());
    for (int32_t id : {kTestBase + r, kActiveBase + r})
        if (SettingsItem* item = tree.itemById(id))
            item->setIntValue(0);
}

void SchedulerSettings::moveRow(SettingsTree& tree, Scheduler* schedule, int64_t from, int64_t to)
{
    if (from < 0 || from >= kRows || to < 0 || to >= kRows)
        return;
    const auto f = static_cast<int32_t>(from);
    const auto t = static_cast<int32_t>(to);
    for (int32_t base : {kTimeBase, kFileBase}) {
        auto* source = tree.itemObjectById<TextValueItem>(base + f);
        auto* target = tree.itemObjectById<TextValueItem>(base + t);
        if (source != nullptr && target != nullptr)
            target->setValue(source->current());
    }
    for (int32_t base : {kTestBase, kActiveBase}) {
        const SettingsItem* source = tree.itemById(base + f);
        SettingsItem* target = tree.itemById(base + t);
        if (source != nullptr && target != nullptr)
            target->setIntValue(source->currentValue());
    }
    if (schedule == nullptr)
        return;
    // The active row goes with its row; a row moved onto it takes its place without its load.
    if (schedule->lastLoadedRow() == f)
        schedule->setLastLoad(t, schedule->lastLoadResult());
    else if (schedule->lastLoadedRow() == t)
        schedule->setLastLoad(-1, schedule->lastLoadResult());
}

void SchedulerSettings::showRow(SettingsTree& tree, int64_t row, bool shown)
{
    if (row < 0 || row >= kRows)
        return;
    const auto r = static_cast<int32_t>(row);
    for (int32_t id : {kTimeBase + r, kFileBase + r, kTestBase + r, kActiveBase + r}) {
        if (SettingsItem* item = tree.itemById(id)) {
            item->withVisible(shown);
            item->takeSlotFlag(SlotFlags::kForce);
        }
    }
}
