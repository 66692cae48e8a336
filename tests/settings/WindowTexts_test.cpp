#include "settings/LanguageFile.h"
#include "settings/WindowTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The window's own texts go back to English after each test: they are the program's one language.
class WindowTextsTest : public ::testing::Test {
protected:
    void TearDown() override { WindowTexts::take({}); }
};

} // namespace

// A language file read as the program reads one: what it gives is shown, parts go where "{}"
// stands, and what it leaves out (or gives empty) stays English, as a file written before these
// texts were exported does.
TEST_F(WindowTextsTest, ALanguageGivesWhatItHasAndLeavesTheRestEnglish)
{
    LanguageTable table;
    parseLanguageText("Add item=Regel toevoegen\r\n"
                      "The folder {} cannot be read: {}.=De map {} is niet leesbaar ({}).\r\n"
                      "No results=\r\n"
                      "Language=Taal\r\n",
                      table);
    WindowTexts::take(table);
    EXPECT_EQ(WindowTexts::text("Add item"), "Regel toevoegen");
    EXPECT_EQ(WindowTexts::format("The folder {} cannot be read: {}.", {"/srv/a", "Permission denied"}),
              "De map /srv/a is niet leesbaar (Permission denied).");
    EXPECT_EQ(WindowTexts::text("No results"), "No results");
    EXPECT_EQ(WindowTexts::text("Cancel"), "Cancel");
    // A part without a "{}" of its own is left out; a "{}" without a part stays.
    EXPECT_EQ(WindowTexts::format("({} more)", {"2", "3"}), "(2 more)");
    EXPECT_EQ(WindowTexts::format("The folder {} cannot be read: {}.", {"/srv/a"}),
              "De map /srv/a is niet leesbaar ({}).");

    // The export lists every text once, with the text shown for it.
    const auto lines = WindowTexts::exportLines();
    EXPECT_EQ(lines.size(), windowtexts::kCount);
    const auto shownFor = [&](const std::string& key) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == key; });
        return it != lines.end() ? it->second : std::string("(missing)");
    };
    EXPECT_EQ(shownFor("Add item"), "Regel toevoegen");
    EXPECT_EQ(shownFor("-- nothing entered --"), "-- nothing entered --");
    EXPECT_EQ(shownFor("Language"), "(missing)");

    // The standard texts again.
    WindowTexts::take({});
    EXPECT_EQ(WindowTexts::text("Add item"), "Add item");
}

// A text of the program's data (a question's message, an option) is translated line by line,
// each line by its own key; a line the language does not give, or gives empty, stays English.
// The export gives each line a language file can carry, with the text shown for it: not an empty
// line, one without a letter (a number, a symbol), a value format, one with a control byte or one
// too long for a key and a translation of its length to fit one line the reader takes whole.
TEST_F(WindowTextsTest, TheProgramsTextsAreTranslatedAndExportedLineByLine)
{
    LanguageTable table;
    parseLanguageText("Close warning=Waarschuwing\r\n"
                      "Are you sure?=Zeker weten?\r\n"
                      "Cancel=\r\n",
                      table);
    WindowTexts::take(table);
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Close warning", "Waarschuwing"},
        {"Are you sure?\n\nReally sure?", "Zeker weten?\n\nReally sure?"},
        {"Cancel", "Cancel"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowTexts::shown(c.text), c.shown) << c.text;

    std::vector<std::pair<std::string, std::string>> lines;
    const std::string longest(WindowTexts::kLongestLine, 'a');
    WindowTexts::addExportLines("Are you sure?\n\n- 512 samples\n1024\n%s\nTab\there\nBell\x07\n" + longest + "\n"
                                    + longest + "b",
                                lines);
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::string>>{
                         {"Are you sure?", "Zeker weten?"},
                         {"- 512 samples", "- 512 samples"},
                         {"Tab\there", "Tab\there"},
                         {longest, longest}}));
}
