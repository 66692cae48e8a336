#pragma once

#include "params/Int64Item.h"

#include <functional>
#include <vector>

// The list of row slots behind the weekly time schedule (TYPE_LISTMANAGER): its value is the
// number of rows shown. It knows which row slots hold data and calls back into the settings
// tree to clear, copy and show rows when rows are inserted or removed.
class ListManagerItem : public Int64Item {
public:
    // Empties row n.
    using ClearRow = std::function<void(int64_t row)>;
    // Copies the values of row from into row to.
    using CopyRow = std::function<void(int64_t from, int64_t to)>;
    // Shows or hides the items of row n.
    using ShowRow = std::function<void(int64_t row, bool show)>;

    // A list of maximum row slots, of which the first keptRows exist from the start and
    // cannot be removed; label is one text (caption, '|', value format).
    ListManagerItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t keptRows, int32_t minimum,
                    int32_t maximum, int32_t barScale, int32_t initialValue, const SettingsKey& keys,
                    const LabelPair& section, const LabelPair& name, const char* label, ClearRow clearRow,
                    CopyRow copyRow, ShowRow showRow);

    // Rows that always exist.
    int32_t keptRows() const { return keptRows_; }
    // The row capacity: the number of row slots the list was built with (the low half of the
    // maximum), which is how many rows of cell items the refresh passes walk. This is the row
    // count the page passes ask the list for (the rows whose cells follow the item); the list's
    // own counter of rows in use, which its construction starts at the kept rows, is
    // changeCount() below.
    int32_t rowCount() const { return static_cast<int32_t>(rowUsed_.size()); }
    // Whether row slot n is in use: a kept row or a row counted by countOnce; the list shows it
    // whatever its count.
    bool rowUsed(int64_t row) const;
    // The change counter: rows counted in use (the kept rows, then one per row countOnce counts).
    int64_t changeCount() const { return rowCount_; }
    // Set once the user changed the row count directly.
    bool directMode() const { return directMode_; }
    // Set once the rows were compacted (by the first insert or remove).
    bool compacted() const { return compacted_; }

    // A refresh pass saw row n's cells change: in direct mode a row at or past the count raises
    // the count to n + 1; otherwise a row not counted yet is counted and the count becomes the
    // larger of the rows counted and the current count.
    void countOnce(int64_t n);
    // Inserts a row at index (the list's "Add item"), when the control is enabled in the slot
    // and the count is below the maximum.
    bool applyCountUp(int slot, int64_t index);
    // Removes the row at index, when the control is enabled in the slot, the count is above the
    // minimum and the row is neither kept nor past the count.
    bool applyCountDown(int slot, int64_t index);

    // Shows the rows that the new count covers (before compaction: rows with data and enough
    // empty ones; after: rows 0 .. count - 1, the rest cleared and hidden), then stores the count.
    bool setValue(const long long& value) override;
    // Clears the compaction, then restores as every value item does.
    bool restoreStored(int32_t kind, bool notify) override;
    // Command 1 removes the row at the index, command 2 inserts one; the index is two 16-bit parts.
    int32_t handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome) override;
    // The count's low 32 bits when the slot changed or the view forces it.
    void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out) override;
    // The low 32 bits of the minimum and of the maximum.
    void exportValue(StateWords& out) override;
    void exportState(StateWords& out) override { exportValue(out); }

private:
    // Moves rows with data down over empty ones, once.
    void compact();
    // Number of row slots in use.
    int64_t rowsInUse() const;
    // Takes a new count through the commit rule and the after-change effects.
    bool applyCount(long long count);

    int32_t keptRows_;
    ClearRow clearRow_;
    CopyRow copyRow_;
    ShowRow showRow_;
    // The row slots in use: the kept rows (set at construction) and every row countOnce counted.
    // They are the rows an uncompacted list shows besides its empty ones, and the rows
    // compaction moves down.
    std::vector<uint8_t> rowUsed_;
    int64_t rowCount_;
    bool directMode_ = false;
    bool compacted_ = false;
};
