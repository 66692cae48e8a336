#pragma once

#include "settings/PageContext.h"
#include "settings/PageRow.h"
#include "settings/SettingsTree.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// A page described by a table of rows (PageRow): its builder registers one item per row and
// its passes walk the same rows, each applying the row's rules to the item at the cursor. The
// table is the single description of the page, so builder and passes cannot fall out of step;
// each pass moreover checks every item's identifier against its row and reports a mismatch.
//
// Per row and pass:
// - build: refill the tree's shared label set and key with the row's texts, construct the item
//   from them and the row, register it, apply the row's after-registration settings, then the
//   build rule;
// - first refresh: display-slot flags (level, mask; none for kSkipRow), then the first rule or
//   else the state rule;
// - enabled state: the enabled rule (true without one; sub-levels and the error texts keep
//   theirs), then the state rule;
// - page state: the item's value into its live value (a text only when it changed), the state
//   rule, then the page-state rule;
// - read-out: the live value into the item, the state rule, then the read-out rule;
// - after value: the state rule.
// The language item's shared statement wraps its row in every pass but the first refresh.
class TablePage : public PageSegment {
public:
    // A page over rows (copied) in a shared environment that outlives the page. A page that
    // opens a group names it: its builder copies the group's static record into the walk
    // frame's group labels before its first item.
    TablePage(PageEnvironment& env, std::vector<PageRow> rows = {}, Section openingGroup = Section::None);

    void build(SettingsTree& tree, WalkFrame& frame) override;
    void refreshSlots(SettingsTree& tree, WalkFrame& frame) override { walk(tree, frame, PagePass::First); }
    // Every frame of the window asks for this pass. A row whose last run read nothing but the
    // tree's items (no environment, live value, link or tree query) and handed no flag on to
    // later rows gives the same results as long as no item changed and the walk's level, slot
    // masks and the bypass stand as they stood: while they do, only the other rows run. A run
    // that changed items itself is followed by a whole one, until the page's results settle.
    void refreshEnabled(SettingsTree& tree, WalkFrame& frame) override;
    // Every enabled pass runs every row, process-wide (a check of the row gate, or a measure of
    // what it saves, compares the two).
    static void setWholeEnabledRuns(bool on) { s_wholeEnabledRuns.store(on, std::memory_order_relaxed); }
    void refreshPageStates(SettingsTree& tree, WalkFrame& frame) override { walk(tree, frame, PagePass::PageState); }
    void refreshReadouts(SettingsTree& tree, WalkFrame& frame) override { walk(tree, frame, PagePass::Readout); }
    void refreshAfterValues(SettingsTree& tree, WalkFrame& frame) override { walk(tree, frame, PagePass::AfterValue); }

    // The rows in display order.
    const std::vector<PageRow>& rows() const { return rows_; }
    PageEnvironment& env() const { return env_; }

    // Builds the item of a row (without registering it).
    static SettingsItem* makeItem(PageContext& c, const PageRow& row);
    // The item's value into the row's live value, and back.
    static void copyToLive(PageContext& c, const PageRow& row, SettingsItem& item);
    static void copyFromLive(PageContext& c, const PageRow& row, SettingsItem& item);

protected:
    // Runs the whole page in one pass; pages that add steps between rows override it.
    virtual void walk(SettingsTree& tree, WalkFrame& frame, PagePass pass);
    // One row of a pass (build included).
    void runRow(PageContext& c, const PageRow& row, SettingsItem* item);
    // The build of one row: the row's group (when it names one) into the frame's group labels,
    // the item made with them and registered at the frame's position, then the row's build steps.
    void buildRow(PageContext& c, const PageRow& row);
    // Copies a group's static record into the frame's group labels; Section::None keeps the
    // record that is current.
    static void openGroup(WalkFrame& frame, Section group);

    std::vector<PageRow> rows_;

private:
    // What the enabled pass of a page reads beside the items it reaches by identifier: the item
    // change count, the walk's granted level and slot masks, and the bypass that every item's
    // enabled state follows.
    struct EnabledInputs {
        uint64_t changes = 0;
        int32_t grantedLevel = 0;
        int32_t slotCategoryMasks[SlotFlags::kCount] = {};
        int32_t slotSecondMasks[SlotFlags::kCount] = {};
        bool bypass = false;
        bool operator==(const EnabledInputs&) const = default;
    };
    static EnabledInputs enabledInputs(SettingsTree& tree, const WalkFrame& frame);

    PageEnvironment& env_;
    Section openingGroup_;
    bool stepReported_ = false;
    // Per row: its last enabled run reached past the items or set a flag of the walk (kept by
    // walk); such rows run in every enabled pass.
    std::vector<uint8_t> rowsReachingOut_;
    // The inputs of the last whole enabled run; whether one ran since the page was built.
    EnabledInputs enabledStamp_;
    bool enabledRan_ = false;
    static std::atomic<bool> s_wholeEnabledRuns;
};
