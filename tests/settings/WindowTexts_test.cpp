#include "settings/LanguageFile.h"
#include "settings/WindowTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
