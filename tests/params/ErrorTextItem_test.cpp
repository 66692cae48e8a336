#include "params/ErrorTextItem.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

class ErrorTextItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    ErrorTextItem item{&host, data.get(), 9999};
    ViewContext ctx;

    int32_t clear(std::initializer_list<int32_t> entries)
    {
        std::vector<int32_t> words{0};
        words.insert(words.end(), entries);
        return item.handleCommand(ctx, words.data(), static_cast<int32_t>(words.size()) - 1, ctx);
    }
};

std::string entryText(const ErrorTextEntry& e)
{
    return std::string(e.text, strnlen(e.text, sizeof e.text));
}

} // namespace

TEST(ErrorTextEntryTest, RecordHoldsFlagsAFullTextFieldCountAndDisplayTag)
{
    // flags, 256 characters without room for a terminator, count, display tag.
    static_assert(sizeof(ErrorTextEntry::text) == 256);
    EXPECT_EQ(sizeof(ErrorTextEntry), 268u);
    EXPECT_EQ(offsetof(ErrorTextEntry, text), 4u);
    EXPECT_EQ(offsetof(ErrorTextEntry, count), 260u);
    EXPECT_EQ(offsetof(ErrorTextEntry, displayTag), 264u);
    const ErrorTextEntry fresh;
    EXPECT_EQ(fresh.flags, 0);
    EXPECT_EQ(fresh.count, 0);
    EXPECT_EQ(fresh.displayTag, -1);
}

TEST_F(ErrorTextItemTest, SameLongTextCountsInOneEntryThatItFillsWholly)
{
    const std::string text(300, 'e');
    item.addMessage(text.c_str());
    item.addMessage(text.c_str());
    const auto& e = item.entries()[0];
    EXPECT_EQ(e.count, 2);
    EXPECT_EQ(entryText(e), text.substr(0, 256)); // the field holds 256 characters, no terminator
    EXPECT_EQ(item.entries()[1].count, 0);

    // The state export reads no further than the field.
    std::vector<uint16_t> buf(400);
    StateWords out(buf.data(), buf.size());
    item.exportState(ctx, ctx, out);
    EXPECT_EQ(buf[4], 256) << "length word of entry 0's text";

    // Texts that agree in their first 256 characters count as one.
    const std::string other = text.substr(0, 256) + "different tail";
    item.addMessage(other.c_str());
    EXPECT_EQ(e.count, 3);
    item.addMessage("");
    EXPECT_EQ(item.entries()[1].count, 0);
}

TEST_F(ErrorTextItemTest, ClearingEntries)
{
    for (int i = 0; i < 5; ++i)
        item.addMessage(("message " + std::to_string(i)).c_str());
    EXPECT_EQ(clear({3}), 1);
    EXPECT_EQ(item.entries()[3].count, 0);
    EXPECT_EQ(clear({3}), 0);
    EXPECT_EQ(clear({64}), 0);

    // The cleared text arrives again: it lands in its old entry, although entry 3 is lower.
    EXPECT_EQ(clear({1}), 1);
    item.addMessage("message 3");
    EXPECT_EQ(item.entries()[3].count, 1);
    EXPECT_EQ(item.entries()[1].count, 0);

    EXPECT_EQ(clear({-1}), 1);
    for (const auto& e : item.entries())
        EXPECT_EQ(e.count, 0);
}

TEST_F(ErrorTextItemTest, TheSixtyFifthDistinctTextIsDropped)
{
    for (int i = 0; i < 65; ++i)
        item.addMessage(("text " + std::to_string(i)).c_str());
    EXPECT_EQ(entryText(item.entries()[63]), "text 63");
    item.addMessage("text 10");
    EXPECT_EQ(item.entries()[10].count, 2);
}

TEST_F(ErrorTextItemTest, StateExportListsEveryEntryOnEveryCall)
{
    item.addMessage("ab");
    std::vector<uint16_t> buf(400);
    StateWords out(buf.data(), buf.size());
    item.exportState(ctx, ctx, out);
    EXPECT_EQ(out.index(), 6 + 63 * 4);
    EXPECT_EQ(std::vector<uint16_t>(buf.begin(), buf.begin() + 10),
              (std::vector<uint16_t>{0, 0, 1, 0, 2, 0x6162, 1, 0, 0, 0}));
}
