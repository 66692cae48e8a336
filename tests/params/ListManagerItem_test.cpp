#include "params/ItemBinding.h"
#include "params/ListManagerItem.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The rows of a schedule as the tree keeps them: a text per row and whether it is shown.
struct Rows {
    std::vector<std::string> text = std::vector<std::string>(12);
    std::vector<bool> shown = std::vector<bool>(12, false);
    std::vector<std::string> log;
};

class ListManagerItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    Rows rows;

    std::unique_ptr<ListManagerItem> make(int32_t keptRows, int32_t initial, int32_t minimum = 1)
    {
        return opened(std::make_unique<ListManagerItem>(
            &host, data.get(), 8140, keptRows, minimum, 12, 127, initial, SettingsKey("GlobPolN"), LabelPair("S"),
            LabelPair("Scheduler items shown"),
            "Time schedule (example times: 'mon 10:30', '22:45', 'sat sun 12:00')|",
            [this](int64_t r) {
                rows.text[static_cast<std::size_t>(r)].clear();
                rows.log.push_back("clear " + std::to_string(r));
            },
            [this](int64_t from, int64_t to) {
                rows.text[static_cast<std::size_t>(to)] = rows.text[static_cast<std::size_t>(from)];
                rows.log.push_back("move " + std::to_string(from) + ">" + std::to_string(to));
            },
            [this](int64_t r, bool show) { rows.shown[static_cast<std::size_t>(r)] = show; }));
    }
    int shownCount() const
    {
        int n = 0;
        for (bool s : rows.shown)
            n += s ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(ListManagerItemTest, KeptRowsStartInUse)
{
    auto none = make(0, 1);
    EXPECT_EQ(none->widgetKind(), TYPE_LISTMANAGER);
    EXPECT_EQ(none->changeCount(), 0);
    EXPECT_EQ(none->rowCount(), 12);
    for (int r = 0; r < 12; ++r)
        EXPECT_FALSE(none->rowUsed(r));

    auto three = make(3, 3);
    EXPECT_EQ(three->changeCount(), 3);
    EXPECT_EQ(three->rowCount(), 12);
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(three->rowUsed(r), r < 3) << r;
}

TEST_F(ListManagerItemTest, CountingRowsOnceAndInDirectMode)
{
    auto item = make(0, 1);
    item->countOnce(4);
    item->countOnce(4);
    EXPECT_TRUE(item->rowUsed(4)) << "a counted row is in use";
    EXPECT_FALSE(item->rowUsed(5));
    EXPECT_EQ(item->changeCount(), 1);
    EXPECT_EQ(item->rowCount(), 12);
    EXPECT_EQ(item->current(), 1);
    item->countOnce(6);
    EXPECT_EQ(item->current(), 2);

    // The user changed the count directly: rows at or past the count raise it.
    auto direct = make(0, 7, 1);
    direct->applyCountUp(0, 7); // sets direct mode (7 -> 8 rows)
    ASSERT_TRUE(direct->directMode());
    direct->setValue(7);
    direct->countOnce(7);
    EXPECT_EQ(direct->current(), 8);
    direct->setValue(9);
    direct->countOnce(7);
    EXPECT_EQ(direct->current(), 9);
}

TEST_F(ListManagerItemTest, InsertAndRemoveRowsOfACompactedList)
{
    auto item = make(0, 3);
    rows.text = {"a", "b", "c", "", "", "", "", "", "", "", "", ""};
    item->setValue(3);
    EXPECT_EQ(shownCount(), 3);

    EXPECT_TRUE(item->applyCountUp(0, 3)); // "Add item"
    EXPECT_TRUE(item->compacted());
    EXPECT_EQ(item->current(), 4);
    EXPECT_TRUE(rows.shown[3]);
    EXPECT_EQ(rows.text[3], "");

    rows.text[3] = "d";
    rows.log.clear();
    EXPECT_TRUE(item->applyCountDown(0, 1)); // remove row 1
    EXPECT_EQ(item->current(), 3);
    EXPECT_EQ((std::vector<std::string>{rows.text[0], rows.text[1], rows.text[2], rows.text[3]}),
              (std::vector<std::string>{"a", "c", "d", ""}));
    EXPECT_FALSE(rows.shown[3]);
    EXPECT_EQ(shownCount(), 3);
}

TEST_F(ListManagerItemTest, RemovingIsRefusedAtTheMinimumAndForKeptRows)
{
    auto atMinimum = make(0, 1);
    EXPECT_FALSE(atMinimum->applyCountDown(0, 0));
    EXPECT_EQ(atMinimum->current(), 1);

    auto kept = make(2, 4);
    EXPECT_FALSE(kept->applyCountDown(0, 1));
    EXPECT_FALSE(kept->applyCountDown(0, 4)); // past the count
    EXPECT_TRUE(kept->applyCountDown(0, 2));

    auto full = make(0, 12);
    EXPECT_FALSE(full->applyCountUp(0, 12));
    EXPECT_EQ(full->current(), 12);
}

TEST_F(ListManagerItemTest, CommandsAndWords)
{
    auto item = make(0, 2, -1);
    ViewContext ctx;
    const int32_t insert[] = {0, 2, 2, 0};
    EXPECT_EQ(item->handleCommand(ctx, insert, 3, ctx), 1);
    EXPECT_EQ(item->current(), 3);
    const int32_t unknown[] = {0, 7, 0, 0};
    EXPECT_EQ(item->handleCommand(ctx, unknown, 3, ctx), 0);
    EXPECT_EQ(item->handleCommand(ctx, insert, 0, ctx), 0);

    std::vector<uint16_t> buf(16);
    StateWords info(buf.data(), buf.size());
    item->exportValue(info);
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + info.index()),
              (std::vector<uint16_t>{0xFFFF, 0xFFFF, 12, 0}));
    StateWords state(buf.data(), buf.size());
    ctx.slot = 9;
    item->exportState(ctx, ctx, state);
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + state.index()), (std::vector<uint16_t>{3, 0}));
    StateWords again(buf.data(), buf.size());
    item->exportState(ctx, ctx, again);
    EXPECT_EQ(again.index(), 0);
}

TEST_F(ListManagerItemTest, CommandIndexOutsideTheListIsRefused)
{
    // The index arrives as two 16-bit words read as one signed 32-bit number; an insert takes
    // rows 0 .. count (count appends), a remove rows kept .. count - 1. Anything else leaves
    // the count and the rows alone.
    const struct {
        int32_t type;
        int32_t lo;
        int32_t hi;
        long long count;
    } cases[] = {
        {2, 0xFFFF, 0xFFFF, 3},  // -1
        {2, 0xFFFF, -1, 3},      // -1, sign in the high word
        {2, 0, 0x8000, 3},       // -2^31
        {2, 4, 0, 3},            // past the end
        {2, 3, 0, 4},            // appends
        {2, 0, 0, 4},            // inserts at the top
        {1, 0xFFFF, 0xFFFF, 3},
        {1, 3, 0, 3},
        {1, 2, 0, 2},
    };
    for (const auto& c : cases) {
        auto item = make(0, 3);
        rows.log.clear();
        ViewContext ctx;
        const int32_t words[] = {0, c.type, c.lo, c.hi};
        EXPECT_EQ(item->handleCommand(ctx, words, 3, ctx), 1) << c.type << " " << c.lo << " " << c.hi;
        EXPECT_EQ(item->current(), c.count) << c.type << " " << c.lo << " " << c.hi;
        if (c.count == 3) {
            EXPECT_TRUE(rows.log.empty()) << c.type << " " << c.lo << " " << c.hi;
        }
    }
}

TEST_F(ListManagerItemTest, UncompactedListShowsRowsWithDataAndEnoughEmptyOnes)
{
    // An edited row is counted and is in use: the rows shown are the rows in use and enough
    // empty ones for the count, and the count grows only with the rows counted.
    const struct {
        int32_t keptRows;
        int32_t initial;
        std::vector<int64_t> edited;
        long long count;
        std::vector<int> shown;
    } cases[] = {
        {0, 1, {0}, 1, {0}},       // the first row of a new schedule edited: no second row shows
        {0, 1, {0, 0}, 1, {0}},    // edited twice, counted once
        {0, 2, {0, 1}, 2, {0, 1}},
        {0, 1, {0, 3}, 2, {0, 3}}, // two rows counted make a count of two, both shown
        {1, 1, {5}, 2, {0, 5}},    // the kept row is counted from the start
        {0, 4, {2}, 4, {0, 1, 2, 3}}, // a row in use and three empty ones make the count
    };
    for (const auto& c : cases) {
        auto item = make(c.keptRows, c.initial);
        item->setValue(c.initial);
        for (int64_t r : c.edited)
            item->countOnce(r);
        EXPECT_EQ(item->current(), c.count) << c.keptRows << " " << c.initial;
        std::vector<int> shown;
        for (int r = 0; r < 12; ++r)
            if (rows.shown[static_cast<std::size_t>(r)])
                shown.push_back(r);
        EXPECT_EQ(shown, c.shown) << c.keptRows << " " << c.initial;
    }

    // The first insert after an edited first row compacts the one row in use and adds one.
    auto edited = make(0, 1);
    edited->countOnce(0);
    EXPECT_TRUE(edited->applyCountUp(0, 1));
    EXPECT_EQ(edited->current(), 2);
    EXPECT_EQ(shownCount(), 2);

    // The kept rows hold data: they show whatever the count, with empty rows after them.
    auto item = make(2, 1, 0);
    item->setValue(0);
    EXPECT_EQ(shownCount(), 2);
    item->setValue(3);
    EXPECT_EQ(shownCount(), 3);
    EXPECT_TRUE(rows.shown[2]);
}
