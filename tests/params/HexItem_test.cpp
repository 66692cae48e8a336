#include "params/HexItem.h"

#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace {

class HexItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    std::unique_ptr<HexItem> make(int digits, long long initial, uint32_t* colour = nullptr)
    {
        return std::make_unique<HexItem>(&host, data.get(), 2000, digits, initial, SettingsKey("RdsPi"),
                                         LabelPair("Section"), LabelPair("PI code"), ItemLabels("PI code|%X"),
                                         colour);
    }
};

} // namespace

TEST_F(HexItemTest, RangeFollowsTheDigitCount)
{
    const struct {
        int digits;
        long long max;
    } cases[] = {{0, 0}, {1, 15}, {4, 0xFFFF}, {6, 16777215}, {8, 0xFFFFFFFFLL}, {15, 0xFFFFFFFFFFFFFFFLL},
                 {16, -1}, {20, -1}};
    for (const auto& c : cases) {
        auto item = make(c.digits, 0);
        EXPECT_EQ(item->rangeMin(), 0) << c.digits;
        EXPECT_EQ(item->rangeMax(), c.max) << c.digits;
        EXPECT_EQ(item->barScale(), c.max) << c.digits;
        EXPECT_EQ(item->maxDigits(), c.digits) << c.digits;
        EXPECT_EQ(item->widgetKind(), TYPE_HEX);
    }
}

TEST_F(HexItemTest, SixteenDigitsUseEveryBitAsAnUnsignedNumber)
{
    auto item = make(16, 0);
    EXPECT_TRUE(item->setFromText("FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(item->current(), -1);
    EXPECT_STREQ(item->valueText(0), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(item->editText(), "ffffffffffffffff") << "the edit text keeps every digit";
    EXPECT_TRUE(item->isValueAllowed(-1));
    EXPECT_GT(item->stepCount(), 1.8e19f);
    EXPECT_FLOAT_EQ(item->normalizedValue(KIND_CURRENT), 1.0f);
    // The full unsigned range is not clamped by the bar position, on either side of 0..1.
    const struct {
        float position;
        long long value;
    } cases[] = {
        {0.75f, static_cast<long long>(0xC000000000000000ULL)},
        {2.0f, -1},
        {-0.25f, -4611686018427387904LL}, // cut toward zero as a signed number: 0xC000...
        {-1.0f, std::numeric_limits<long long>::min()}, // beyond -2^63: held at the limit
        {0.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(item->valueFromBarPosition(0, c.position), c.value) << c.position;
    // A value with the top bit set has its bar position in the upper half, not below 0.
    const struct {
        long long value;
        float position;
    } bars[] = {
        {static_cast<long long>(0xC000000000000000ULL), 0.75f},
        {-1, 1.0f},
        {0x4000000000000000LL, 0.25f},
        {0, 0.0f},
    };
    for (const auto& b : bars) {
        item->setValue(b.value);
        EXPECT_FLOAT_EQ(item->barPosition(0), b.position) << b.value;
    }
}

TEST_F(HexItemTest, TypedHexadecimalText)
{
    const struct {
        const char* text;
        bool taken;
        long long value;
    } cases[] = {
        {"1A2B", true, 0x1A2B},
        {" 1a2g", true, 0x1A2},   // reading stops at the first other character
        {"0x1A", true, 0},        // the run "0" ends at 'x'
        {"zz12", true, 0x12},     // leading characters that are no digits are skipped
        {"-ff", true, 0xFF},
        {"xyz", false, 0x77},     // no digit at all
        {"", false, 0x77},        // empty without an accepted blank value
        {"10000", false, 0x77},   // beyond four digits
        {"77", false, 0x77},      // no change
    };
    for (const auto& c : cases) {
        auto item = make(4, 0x77);
        EXPECT_EQ(item->setFromText(c.text), c.taken) << c.text;
        EXPECT_EQ(item->current(), c.value) << c.text;
    }
    // A run of more than sixteen digits keeps its last sixteen, and the range check comes after.
    const struct {
        int32_t digits;
        const char* text;
        bool taken;
        long long value;
    } longRuns[] = {
        {16, "1FFFFFFFFFFFFFFFF", true, -1},          // seventeen digits: the first is pushed out
        {16, "0000123456789ABCDEF0", true, 0x123456789ABCDEF0LL},
        {4, "FFFF00000000000000AB", true, 0xAB},      // the last sixteen are within four digits
        {4, "1234567890ABCDEF0", false, 0x77},        // the last sixteen are not
    };
    for (const auto& c : longRuns) {
        auto item = make(c.digits, 0x77);
        EXPECT_EQ(item->setFromText(c.text), c.taken) << c.text;
        EXPECT_EQ(item->current(), c.value) << c.text;
    }
}

TEST_F(HexItemTest, EmptyTextSelectsTheBlankValueWhenAccepted)
{
    auto item = make(4, 0x1234);
    item->setBlank(true, true, 0);
    EXPECT_TRUE(item->setFromText(""));
    EXPECT_EQ(item->current(), 0);
    EXPECT_STREQ(item->valueText(0), "");
    EXPECT_TRUE(host.settingsDirty);
}

TEST_F(HexItemTest, SettingsTextsAreDecimalAndReadAsUnsigned)
{
    auto item = make(8, 0xABCDEF);
    EXPECT_EQ(item->settingsText(0), "11259375");
    EXPECT_EQ(item->valueForText(0, "11259375"), 0xABCDEF);
    // A negative text is clamped as the unsigned number its bits make: the top of the range.
    EXPECT_EQ(item->valueForText(0, "-5"), 0xFFFFFFFFLL);
    EXPECT_EQ(item->valueForText(0, "-1.5"), 0xFFFFFFFFLL);
    EXPECT_EQ(item->valueForText(0, "-0.5"), 0) << "cut toward zero first";
    EXPECT_EQ(make(6, 0)->valueForText(0, "-5"), 0xFFFFFF);
    EXPECT_EQ(item->valueForText(0, "5e10"), 0xFFFFFFFFLL);
    auto wide = make(16, 0);
    EXPECT_EQ(wide->valueForText(0, "18446744073709551615"), -1);
    EXPECT_EQ(wide->valueForText(0, "-5"), -5) << "every bit in use: the bits of -5";
    EXPECT_EQ(wide->valueForText(0, "9223372036854775808"), static_cast<long long>(0x8000000000000000ULL));
}

TEST_F(HexItemTest, KindAndColourTarget)
{
    uint32_t colour = 0xFF00FF00u;
    auto item = make(8, 0, &colour);
    EXPECT_EQ(item->colourTarget(), &colour);
    EXPECT_TRUE(item->kindMatches());
    HexItem other(&host, data.get(), 1, 4, 0, SettingsKey(), LabelPair(), LabelPair(), ItemLabels("X|%X"));
    EXPECT_EQ(other.colourTarget(), nullptr);
}

// The short value text: lower-case digits, the first seven, in a buffer of the hexadecimal items
// of its own, apart from the one of the decimal 64-bit items.
TEST_F(HexItemTest, ShortValueTextIsLowerCaseSevenDigitsInASecondSharedBuffer)
{
    const struct {
        int digits;
        long long value;
        const char* text;
    } cases[] = {
        {4, 0, "0"},
        {4, 0xABCD, "abcd"},
        {6, 0xFFFFFF, "ffffff"},
        {8, 0xABCDEF12, "abcdef1"},
        {16, -1, "fffffff"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(make(c.digits, c.value)->numberText(), c.text) << c.value;
    auto hex = make(4, 0xBEEF);
    Int64Item decimal(&host, data.get(), 2001, TYPE_INT, 0, 100, 100, 42, SettingsKey("Dec"), LabelPair("Section"),
                      LabelPair("Count"), ItemLabels("Count|%d"));
    const char* hexText = hex->numberText();
    const char* decimalText = decimal.numberText();
    EXPECT_NE(hexText, decimalText);
    EXPECT_STREQ(hexText, "beef");
    EXPECT_STREQ(decimalText, "42");
    EXPECT_EQ(make(4, 0x12)->numberText(), hexText) << "one buffer for every hexadecimal item";
}
