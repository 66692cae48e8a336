#include "core/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

TEST(TerminalText, EscapesControlCharactersAndKeepsTextAndLayout)
{
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text", "Port=5005", "Port=5005"},
        {"line feeds and tabs lay out the program's reports", "a\n\tb\n", "a\n\tb\n"},
        {"a title and a clear-screen sequence", "\x1B]0;TITLE\x07\x1B[2J99999", "\\x1B]0;TITLE\\x07\\x1B[2J99999"},
        {"a carriage return that would overwrite the line", "ok\rfake", "ok\\x0Dfake"},
        {"NUL and delete", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
        {"UTF-8 text", "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x8E\xB5", "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x8E\xB5"},
        {"a C1 control in UTF-8 (CSI)", "\xC2\x9B" "2J", "\\u009B2J"},
        {"no-break space is text", "\xC2\xA0", "\xC2\xA0"},
        {"an 8-bit C1 control byte", "\x9B" "2J", "\\x9B2J"},
        {"8-bit text above the C1 range", "caf\xE9", "caf\xE9"},
        {"a cut UTF-8 character: its C1-range byte is escaped", "a\xE2\x82", "a\xE2\\x82"},
        {"backslashes stay as they are", "C:\\x1B", "C:\\x1B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminalText(c.text), c.shown) << c.what;
        EXPECT_EQ(terminalText(c.shown), c.shown) << c.what << ": a second pass changes nothing";
    }
}

TEST(TerminalText, AQuotedWordKeepsToOneLine)
{
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"a line end and a tab", "a\nb\tc", "a\\x0Ab\\x09c"},
        {"other controls as in every text", "\x1B[2Jx\r", "\\x1B[2Jx\\x0D"},
        {"UTF-8 text", "Z\xC3\xBCrich", "Z\xC3\xBCrich"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quotedWord(c.text), c.shown) << c.what;
        EXPECT_EQ(terminalText(quotedWord(c.text)), c.shown) << c.what << ": the report's own pass changes nothing";
    }
}
