// Why items refuse typed texts, in the words the window shows beside the entry, and that a text
// stored at its item's limit keeps whole characters.

#include "params/DecItem.h"
#include "params/FloatItem.h"
#include "params/HexItem.h"
#include "params/Int64Item.h"
#include "params/NumericItem.h"
#include "params/StringItem.h"
#include "params/Utf8Cut.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

class TextRefusalTest : public testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
};

} // namespace

TEST_F(TextRefusalTest, EachKindGivesItsReasonAndTakesWhatItCanStore)
{
    NumericItem percent(&host, data.get(), 1, TYPE_FLOAT, 0.0f, 1.0f, 100.0f, 0.5f, 0, 1.0f, SettingsKey("K"),
                        LabelPair("S"), LabelPair("N"), ItemLabels("Mix|%.0f %%"), 100.0f, false, false);
    FloatItem gain(&host, data.get(), 2, 0.0630957f, 1.0f, 100.0f, 1.0f, 1, 1.0f, 1.0f, 100.0f, SettingsKey("K"),
                   LabelPair("S"), LabelPair("N"), ItemLabels("Gain|%+.1f dB"));
    Int64Item interval(&host, data.get(), 3, TYPE_INT, 0, 3600, 3600, 60, SettingsKey("K"), LabelPair("S"),
                       LabelPair("N"), ItemLabels("Repeat interval|%d seconds"));
    HexItem pi(&host, data.get(), 4, 4, 0xFFFF, SettingsKey("K"), LabelPair("S"), LabelPair("N"),
               ItemLabels("PI code|%X"));
    DecItem port(&host, data.get(), 5, 4, 4001, SettingsKey("K"), LabelPair("S"), LabelPair("N"),
                 ItemLabels("Port|%d"));
    const struct {
        ItemTextInterface* item;
        const char* typed;
        const char* reason;
    } cases[] = {
        {&percent, "40", ""},
        {&percent, "30 %", ""},
        {&percent, "lots", ""}, // no number: 0, inside the range
        {&percent, "inf", "\"inf\" is not a number."},
        {&percent, "", "Type a number."},
        {&percent, "140", "Mix takes values from 0 to 100."},
        {&gain, "-6", ""},
        {&gain, "+3", "Gain takes values from -24 dB to 0 dB."},
        {&gain, "loud", "\"loud\" is not a number."},
        {&interval, "90", ""},
        {&interval, "-5", "Repeat interval takes values from 0 to 3600."},
        {&interval, "soon", ""}, // no digits: 0, inside the range
        {&pi, "C201", ""},
        {&pi, "xyz", "\"xyz\" holds no hexadecimal digit (0-9, A-F)."},
        {&pi, "12345", "PI code takes values from 0 to FFFF."},
        {&pi, "", "Type a hexadecimal number."},
        {&port, "8000", ""},
        {&port, "port", "\"port\" holds no digit."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.item->textRefusal(c.typed), c.reason) << c.typed;
        // The reason and the item agree: a text without a reason is taken.
        if (*c.reason == '\0')
            EXPECT_TRUE(c.item->setFromText(c.typed)) << c.typed;
        else
            EXPECT_FALSE(c.item->setFromText(c.typed)) << c.typed;
    }
    // A long refused text is quoted in part, cut between characters.
    const std::string longText = std::string(39, 'a') + "\xC3\xA9zzz";
    EXPECT_EQ(gain.textRefusal(longText.c_str()), "\"" + std::string(39, 'a') + "...\" is not a number.");
}

TEST_F(TextRefusalTest, TextCutAtTheLimitKeepsWholeCharacters)
{
    StringItem text(&host, data.get(), 6, 5, "", SettingsKey("K"), LabelPair("S"), LabelPair("N"),
                    ItemLabels("RadioText|%s"));
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"abcdefg", "abcde"},
        {"abcd\xC3\xA9", "abcd"},          // the two-byte character would end past the limit
        {"ab\xE2\x82\xAC", "ab\xE2\x82\xAC"}, // a three-byte character that fits
        {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},
    };
    for (const auto& c : cases) {
        text.setFromText("");
        text.setFromText(c.typed);
        EXPECT_EQ(text.text(), c.stored) << c.typed;
    }
}

TEST_F(TextRefusalTest, LabelsAndNamesAreCutBetweenCharacters)
{
    // 99 letters and a two-byte character: 101 bytes for a room of 100.
    const std::string label = std::string(99, 'a') + "\xC3\xA9";
    SettingsItem item(&host, data.get(), 7, TYPE_EMPTY, ItemLabels(label.c_str()));
    EXPECT_EQ(std::string(item.sourceLabel(0)), std::string(99, 'a'));
    EXPECT_EQ(std::string(item.displayLabel(0)), std::string(99, 'a'));
    EXPECT_EQ(std::string(LabelPair(label.c_str()).displayText), std::string(99, 'a'));
    // A translation longer than a display label keeps whole characters too.
    SettingsItem translated(&host, data.get(), 8, TYPE_EMPTY, ItemLabels("Key"));
    const std::string long98 = std::string(98, 'b') + "\xE2\x82\xAC";
    translated.translateLabels(LanguageTable {{"Key", long98}});
    EXPECT_EQ(std::string(translated.displayLabel(0)), std::string(98, 'b'));
    const struct {
        const char* text;
        size_t n;
        size_t length;
    } cuts[] = {{"abc", 2, 2}, {"a\xC3\xA9", 2, 1}, {"\xF0\x9F\x8E\xB5", 3, 0}, {"ab", 5, 5}};
    for (const auto& c : cuts)
        EXPECT_EQ(wholeCharacterLength(c.text, std::min(c.n, strlen(c.text))), std::min(c.length, strlen(c.text)))
            << c.text;
}
