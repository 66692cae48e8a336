#include "params/LabelFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

TEST(LabelFormat, ConversionsTakeTheirArgumentInTheTypeTheyExpect)
{
    const struct {
        const char* format;
        LabelArg arg;
        const char* expected;
    } cases[] = {
        {"Port|%d", LabelArg::integer(8080), "Port|8080"},
        // A 64-bit value into "%d" is printed whole, not through a 32-bit slot.
        {"Count|%d", LabelArg::integer(9999999999LL), "Count|9999999999"},
        {"Big|%i", LabelArg::integer(LLONG_MIN), "Big|-9223372036854775808"},
        {"Hex|%x", LabelArg::integer(255), "Hex|ff"},
        {"Hex|%llX", LabelArg::integer(-1), "Hex|FFFFFFFFFFFFFFFF"},
        {"Width|%5d|", LabelArg::integer(42), "Width|   42|"},
        {"Gain|%+.1f dB", LabelArg::real(-12.04), "Gain|-12.0 dB"},
        {"Pct|%.0f%%", LabelArg::real(25.0), "Pct|25%"},
        {"Real into int|%d", LabelArg::real(3.9), "Real into int|3"},
        {"NaN into int|%d", LabelArg::real(0.0 / 0.0), "NaN into int|0"},
        {"Int into real|%.2f", LabelArg::integer(3), "Int into real|3.00"},
        {"Text|%s", LabelArg::text("abc"), "Text|abc"},
        {"Cut|%.2s", LabelArg::text("abcdef"), "Cut|ab"},
        {"Pad|%-5s|", LabelArg::text("ab"), "Pad|ab   |"},
        {"Null text|%s", LabelArg::text(nullptr), "Null text|"},
        // A stray text conversion on a number shows the number, it never reads a pointer.
        {"Stray|%s", LabelArg::integer(17), "Stray|17"},
        {"Stray real|%s", LabelArg::real(0.5), "Stray real|0.5"},
        {"Text into int|%d", LabelArg::text("12"), "Text into int|0"},
        {"Char|%c", LabelArg::integer('x'), "Char|x"},
        // Conversions that we never run stay as text.
        {"Never|%n", LabelArg::integer(1), "Never|%n"},
        {"Star|%*d", LabelArg::integer(1), "Star|%*d"},
        {"Positional|%1$d", LabelArg::integer(1), "Positional|%1$d"},
        {"Unknown|%k", LabelArg::integer(1), "Unknown|%k"},
        {"Trailing|%", LabelArg::integer(1), "Trailing|%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelFormat::format(c.format, {c.arg}), c.expected) << c.format;
}

TEST(LabelFormat, MissingArgumentsPrintNothingAndExtraArgumentsAreIgnored)
{
    EXPECT_EQ(LabelFormat::format("A %s and %d and %f.", {LabelArg::text("x")}), "A x and  and .");
    EXPECT_EQ(LabelFormat::format("No value", {LabelArg::integer(1), LabelArg::real(2)}), "No value");
    EXPECT_EQ(LabelFormat::format("%c%.1f", {LabelArg::integer('/'), LabelArg::real(2.0)}), "/2.0");
}

TEST(LabelFormat, OutputIsBoundedByTheBuffer)
{
    char buf[8];
    EXPECT_EQ(LabelFormat::print(buf, sizeof buf, "Value|%d", {LabelArg::integer(123456)}), 7u);
    EXPECT_STREQ(buf, "Value|1");
    // Huge widths are cut rather than allocated.
    const std::string wide = LabelFormat::format("%99999d", {LabelArg::integer(1)});
    EXPECT_EQ(wide.size(), 400u);
    EXPECT_EQ(LabelFormat::print(buf, 0, "x", {}), 0u);
}

TEST(LabelFormat, FirstConversionOfALabel)
{
    const struct {
        const char* label;
        const char* stops;
        bool sAsReal;
        const char* expected;
    } cases[] = {
        {"Lows tilt correction (RC)|%s", "sf", true, "%f"},
        {"Threshold|%+.1f dB (%.0f%%)", "f", false, "%+.1f"},
        {"Port|%d", "di", false, "%d"},
        {"Port|%5i units", "di", false, "%5i"},
        {"No format", "sf", true, ""},
        {"Open|%.2", "sf", true, "%.2"},
        {"Long|%0000000000000000000000000000000000000000d", "di", false,
         "%000000000000000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelFormat::firstConversion(c.label, c.stops, c.sAsReal), c.expected) << c.label;
}
