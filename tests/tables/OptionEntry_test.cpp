#include "params/OptionEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list shaped like the ones settings use: labels that differ from texts, a hidden group row,
// a repeated label and a repeated value.
std::vector<OptionEntry> sampleRows()
{
    return {
        OptionEntry(0, "No", "Hide"),
        OptionEntry(1, "View", "View"),
        OptionEntry(3, "Edit", "Modify"),
        OptionEntry(-1003, "Group", "Group row", 1, false),
        OptionEntry(7, "Twice", "first of two"),
        OptionEntry(8, "Twice", "second of two"),
        OptionEntry(3, "Edit again", "Modify again"),
        OptionEntry(-1, "", "empty label"),
    };
}

} // namespace

TEST(OptionEntry, ConstructionCopiesTextsAndTakesCommonDefaults)
{
    char label[] = "Edit";
    char text[] = "Modify";
    const OptionEntry entry(3, label, text);
    label[0] = 'X';
    text[0] = 'X';
    EXPECT_EQ(entry.value, 3);
    EXPECT_EQ(entry.label, "Edit");
    EXPECT_EQ(entry.text, "Modify");
    EXPECT_EQ(entry.level, 0);
    EXPECT_TRUE(entry.shown);
    EXPECT_EQ(entry.reserved, 0);

    const OptionEntry fromNull(5, static_cast<const char*>(nullptr), nullptr, 2, false, 9);
    EXPECT_EQ(fromNull.label, "");
    EXPECT_EQ(fromNull.text, "");
    EXPECT_EQ(fromNull.level, 2);
    EXPECT_FALSE(fromNull.shown);
    EXPECT_EQ(fromNull.reserved, 9);
}

TEST(OptionEntry, CopyAndSetCarryAllSixFields)
{
    OptionEntry entry(-1004, "ASIO", "ASIO", 1, false, 7);
    const OptionEntry copy = entry;
    EXPECT_EQ(copy, entry);

    entry.set(12, "Sweep 10 - 80 000 Hz", "Sweep 10-80000 Hz");
    EXPECT_EQ(entry, OptionEntry(12, "Sweep 10 - 80 000 Hz", "Sweep 10-80000 Hz"));
    EXPECT_EQ(copy.text, "ASIO") << "a copy owns its texts";
}

TEST(OptionEntry, ReadOutIsEmptyForAHiddenEntry)
{
    EXPECT_EQ(OptionEntry(1, "View", "View").displayText(), "View");
    EXPECT_EQ(OptionEntry(-1003, "WASAPI", "WASAPI", 1, false).displayText(), "");
}

TEST(OptionEntry, StoredLabelIsCutTo127Characters)
{
    const std::string longLabel(200, 'a');
    const OptionEntry entry(1, longLabel, "shown");
    EXPECT_EQ(entry.label.size(), 200u) << "the entry itself keeps the whole text";
    EXPECT_EQ(entry.storedLabel(), std::string(127, 'a'));
    EXPECT_EQ(OptionEntry(1, std::string(127, 'b'), "").storedLabel().size(), 127u);
}

TEST(OptionList, ViewsOnlyWhatItIsGiven)
{
    const std::vector<OptionEntry> rows = sampleRows();
    const OptionList all(rows);
    EXPECT_EQ(all.size(), 8);
    EXPECT_EQ(all.data(), rows.data());
    EXPECT_EQ(&all[2], &rows[2]);

    const struct { int count; int expected; } firstRowsCases[] = {
        {3, 3}, {0, 0}, {-2, 0}, {8, 8}, {20, 8},
    };
    for (const auto& c : firstRowsCases)
        EXPECT_EQ(all.firstRows(c.count).size(), c.expected) << c.count;

    EXPECT_TRUE(OptionList().empty());
    EXPECT_TRUE(OptionList(nullptr, 5).empty());
    EXPECT_TRUE(OptionList(rows.data(), -1).empty());
    EXPECT_EQ(OptionList(nullptr, 5).begin(), OptionList(nullptr, 5).end());
}

TEST(OptionList, ValueLookupsTakeFirstForReadOutAndLastForChoosing)
{
    const std::vector<OptionEntry> rows = sampleRows();
    const OptionList list(rows);
    const struct { int value; const char* first; const char* last; int index; } cases[] = {
        {3, "Modify", "Modify again", 2},
        {0, "Hide", "Hide", 0},
        {-1, "empty label", "empty label", 7},  // -1 is an ordinary value
        {4, nullptr, nullptr, 8},
        {kNoOptionValue, nullptr, nullptr, 8},
    };
    for (const auto& c : cases) {
        const OptionEntry* first = list.findFirst(c.value);
        const OptionEntry* last = list.findLast(c.value);
        if (c.first == nullptr) {
            EXPECT_EQ(first, nullptr) << c.value;
            EXPECT_EQ(last, nullptr) << c.value;
        } else {
            ASSERT_NE(first, nullptr) << c.value;
            ASSERT_NE(last, nullptr) << c.value;
            EXPECT_EQ(first->text, c.first);
            EXPECT_EQ(last->text, c.last);
        }
        EXPECT_EQ(list.indexOf(c.value), c.index) << c.value;
    }
    EXPECT_EQ(OptionList().indexOf(0), 0);
    EXPECT_EQ(list.firstRows(2).indexOf(3), 2) << "rows beyond the offered count are not seen";
}

TEST(OptionList, NoEntryValueNeverMatchesEvenWhenAListHoldsIt)
{
    const std::vector<OptionEntry> rows{OptionEntry(kNoOptionValue, "x", "x")};
    EXPECT_EQ(OptionList(rows).findFirst(kNoOptionValue), nullptr);
    EXPECT_EQ(OptionList(rows).findLast(kNoOptionValue), nullptr);
    EXPECT_EQ(OptionList(rows).indexOf(kNoOptionValue), 1);
}

TEST(OptionList, StoredTextFindsItsEntryByExactLabel)
{
    const std::vector<OptionEntry> rows = sampleRows();
    const OptionList list(rows);
    const struct { const char* stored; int value; } cases[] = {
        {"View", 1},
        {"View  ", 1},            // trailing blanks are dropped
        {" View", kNoOptionValue},  // leading blanks stay
        {"view", kNoOptionValue},   // case counts
        {"View\t", kNoOptionValue}, // only space characters are dropped
        {"Vie", kNoOptionValue},    // a label matches only at its full length
        {"Views", kNoOptionValue},
        {"Edit", 3},
        {"Modify", kNoOptionValue}, // the display text is not a stored name
        {"Twice", 8},               // the later of two equal labels wins
        {"", -1},                   // an empty label is matched by an empty text
        {"   ", -1},
        {"Group", -1003},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.valueOfLabel(c.stored), c.value) << '"' << c.stored << '"';
    EXPECT_EQ(OptionList().valueOfLabel("View"), kNoOptionValue);
    EXPECT_EQ(list.firstRows(1).valueOfLabel("View"), kNoOptionValue);
}

TEST(OptionList, UnmatchedStoredTextIsShownAsNotDetected)
{
    EXPECT_EQ(OptionList::notDetectedText("384"), "384 (not detected)");
    EXPECT_EQ(OptionList::notDetectedText(""), " (not detected)");
    const std::string shown = OptionList::notDetectedText(std::string(113, 'x') + "tail");
    EXPECT_EQ(shown, std::string(113, 'x') + " (not detected)");
    EXPECT_EQ(shown.size(), kOptionRememberedTextMax);
}
