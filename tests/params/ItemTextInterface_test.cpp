#include "params/ItemTextInterface.h"

#include "params/SettingsItem.h"
#include "params/StateWords.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A text side over a plain item that records the texts it is given.
class RecordingText : public ItemTextInterface {
public:
    int32_t longest = 3;
    std::vector<std::string> taken;
    explicit RecordingText(SettingsItem* part) : ItemTextInterface(part) {}
    int32_t maxTextLength() override { return longest; }
    bool setFromText(const char* text, int32_t flag) override
    {
        EXPECT_EQ(flag, 1);
        taken.emplace_back(text);
        return true;
    }
    const char* valueText(int) override { return "v"; }
    const void* itemField() const { return &part_; }
};

class ItemTextInterfaceTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    SettingsItem part{&host, data.get(), 100, TYPE_STRING, ItemLabels("Name|%s")};
    RecordingText text{&part};
};

} // namespace

TEST_F(ItemTextInterfaceTest, TheItemPointerComesBeforeTheFlagByte)
{
    const auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    EXPECT_LT(at(text.itemField()), at(&text.textFlag));
    EXPECT_FALSE(text.textFlag);
}

TEST_F(ItemTextInterfaceTest, ImportTakesAtMostTheLongestTextAndConsumesEveryDeclaredWord)
{
    const int32_t words[] = {0, 3, 5, 'a', 'b', 'c', 'd', 'e', 99};
    int32_t index = 2;
    EXPECT_TRUE(text.importText(words, index, 9, true));
    EXPECT_EQ(index, 8);
    ASSERT_EQ(text.taken.size(), 1u);
    EXPECT_EQ(text.taken[0], "abc");
}

TEST_F(ItemTextInterfaceTest, ImportEdgeCases)
{
    const struct {
        std::vector<int32_t> words;
        int32_t count;
        int32_t start;
        int32_t longest;
        bool apply;
        bool result;
        int32_t index;
        const char* text; // null: setFromText not called
    } cases[] = {
        {{0, 3, 2, 'h', 'i'}, 5, 2, 10, true, true, 5, "hi"},
        {{0, 3, 2, 'h', 'i'}, 5, 2, 10, false, false, 5, nullptr},     // consumed, not applied
        {{0, 3, 2, 'h', 'i'}, 5, 2, -1, true, true, 5, ""},            // not measured yet: no characters
        {{0, 3, 4, 'h', 'i'}, 5, 2, 10, true, true, 7, "hi"},          // never a word past the count
        {{0, 3, -3, 'h', 'i'}, 5, 2, 10, true, false, 2, nullptr},     // a negative length is refused
        {{0, 3}, 2, 2, 10, true, false, 2, nullptr},                   // no length word
        {{0, 3, 2, 'h' | 0x4100, 'i'}, 5, 2, 10, true, true, 5, "hi"}, // only the low 8 bits count
        {{0, 3, 3, 'h', 0, 'i'}, 6, 2, 10, true, true, 6, "h"},        // a zero ends the text
    };
    for (const auto& c : cases) {
        text.taken.clear();
        text.longest = c.longest;
        int32_t index = c.start;
        EXPECT_EQ(text.importText(c.words.data(), index, c.count, c.apply), c.result);
        EXPECT_EQ(index, c.index);
        if (c.text == nullptr) {
            EXPECT_TRUE(text.taken.empty());
        } else {
            ASSERT_EQ(text.taken.size(), 1u);
            EXPECT_EQ(text.taken[0], c.text);
        }
    }
    // Longer texts are cut at 2048 characters whatever the item's own limit.
    std::vector<int32_t> longWords{0, 3, 3000};
    longWords.resize(3003, 'x');
    text.longest = 5000;
    text.taken.clear();
    int32_t index = 2;
    EXPECT_TRUE(text.importText(longWords.data(), index, 3003, true));
    EXPECT_EQ(text.taken[0].size(), 2048u);
    EXPECT_EQ(index, 3003);
}

TEST_F(ItemTextInterfaceTest, DefaultsAndTheSixWordExport)
{
    EXPECT_EQ(text.entryLimit(), text.maxTextLength());
    EXPECT_FALSE(text.hidesSecondText());
    EXPECT_FALSE(text.isFreeText());
    EXPECT_EQ(text.linkedNumber(), -1);
    EXPECT_FALSE(text.displayHint());
    std::vector<uint16_t> words(8, 0xEEEE);
    StateWords out(words.data(), words.size());
    text.exportState(out);
    EXPECT_EQ(out.index(), 6);
    EXPECT_EQ(words, (std::vector<uint16_t>{3, 0, 0, 0, 0xFFFF, 0xFFFF, 0xEEEE, 0xEEEE}));
}

TEST_F(ItemTextInterfaceTest, LabelValuePartIsTheTextAfterTheFirstBar)
{
    EXPECT_STREQ(text.labelValuePart(0), "%s");
    SettingsItem noBar(&host, data.get(), 101, TYPE_STRING, ItemLabels("Caption only"));
    RecordingText noBarText(&noBar);
    EXPECT_STREQ(noBarText.labelValuePart(0), "");
    SettingsItem noLabel(&host, data.get(), 102, TYPE_STRING, ItemLabels());
    RecordingText noLabelText(&noLabel);
    EXPECT_EQ(noLabelText.labelValuePart(0), nullptr);
}
