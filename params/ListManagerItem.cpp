#include "params/ListManagerItem.h"

#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include <algorithm>

ListManagerItem::ListManagerItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t keptRows, int32_t minimum,
                                 int32_t maximum, int32_t barScale, int32_t initialValue, const SettingsKey& keys,
                                 const LabelPair& section, const LabelPair& name, const char* label, ClearRow clearRow,
                                 CopyRow copyRow, ShowRow showRow)
    : Int64Item(model, itemData, id, TYPE_LISTMANAGER, minimum, maximum, barScale, initialValue, keys, section, name,
                ItemLabels(label != nullptr ? label : "")),
      keptRows_(std::clamp(keptRows, 0, std::max(maximum, 0))), clearRow_(std::move(clearRow)),
      copyRow_(std::move(copyRow)), showRow_(std::move(showRow)),
      rowUsed_(static_cast<std::size_t>(std::max(maximum, 0)), 0), rowCount_(keptRows_)
{
    // Mend of a fault: the kept rows are marked in use in the row table, which has a slot per row
    // up to the maximum; a count of kept rows above the maximum would write past it, and a
    // negative one would start the row count below zero, so that the first rows counted in use
    // would raise the list to fewer rows than it shows. The count is held to 0 .. maximum.
    for (int32_t r = 0; r < keptRows_; ++r)
        rowUsed_[static_cast<std::size_t>(r)] = 1;
}

bool ListManagerItem::rowUsed(int64_t row) const
{
    return row >= 0 && row < static_cast<int64_t>(rowUsed_.size()) && rowUsed_[static_cast<std::size_t>(row)] != 0;
}

void ListManagerItem::countOnce(int64_t n)
{
    if (directMode_) {
        if (n >= current())
            setValue(n + 1);
        return;
    }
    const int64_t row = static_cast<int32_t>(n & 0xFFFFFFFF);
    if (row < 0 || row >= static_cast<int64_t>(rowUsed_.size()) || rowUsed_[static_cast<std::size_t>(row)] != 0)
        return;
    rowUsed_[static_cast<std::size_t>(row)] = 1;
    ++rowCount_;
    setValue(std::max<long long>(rowCount_, current()));
}

bool ListManagerItem::setValue(const long long& value)
{
    if (!overrideEditable_)
        return false;
    const long long v = value;
    const long long n = std::max<long long>(v, rangeMin_);
    const int64_t rows = static_cast<int64_t>(rowUsed_.size());
    if (!compacted_) {
        // Mend of a fault: the empty rows fill up the count beside the rows in use, all of them,
        // not beside the kept rows alone. Counting only the kept rows showed an empty row
        // beyond the count for every counted row: editing the first row of a new schedule
        // (count 1) showed a second, empty row, and the first insert then compacted both into
        // the count and added a third.
        const int64_t inUse = rowsInUse();
        long long emptyShown = 0;
        for (int64_t r = 0; r < rows; ++r) {
            if (rowUsed_[static_cast<std::size_t>(r)] != 0) {
                if (showRow_)
                    showRow_(r, true);
            } else if (emptyShown + inUse < n) {
                if (showRow_)
                    showRow_(r, true);
                ++emptyShown;
            } else if (showRow_) {
                showRow_(r, false);
            }
        }
    } else {
        for (int64_t r = 0; r < rows; ++r) {
            if (r < n) {
                if (showRow_)
                    showRow_(r, true);
            } else {
                if (clearRow_)
                    clearRow_(r);
                if (showRow_)
                    showRow_(r, false);
            }
        }
    }
    return Int64Item::setValue(v);
}

bool ListManagerItem::restoreStored(int32_t kind, bool notify)
{
    compacted_ = false;
    return Int64Item::restoreStored(kind, notify);
}

int64_t ListManagerItem::rowsInUse() const
{
    return std::count_if(rowUsed_.begin(), rowUsed_.end(), [](uint8_t used) { return used != 0; });
}

void ListManagerItem::compact()
{
    if (compacted_)
        return;
    compacted_ = true;
    const int64_t rows = static_cast<int64_t>(rowUsed_.size());
    const long long wanted = std::max<long long>(current(), rangeMin_);
    // The empty rows kept fill up the count beside the rows in use, as in setValue.
    const int64_t inUse = rowsInUse();
    int64_t w = 0;
    long long emptyOn = 0;
    for (int64_t r = 0; r < rows; ++r) {
        if (rowUsed_[static_cast<std::size_t>(r)] != 0) {
            if (r > w) {
                if (copyRow_)
                    copyRow_(r, w);
                if (showRow_)
                    showRow_(w, true);
                if (clearRow_)
                    clearRow_(r);
                if (showRow_)
                    showRow_(r, false);
            }
            ++w;
        } else if (emptyOn + inUse < wanted) {
            if (showRow_)
                showRow_(r, true);
            ++emptyOn;
            ++w;
        }
    }
    setValue(w);
}

bool ListManagerItem::applyCount(long long count)
{
    if (!isValueAllowed(count) || !setValue(count))
        return false;
    afterChangePopup(linkedItemId_);
    return true;
}

bool ListManagerItem::applyCountUp(int slot, int64_t index)
{
    if (!isHighlightedInSlot(slot) || current() >= rangeMax_)
        return false;
    directMode_ = true;
    compact();
    for (long long f = current(); f > index; --f) {
        if (copyRow_)
            copyRow_(f - 1, f);
        if (showRow_)
            showRow_(f, true);
    }
    applyCount(current() + 1);
    if (clearRow_)
        clearRow_(index);
    if (showRow_)
        showRow_(index, true);
    return true;
}

bool ListManagerItem::applyCountDown(int slot, int64_t index)
{
    if (!isHighlightedInSlot(slot) || current() <= rangeMin_ || index < keptRows_ || index >= current())
        return false;
    directMode_ = true;
    compact();
    for (long long r = index + 1; r < current(); ++r) {
        if (copyRow_)
            copyRow_(r, r - 1);
        if (showRow_)
            showRow_(r - 1, true);
    }
    applyCount(current() - 1);
    // The row that fell out of the list, numbered by the new count.
    if (clearRow_)
        clearRow_(current());
    if (showRow_)
        showRow_(current(), false);
    return true;
}

int32_t ListManagerItem::handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome)
{
    (void)outcome;
    if (count <= 0 || words == nullptr)
        return 0;
    const int32_t type = words[1];
    const int64_t lo = count >= 2 ? words[2] : 0;
    const int64_t hi = count >= 3 ? words[3] : 0;
    // The two words are one signed 32-bit index. (A negative sum once had 14294967295 added in
    // place of 2^32, which turned -1 into about 10^10, and an insert there raised the count
    // without a row for it.)
    int64_t index = lo + hi * 65536;
    if (index < 0)
        index += int64_t{1} << 32;
    if (index >= (int64_t{1} << 31))
        index -= int64_t{1} << 32;
    if (type == 1) {
        applyCountDown(requester.slot, index);
        return 1;
    }
    if (type == 2) {
        // A display inserts at a row of the list or appends after the last one; any other
        // index is refused so the count never grows without its row.
        if (index >= 0 && index <= current())
            applyCountUp(requester.slot, index);
        return 1;
    }
    return 0;
}

void ListManagerItem::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    (void)view;
    const bool marked = valueMarks_.take(exportContext.slot) != 0;
    if (marked || exportContext.forced())
        out.putInt32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(current()))));
}

void ListManagerItem::exportValue(StateWords& out)
{
    out.putInt32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(rangeMin_))));
    out.putInt32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(rangeMax_))));
}
