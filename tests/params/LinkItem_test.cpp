#include "params/LinkItem.h"

#include "params/StateWords.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Place of a virtual operation in the item's virtual table, counted from 0 with the destructor
// as one place; -1 for an operation that is not virtual. Under the Itanium C++ ABI of GCC and
// Clang a pointer to a virtual member holds the byte offset of its entry (plus 1 on x86, with the
// mark in the adjustment on ARM), and a virtual destructor fills two entries.
template <typename F>
std::ptrdiff_t virtualPlace(F f)
{
    struct {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } rep;
    static_assert(sizeof(F) == sizeof(rep));
    std::memcpy(&rep, &f, sizeof rep);
#if defined(__arm__) || defined(__aarch64__)
    if ((rep.adj & 1) == 0)
        return -1;
    const std::uintptr_t offset = rep.ptr;
#else
    if ((rep.ptr & 1) == 0)
        return -1;
    const std::uintptr_t offset = rep.ptr - 1;
#endif
    return static_cast<std::ptrdiff_t>(offset / sizeof(void*)) - 1;
}

} // namespace

// The first operations of every item stand in a fixed order; the state export is fifth and the
// value export sixth after the destructor, for the link item as for every item.
TEST(LinkItem, KeepsTheExportOperationsInTheirPlacesOfTheVirtualTable)
{
    const struct {
        std::ptrdiff_t place;
        std::ptrdiff_t expected;
        const char* name;
    } cases[] = {
        {virtualPlace(&SettingsItem::applySlotFlags), 1, "applySlotFlags"},
        {virtualPlace(&SettingsItem::resetIfDisabled), 2, "resetIfDisabled"},
        {virtualPlace(&SettingsItem::labelText), 3, "labelText"},
        {virtualPlace(&SettingsItem::handleCommand), 4, "handleCommand"},
        {virtualPlace(&SettingsItem::exportState), 5, "exportState"},
        {virtualPlace(&SettingsItem::exportValue), 6, "exportValue"},
        {virtualPlace(&LinkItem::exportValue), 6, "LinkItem::exportValue"},
        {virtualPlace(&SettingsItem::valueClass), 7, "valueClass"},
        {virtualPlace(&SettingsItem::labelsChanged), 8, "labelsChanged"},
        {virtualPlace(&SettingsItem::labelPartLength), 9, "labelPartLength"},
        {virtualPlace(&SettingsItem::takeOptionsChanged), 10, "takeOptionsChanged"},
        {virtualPlace(&SettingsItem::listChangedInSlot), 11, "listChangedInSlot"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.place, c.expected) << c.name;
}

TEST(LinkItem, ExportsTheTargetAndTheLinkFlagByte)
{
    FakeItemHost host;
    auto data = makeItemData();
    const struct {
        const char* target;
        uint8_t flag;
        std::vector<uint16_t> words;
    } cases[] = {
        {"", 1, {0, 1}},
        {"abc", 0, {3, 0x6162, 0x6300, 0}},
        {"ab", 255, {2, 0x6162, 255}},
        {"upload/preset/10384/", 1,
         {20, 0x7570, 0x6C6F, 0x6164, 0x2F70, 0x7265, 0x7365, 0x742F, 0x3130, 0x3338, 0x342F, 1}},
        {nullptr, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        LinkItem item(&host, data.get(), 11730, c.target, c.flag, ItemLabels("LOAD AUDIO|%s"));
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
    LinkItem cut(&host, data.get(), 11727, withNul.c_str(), 0, ItemLabels("SAVE AUDIO|%s"));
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
        LinkItem item(&host, data.get(), 11730, target.c_str(), 1, ItemLabels("LOAD AUDIO|%s"));
        std::vector<uint16_t> words(40000, 0xEEEE);
        StateWords out(words.data(), words.size());
        item.exportValue(out);
        EXPECT_EQ(words[0], c.word) << c.length;
        EXPECT_EQ(out.index(), 1 + (c.word + 1) / 2 + 1) << c.length;
        EXPECT_EQ(words[static_cast<std::size_t>((c.word + 1) / 2)], c.word % 2 == 1 ? 0x6100 : 0x6161) << c.length;
    }
}
