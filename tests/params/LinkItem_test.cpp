#include "params/LinkItem.h"

#include "params/StateWords.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LinkItem, ExportsTheTargetAndTheUploadFlag)
{
    FakeItemHost host;
    auto data = makeItemData();
    const struct {
        const char* target;
        bool upload;
        std::vector<uint16_t> words;
    } cases[] = {
        {"", true, {0, 1}},
        {"abc", false, {3, 0x6162, 0x6300, 0}},
        {"upload/preset/10384/", true,
         {20, 0x7570, 0x6C6F, 0x6164, 0x2F70, 0x7265, 0x7365, 0x742F, 0x3130, 0x3338, 0x342F, 1}},
        {nullptr, false, {0, 0}},
    };
    for (const auto& c : cases) {
        LinkItem item(&host, data.get(), 11730, c.target, c.upload, ItemLabels("LOAD AUDIO|%s"));
        EXPECT_EQ(item.widgetKind(), TYPE_LINK);
        std::vector<uint16_t> words(32, 0xEEEE);
        StateWords out(words.data(), words.size(), 1);
        item.exportValue(out);
        EXPECT_EQ(out.index(), 1 + static_cast<int>(c.words.size()));
        EXPECT_EQ(std::vector<uint16_t>(words.begin() + 1, words.begin() + out.index()), c.words);
        EXPECT_FALSE(item.isStored());
        EXPECT_EQ(item.valueCount(), 0);
    }
    // A target with a zero byte exports the characters before it.
    const std::string withNul("ab\0cd", 5);
    LinkItem cut(&host, data.get(), 11727, withNul.c_str(), false, ItemLabels("SAVE AUDIO|%s"));
    EXPECT_EQ(cut.target(), "ab");
}

TEST(LinkItem, ALongTargetGoesOutWhole)
{
    FakeItemHost host;
    auto data = makeItemData();
    const struct {
        std::size_t length;
        uint16_t word;
    } cases[] = {{9000, 9000}, {70000, 0xFFFF}};
    for (const auto& c : cases) {
        const std::string target(c.length, 'a');
        LinkItem item(&host, data.get(), 11730, target.c_str(), true, ItemLabels("LOAD AUDIO|%s"));
        std::vector<uint16_t> words(40000, 0xEEEE);
        StateWords out(words.data(), words.size());
        item.exportValue(out);
        EXPECT_EQ(words[0], c.word) << c.length;
        EXPECT_EQ(out.index(), 1 + (c.word + 1) / 2 + 1) << c.length;
        EXPECT_EQ(words[static_cast<std::size_t>((c.word + 1) / 2)], c.word % 2 == 1 ? 0x6100 : 0x6161) << c.length;
    }
}
