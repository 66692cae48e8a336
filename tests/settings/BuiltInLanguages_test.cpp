#include "settings/BuiltInLanguages.h"
#include "settings/LanguageFile.h"
#include "settings/WindowTexts.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

// The texts that come with the program are in the language-file form throughout (every line a
// key, "=" and a translation, ended by CR LF), and every key is a text the program shows: the
// language setting's caption or one of the window's own texts. A key of no such text would be a
// translation nobody sees.
TEST(BuiltInLanguages, ElevenTextsOfLanguageLinesWhoseKeysTheProgramShows)
{
    const BuiltInTextTable table = builtInLanguageFiles();
    ASSERT_EQ(table.count(), 11);
    std::set<std::string> shown{"Language"};
    for (const char* text : windowtexts::kTexts)
        shown.insert(text);
    std::set<std::string> names;
    for (const std::string& name : table.names()) {
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        ASSERT_GT(name.size(), 4u);
        EXPECT_EQ(name.substr(name.size() - 4), ".kpw");
        EXPECT_LE(name.size(), 127u) << "the choice keeps the whole name";
        bool found = false;
        const std::string_view text = table.find(name, found);
        ASSERT_TRUE(found);
        ASSERT_FALSE(text.empty()) << name;
        ASSERT_EQ(text.substr(text.size() - 2), "\r\n") << name;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find("\r\n", start);
            ASSERT_NE(end, std::string_view::npos) << name;
            const std::string_view line = text.substr(start, end - start);
            EXPECT_TRUE(isLanguageLine(line)) << name << ": " << line;
            EXPECT_LE(line.size(), static_cast<std::size_t>(kLanguageLineChars));
            const std::string key(line.substr(0, line.find('=')));
            EXPECT_EQ(shown.count(key), 1u) << name << ": " << key << " is no text the program shows";
            start = end + 2;
        }
    }
}

// Choosing a built-in language (its name without ".kpw", as the choices offer it) loads its text
// with no file in the folder, and its translation of the language setting's caption is in the
// table.
TEST(BuiltInLanguages, EachLoadsByItsOfferedNameWithoutAFile)
{
    ScratchFolder dir;
    const BuiltInTextTable table = builtInLanguageFiles();
    const std::vector<std::string> names = listLanguageNames(dir.path(), table);
    ASSERT_EQ(names.size(), 11u) << "a folder without language files offers the built-in languages alone";
    for (const std::string& name : names) {
        LanguageTable translations;
        std::string problem;
        EXPECT_TRUE(loadLanguageTable(dir.path(), name, table, translations, &problem)) << name << ": " << problem;
        ASSERT_EQ(translations.count("Language"), 1u) << name;
        EXPECT_NE(translations["Language"], "Language") << name;
        EXPECT_FALSE(translations["Language"].empty()) << name;
    }
}
