#include "params/DecItem.h"

#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace {

class DecItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    std::unique_ptr<DecItem> make(int digits, int initial, const char* label = "Port|%d")
    {
        return std::make_unique<DecItem>(&host, data.get(), 8092, digits, initial, SettingsKey("ZV4Port"),
                                         LabelPair("Rurez"), LabelPair("Port"), ItemLabels(label));
    }
};

} // namespace

TEST_F(DecItemTest, RangeFollowsTheDigitCount)
{
    const struct {
        int digits;
        long long max;
    } cases[] = {{0, 0}, {1, 9}, {5, 99999}, {10, 9999999999LL}, {18, 999999999999999999LL},
                 {19, LLONG_MAX}, {20, LLONG_MAX}};
    for (const auto& c : cases) {
        auto item = make(c.digits, 0);
        EXPECT_EQ(item->rangeMin(), 0) << c.digits;
        EXPECT_EQ(item->rangeMax(), c.max) << c.digits;
        EXPECT_EQ(item->barScale(), c.max) << c.digits;
        EXPECT_EQ(item->maxDigits(), c.digits) << c.digits;
    }
    auto none = make(0, 0);
    EXPECT_TRUE(none->isValueAllowed(0));
    EXPECT_FALSE(none->isValueAllowed(1));
}

TEST_F(DecItemTest, DefaultIsStoredUncheckedWithItsSign)
{
    auto item = make(5, -1);
    for (int kind : {0, 2, 3, 5})
        EXPECT_EQ(item->valueByKind(kind), -1) << kind;
}

TEST_F(DecItemTest, TypedDigits)
{
    const struct {
        int digits;
        const char* text;
        bool taken;
        long long value;
    } cases[] = {
        {5, "12", true, 12},
        {5, "x12y", true, 12},
        {5, "12 34", true, 12},
        {5, "-5", true, 5},
        {5, "3.9", true, 3},
        {5, "", false, 80},
        {5, "abc", false, 80},
        {5, "-", false, 80},
        {5, "100000", false, 80},
        {5, "99999", true, 99999},
        {5, "80", false, 80},
        {10, "2147483647", true, 2147483647},
        // Beyond 2147483647: refused rather than wrapped modulo 2^32 (4294967297 would set 1).
        {10, "2147483648", false, 80},
        {10, "4294967297", false, 80},
        {10, "99999999999999999999", false, 80},
    };
    for (const auto& c : cases) {
        auto item = make(c.digits, 80);
        EXPECT_EQ(item->setFromText(c.text), c.taken) << c.text;
        EXPECT_EQ(item->current(), c.value) << c.text;
    }
}

TEST_F(DecItemTest, TypingTheCurrentValueSignalsNothing)
{
    auto item = make(5, 80);
    item->setLinkedItemId(10375);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(item->setFromText("80"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(host.settingsDirty);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(item->setFromText("81"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Popup ID_ENUMACTION_ABOUT does not exist\n");
    EXPECT_TRUE(host.settingsDirty);
    EXPECT_TRUE(host.parsetPending);
}

TEST_F(DecItemTest, Texts)
{
    auto item = make(10, 0, "Recovered glitches|%d");
    EXPECT_STREQ(item->valueText(0), "0");
    EXPECT_STREQ(item->labelText(0, 0), "Recovered glitches|0");
    item->setBlank(false, true, 0);
    EXPECT_STREQ(item->valueText(0), "");
    item->setValue(12345678);
    EXPECT_STREQ(item->valueText(0), "12345678");
    EXPECT_EQ(item->editText(), "12345678") << "the edit text keeps every digit";
    item->setValue(1234567);
    EXPECT_EQ(item->editText(), "1234567");
    item->setValue(9999999999LL);
    EXPECT_STREQ(item->labelText(0, 0), "Recovered glitches|9999999999");
    EXPECT_EQ(item->settingsText(0), "9999999999");
}

// The short number text: every digit up to seven, no display offset, in one buffer of the
// decimal items (not the 64-bit items' one).
TEST_F(DecItemTest, NumberTextIsCutToSevenDigitsWithoutOffset)
{
    const struct {
        long long value;
        const char* text;
    } cases[] = {{0, "0"}, {1234567, "1234567"}, {12345678, "1234567"}, {9999999999LL, "9999999"}, {-5, "-5"}};
    for (const auto& c : cases) {
        auto item = make(10, 0);
        item->setDisplayOffset(1000);
        item->setValue(c.value);
        EXPECT_STREQ(item->numberText(), c.text) << c.value;
    }
    auto dec = make(5, 42);
    Int64Item plain(&host, data.get(), 2001, TYPE_INT, 0, 100, 100, 7, SettingsKey("Int"), LabelPair("Section"),
                    LabelPair("Count"), ItemLabels("Count|%d"));
    const char* decText = dec->numberText();
    EXPECT_NE(decText, plain.numberText());
    EXPECT_STREQ(decText, "42");
    EXPECT_EQ(make(5, 9)->numberText(), decText) << "one buffer for every decimal item";
}

TEST_F(DecItemTest, BarPositionOfThreeDigits)
{
    auto item = make(3, 0);
    EXPECT_EQ(item->valueFromBarPosition(0, 0.5f), 499);
    EXPECT_EQ(item->valueFromBarPosition(0, 2.0f), 999);
}

TEST_F(DecItemTest, KindTestIsTypeDecOnly)
{
    auto item = make(5, 0);
    EXPECT_TRUE(item->kindMatches());
    EXPECT_EQ(item->widgetKind(), TYPE_DEC);
}
