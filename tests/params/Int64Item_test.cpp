#include "params/Int64Item.h"

#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class Int64ItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    std::unique_ptr<Int64Item> make(long long lo, long long hi, long long initial, const char* label = "Size|%d",
                                    long long barScale = 0)
    {
        return std::make_unique<Int64Item>(&host, data.get(), 1000, TYPE_INT, lo, hi, barScale != 0 ? barScale : hi,
                                           initial, SettingsKey("Key"), LabelPair("Section"), LabelPair("Name"),
                                           ItemLabels(label));
    }
    // Whether the model got its three after-change signals.
    bool modelSignalled() const { return host.parsetPending && host.settingsDirty && host.autosaveSignals > 0; }
};

} // namespace

TEST_F(Int64ItemTest, InitialValueGoesUncheckedIntoAllFourStoredValues)
{
    auto item = make(0, 100, 250);
    for (int kind : {0, 1, 2, 3, 4, 5, 7, -1})
        EXPECT_EQ(item->valueByKind(kind), 250) << kind;
    // setValue itself only clamps at pinned ends, not to the range.
    EXPECT_TRUE(item->setValue(-5));
    EXPECT_EQ(item->current(), -5);
    EXPECT_FALSE(item->setValue(-5));
}

TEST_F(Int64ItemTest, CurrentValueIsTheLow32Bits)
{
    const struct {
        long long value;
        int32_t current;
    } cases[] = {{77, 77}, {-5, -5}, {0x100000005LL, 5}, {0x80000000LL, INT32_MIN}, {-0x100000001LL, -1}};
    for (const auto& c : cases) {
        auto item = make(-0x200000000LL, 0x200000000LL, c.value);
        EXPECT_EQ(item->currentValue(), c.current) << c.value;
        EXPECT_EQ(SettingsItem::currentInt(item.get()), c.current) << c.value;
    }
}

TEST_F(Int64ItemTest, PositionMapsToValuesOfTheRange)
{
    const struct {
        float position;
        long long expected;
    } cases[] = {
        {0.5f, 50}, {0.004f, 0}, {0.006f, 1}, {1.0f, 100}, {0.0f, 0}, {0.994f, 99}, {0.996f, 100},
    };
    for (const auto& c : cases) {
        auto item = make(0, 100, 77);
        EXPECT_TRUE(item->setFromNormalized(c.position)) << c.position;
        EXPECT_EQ(item->current(), c.expected) << c.position;
    }
    auto item = make(0, 100, 50);
    EXPECT_FLOAT_EQ(item->stepCount(), 100.0f);
    EXPECT_FLOAT_EQ(item->normalizedValue(KIND_CURRENT), 0.5f);
    EXPECT_FALSE(item->setFromNormalized(1.5f)) << "150 lies outside the range";
    EXPECT_FALSE(item->setFromNormalized(0.0f / 0.0f));
    EXPECT_EQ(item->current(), 50);
}

TEST_F(Int64ItemTest, SettingTheCurrentPositionAgainSignalsNothing)
{
    auto item = make(0, 100, 50);
    EXPECT_FALSE(item->setFromNormalized(0.5f));
    EXPECT_FALSE(host.parsetPending);
    EXPECT_EQ(host.autosaveSignals, 0);
    EXPECT_TRUE(item->setFromNormalized(0.25f));
    EXPECT_TRUE(modelSignalled());
}

TEST_F(Int64ItemTest, PositionChangeOpensTheLinkedPopupOrReportsItMissing)
{
    auto item = make(0, 100, 50);
    item->setLinkedItemId(10375); // ID_ENUMACTION_ABOUT: no such item in the tree
    testing::internal::CaptureStderr();
    EXPECT_TRUE(item->setFromNormalized(0.1f));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Popup ID_ENUMACTION_ABOUT does not exist\n");
    EXPECT_EQ(item->current(), 10);
    EXPECT_TRUE(modelSignalled());

    SettingsItem popup(&host, data.get(), 10375, TYPE_WARNING, ItemLabels("|"));
    popup.setShown(false);
    host.add(&popup);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(item->setFromNormalized(0.2f));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(popup.shown());
}

TEST_F(Int64ItemTest, PinnedEndsHoldValuesAndShowTheirText)
{
    auto item = make(0, 3600, 10, "Repeat|%d s");
    item->setMinimum(1)->assign(6, "Unlimited");
    EXPECT_TRUE(item->setValue(9));
    EXPECT_EQ(item->current(), 6);
    EXPECT_STREQ(item->labelText(0, 0), "Repeat|Unlimited");
    EXPECT_TRUE(item->setValue(4));
    EXPECT_STREQ(item->labelText(0, 0), "Repeat|4 s");
    // Position 1 gives the pin value; a pin value outside the range is refused there.
    EXPECT_TRUE(item->setFromNormalized(1.0f));
    EXPECT_EQ(item->current(), 6);

    auto low = make(0, 100, 50, "Rows|%lld");
    low->pinLow(-1, "off");
    EXPECT_FALSE(low->setFromNormalized(0.0f)) << "-1 lies outside 0..100";
    EXPECT_TRUE(low->setValue(-7));
    EXPECT_EQ(low->current(), -1);
    EXPECT_STREQ(low->labelText(3, 0), "Rows|off");
    // A label without '|' gets the pin text at its end.
    auto bare = make(0, 100, 0, "Rows");
    bare->pinLow(0, "none");
    EXPECT_STREQ(bare->labelText(0, 0), "Rowsnone");
}

TEST_F(Int64ItemTest, SetMinimumMarksOnlyOnAChange)
{
    auto item = make(0, 100, 50);
    item->valueMarks().fill(0);
    item->setMinimum(0);
    EXPECT_EQ(item->valueMarks().get(0), 0);
    item->setMinimum(10);
    EXPECT_EQ(item->rangeMin(), 10);
    EXPECT_EQ(item->valueMarks().get(0), 1);
}

TEST_F(Int64ItemTest, LabelGetsTheSixtyFourBitValueWhateverItsConversion)
{
    auto item = make(0, 99999999999LL, 9999999999LL, "Count|%d");
    EXPECT_STREQ(item->labelText(0, 0), "Count|9999999999");
    EXPECT_EQ(item->labelText(0, 1), nullptr) << "label index equal to the count";
    // A stray text conversion prints the number, it never reads a pointer.
    auto stray = make(0, 100, 42, "Odd|%s and %s");
    EXPECT_STREQ(stray->labelText(0, 0), "Odd|42 and ");
}

TEST_F(Int64ItemTest, DisplayOffsetAppliesToTextsAndTypedNumbers)
{
    auto item = make(0, 100, 5, "Channel|%d");
    item->setDisplayOffset(1);
    EXPECT_STREQ(item->labelText(0, 0), "Channel|6");
    EXPECT_STREQ(item->valueText(2), "6");
    EXPECT_EQ(item->editText(), "6");
    EXPECT_EQ(item->settingsText(0), "5") << "files keep the stored value";
    EXPECT_TRUE(item->setFromText("1"));
    EXPECT_EQ(item->current(), 0);
    EXPECT_STREQ(item->valueText(0), "1");
}

TEST_F(Int64ItemTest, TypedNumbers)
{
    const struct {
        const char* text;
        bool taken;
        long long value;
    } cases[] = {
        {"42", true, 42},
        {"  17xyz", true, 17},
        {"+3", true, 3},
        {"", false, 50},
        {"-1", false, 50},          // outside the range
        {"101", false, 50},         // outside the range
        {"abc", true, 0},           // no digits: read as 0, inside the range
        {"-x", true, 0},            // a sign without digits: 0 as well
        {"50", false, 50},          // no change
        {"2147483647", false, 50},  // beyond the range
        {"4294967297", false, 50},  // beyond 32 bits: refused, not wrapped to 1
        {"-2147483649", false, 50}, // beyond 32 bits
    };
    for (const auto& c : cases) {
        auto item = make(0, 100, 50);
        EXPECT_EQ(item->setFromText(c.text), c.taken) << c.text;
        EXPECT_EQ(item->current(), c.value) << c.text;
    }
    // A text without digits is 0, so a range without 0 refuses it.
    auto above = make(10, 100, 50);
    EXPECT_FALSE(above->setFromText("abc"));
    EXPECT_EQ(above->current(), 50);
    auto wide = make(INT_MIN, INT_MAX, 0);
    EXPECT_TRUE(wide->setFromText("-2147483648"));
    EXPECT_EQ(wide->current(), INT_MIN);
    EXPECT_FALSE(wide->setFromText("4294967297"));
    EXPECT_EQ(wide->current(), INT_MIN);
}

TEST_F(Int64ItemTest, BlankValueShowsEmptyAndCutsTheCaption)
{
    auto item = make(0, 100, 0, "Delay|%d ms");
    item->setBlank(true, true, 0);
    EXPECT_STREQ(item->valueText(0), "");
    EXPECT_STREQ(item->labelText(0, 0), "Delay|");
    item->setValue(3);
    EXPECT_STREQ(item->valueText(0), "3");
    EXPECT_STREQ(item->labelText(0, 0), "Delay|3 ms");
}

TEST_F(Int64ItemTest, ValueTextUsesTheFirstIntegerConversionOfLabelZero)
{
    const struct {
        const char* label;
        long long value;
        const char* expected;
    } cases[] = {
        {"Size|%d samples", 160, "160"},
        {"Size|%5i", 42, "   42"},
        {"No format", 42, ""},
        {"Big|%d", 12345678901LL, "12345678901"},
    };
    for (const auto& c : cases) {
        auto item = make(0, 99999999999LL, c.value, c.label);
        EXPECT_STREQ(item->valueText(1), c.expected) << c.label;
    }
    // The edit text keeps every digit and the sign: a cut text would be another number.
    const struct {
        long long value;
        const char* expected;
    } shortCases[] = {
        {12345678, "12345678"}, {1234567, "1234567"}, {-1234567, "-1234567"}, {42, "42"},
        {-99999999999LL, "-99999999999"},
    };
    for (const auto& c : shortCases) {
        auto item = make(-99999999999LL, 99999999999LL, c.value, "X|%d");
        EXPECT_EQ(item->editText(), c.expected) << c.value;
    }
}

TEST_F(Int64ItemTest, SettingsTextRoundTrip)
{
    const struct {
        const char* text;
        long long expected;
    } cases[] = {
        {"160", 160}, {"3.9", 3}, {"-0.9", 0}, {"1e3", 1000}, {"999999", 48000}, {"-50", 0}, {"junk", 0},
    };
    for (const auto& c : cases) {
        auto item = make(0, 48000, 7);
        EXPECT_EQ(item->valueForText(0, c.text), c.expected) << c.text;
    }
    auto item = make(0, 48000, 7);
    EXPECT_TRUE(item->loadFromSettingsText(0, "1024"));
    EXPECT_EQ(item->current(), 1024);
    EXPECT_EQ(item->valueByKind(KIND_LAST_LOADED), 1024);
    EXPECT_EQ(item->settingsText(0), "1024");
}

// Numbers past 2^53 keep every digit; the fraction is still cut towards zero.
TEST_F(Int64ItemTest, LargeSettingsTextsKeepEveryDigit)
{
    const struct {
        const char* text;
        long long expected;
    } cases[] = {
        {"9007199254740993", 9007199254740993LL},
        {"-9007199254740993.9", -9007199254740993LL},
        {"9223372036854775807", LLONG_MAX},
        {"-9223372036854775808", LLONG_MIN},
        {"99999999999999999999", LLONG_MAX},
        {"-99999999999999999999", LLONG_MIN},
        {"  +72057594037927935", 72057594037927935LL},
    };
    for (const auto& c : cases) {
        auto item = make(LLONG_MIN, LLONG_MAX, 7);
        EXPECT_EQ(item->valueForText(0, c.text), c.expected) << c.text;
    }
}

TEST_F(Int64ItemTest, BarPositionAndItsInverse)
{
    auto item = make(160, 48000, 32000, "Size|%d", 64000);
    EXPECT_FLOAT_EQ(item->barPosition(0), 0.5f);
    EXPECT_EQ(item->valueFromBarPosition(0, 0.25f), 16000);
    EXPECT_EQ(item->valueFromBarPosition(0, 2.0f), 48000) << "held to the range";
    EXPECT_EQ(item->valueFromBarPosition(0, -1.0f), 160);
    EXPECT_TRUE(item->setBarPosition(0, 0.125f));
    EXPECT_EQ(item->current(), 8000);
}

TEST_F(Int64ItemTest, KindTestAndAllowedValues)
{
    for (int kind : {TYPE_INT, TYPE_HEX, TYPE_DEC, TYPE_LISTMANAGER, TYPE_FLOAT, TYPE_ENUM}) {
        Int64Item item(&host, data.get(), 1, kind, 0, 10, 10, 0, SettingsKey(), LabelPair(), LabelPair(),
                       ItemLabels("X|%d"));
        EXPECT_EQ(item.kindMatches(), kind == TYPE_INT || kind == TYPE_HEX || kind == TYPE_DEC ||
                                          kind == TYPE_LISTMANAGER)
            << kind;
    }
    auto item = make(-5, 5, 0);
    EXPECT_TRUE(item->isValueAllowed(-5));
    EXPECT_TRUE(item->isValueAllowed(5));
    EXPECT_FALSE(item->isValueAllowed(6));
    EXPECT_FALSE(item->isValueAllowed(-6));
}

TEST_F(Int64ItemTest, TextExtentFollowsTheLabelAndThePinTexts)
{
    auto item = make(0, 100, 5, "Size|%d samples");
    EXPECT_EQ(item->maxTextLength(), -1);
    item->updateTextExtent();
    // "5 samples" less "5", plus 20 digits.
    EXPECT_EQ(item->maxTextLength(), 28);
    EXPECT_EQ(item->entryLimit(), 20);
    item->valueMarks().fill(0);
    const char* longPin = "A pin text longer than the label with twenty digits";
    item->assign(100, longPin);
    EXPECT_EQ(item->maxTextLength(), static_cast<int32_t>(std::strlen(longPin)));
    EXPECT_EQ(item->valueMarks().get(30), 1);
}

TEST_F(Int64ItemTest, TraitExportIsStepSizesAndTheTextSide)
{
    auto item = make(0, 100, 5, "Size|%d");
    item->updateTextExtent();
    std::vector<uint16_t> words(16, 0xEEEE);
    StateWords out(words.data(), words.size());
    item->exportValue(out);
    EXPECT_EQ(out.index(), 9);
    EXPECT_EQ(std::vector<uint16_t>(words.begin(), words.begin() + 9),
              (std::vector<uint16_t>{1, 1, 10, 20, 0, 0, 0, 0xFFFF, 0xFFFF}));
    EXPECT_FLOAT_EQ(item->watchedValue(), 100.0f);
}

TEST_F(Int64ItemTest, TheValuePartOfTheLabelIsItsFormatNotFilledIn)
{
    auto item = make(0, 100, 50, "Size|%d samples");
    EXPECT_STREQ(item->labelText(0, 0), "Size|50 samples");
    EXPECT_STREQ(item->labelValuePart(0), "%d samples");
    auto bare = make(0, 100, 50, "Size");
    EXPECT_STREQ(bare->labelValuePart(0), "");
}

TEST_F(Int64ItemTest, AtDefaultAsksTheCurrentAndTheLastLoadedValue)
{
    const struct {
        const char* loaded; // settings text loaded first (nullptr: none)
        long long current;  // then set as the current value
        bool atDefault;
    } cases[] = {
        {nullptr, 10, true},
        {nullptr, 11, false},
        {"20", 10, false}, // the last-loaded value 20 is no default
        {"20", 20, false},
        {"10", 10, true},
    };
    for (const auto& c : cases) {
        auto item = make(0, 100, 10);
        if (c.loaded != nullptr)
            item->loadFromSettingsText(0, c.loaded);
        item->setValue(c.current);
        EXPECT_EQ(item->isAtDefault(), c.atDefault) << (c.loaded ? c.loaded : "-") << " " << c.current;
    }
}

TEST_F(Int64ItemTest, ARefusedSettingsTextMarksEverySlot)
{
    const struct {
        const char* what;
        bool blocked; // the GUI override file blocks the item's input
        const char* text;
        bool changed;
        long long current;
        int force; // the force mark after the load
    } cases[] = {
        {"the value in force again", false, "20", false, 20, 0},
        {"blocked", true, "30", false, 20, 0},
        {"a new value", false, "30", true, 30, 1},
    };
    for (const auto& c : cases) {
        auto item = make(0, 100, 20);
        if (c.blocked)
            item->setOverrideEditable(false);
        item->valueMarks().fill(0);
        EXPECT_EQ(item->loadFromSettingsText(0, c.text), c.changed) << c.what;
        EXPECT_EQ(item->current(), c.current) << c.what;
        EXPECT_EQ(item->valueByKind(KIND_LAST_LOADED), c.current) << c.what;
        for (int slot : {0, 1, 17, 29})
            EXPECT_EQ(item->valueMarks().get(slot), 1) << c.what << " slot " << slot;
        EXPECT_EQ(item->valueMarks().get(30), c.force) << c.what;
    }
}

// The short value text: value plus display offset, its first seven characters, in one buffer
// that every 64-bit item of a thread shares (the next call overwrites it).
TEST_F(Int64ItemTest, ShortValueTextKeepsSevenCharactersInOneSharedBuffer)
{
    const struct {
        long long value;
        long long offset;
        const char* text;
    } cases[] = {
        {0, 0, "0"},           {1234567, 0, "1234567"},  {12345678, 0, "1234567"},
        {-1234567, 0, "-123456"}, {5, 1, "6"},           {9999999, 1, "1000000"},
        {-5, 2, "-3"},
    };
    for (const auto& c : cases) {
        auto item = make(-99999999, 99999999, c.value);
        item->setDisplayOffset(c.offset);
        EXPECT_STREQ(item->numberText(), c.text) << c.value << " + " << c.offset;
    }
    auto first = make(0, 100, 12);
    auto second = make(0, 100, 34);
    const char* text = first->numberText();
    EXPECT_EQ(second->numberText(), text);
    EXPECT_STREQ(text, "34") << "the next call of any 64-bit item overwrites the text";
}

// Each thread has the buffer to itself: a text another thread builds meanwhile does not change it.
TEST_F(Int64ItemTest, ShortValueTextOfAnotherThreadLeavesThisThreadsText)
{
    auto here = make(0, 100, 12);
    auto there = make(0, 100, 34);
    const char* text = here->numberText();
    const char* otherText = nullptr;
    std::thread other([&] { otherText = there->numberText(); });
    other.join();
    EXPECT_NE(otherText, text);
    EXPECT_STREQ(text, "12");
}
