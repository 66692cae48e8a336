#include "settings/BuiltInTextTable.h"
#include "settings/LanguageFile.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

TEST(LanguageFile, SplitRuleTable)
{
    const struct {
        const char* line;
        LanguageTable expected;
    } cases[] = {
        {"Input=Eingang", {{"Input", "Eingang"}}},
        {"a=b=c", {{"a", "b=c"}, {"a=b", "c"}}},
        {"1 band (off = 160)=1 p\xC3\xA1smo (vyp = 160)",
         {{"1 band (off ", " 160)=1 p\xC3\xA1smo (vyp = 160)"},
          {"1 band (off = 160)", "1 p\xC3\xA1smo (vyp = 160)"},
          {"1 band (off = 160)=1 p\xC3\xA1smo (vyp ", " 160)"}}},
        {"=starts", {{"", "starts"}}},
        {"ends=", {{"ends", ""}}},
        {"no equals sign", {}},
        {" spaced key = spaced text ", {{" spaced key ", " spaced text "}}},
        {"Percent %%=Prozent %% \\n", {{"Percent %%", "Prozent %% \\n"}}},
    };
    for (const auto& c : cases) {
        LanguageTable table;
        parseLanguageLine(c.line, table);
        EXPECT_EQ(table, c.expected) << c.line;
    }
}

TEST(LanguageFile, BuiltInTextWinsOverAFileOfTheSameName)
{
    ScratchFolder dir;
    dir.write("Cesky.kpw", "Input=from the file\r\n");
    BuiltInTextTable builtIns;
    builtIns.add("Cesky.kpw", "Configuration.0=Konfigurace\r\nConfiguration.1=Config\r\nInput=Vstup\r\nInput=Vstup 2");
    builtIns.add("Empty.kpw", "");
    LanguageTable table;
    loadLanguageTable(dir.path(), "Cesky", builtIns, table);
    EXPECT_EQ(table, (LanguageTable{{"Configuration.0", "Konfigurace"}, {"Configuration.1", "Config"}, {"Input", "Vstup 2"}}));

    dir.write("Empty.kpw", "Input=never read\r\n");
    loadLanguageTable(dir.path(), "Empty", builtIns, table);
    EXPECT_TRUE(table.empty()) << "an empty built-in text reads no file";

    table["stale"] = "x";
    loadLanguageTable(dir.path(), "", builtIns, table);
    EXPECT_TRUE(table.empty());
    loadLanguageTable(dir.path(), "Missing", builtIns, table);
    EXPECT_TRUE(table.empty());
}

TEST(LanguageFile, FileLinesOfMoreThan511CharactersSplit)
{
    ScratchFolder dir;
    // 600 characters: the first 511 are one line ("k=" and 509 x), the other 89 the next line.
    const std::string longLine = "k=" + std::string(509, 'x') + std::string(40, 'y') + "tail=" + std::string(44, 'z');
    ASSERT_EQ(longLine.size(), 600u);
    dir.write("Long.kpw", longLine + "\r\nlast=1\r\nlast=2");
    LanguageTable table;
    loadLanguageTable(dir.path(), "Long", BuiltInTextTable{}, table);
    EXPECT_EQ(table["k"], std::string(509, 'x'));
    EXPECT_EQ(table[std::string(40, 'y') + "tail"], std::string(44, 'z'));
    EXPECT_EQ(table["last"], "2");
}

// A built-in text is taken line by line: up to a CR or LF (dropped) or 511 characters, and then
// one more character, the LF of the CR LF pair, is skipped, after a line cut at 511 characters
// too.
TEST(LanguageFile, BuiltInTextSkipsOneCharacterAfterEveryLine)
{
    const std::string cut = "k=" + std::string(509, 'x');
    const struct {
        const char* name;
        std::string text;
        LanguageTable expected;
    } cases[] = {
        {"CR LF lines", "a=1\r\nb=2\r\nb=3", {{"a", "1"}, {"b", "3"}}},
        {"a line cut at 511", cut + "Ab=c\r\nd=e\r\n", {{"k", std::string(509, 'x')}, {"b", "c"}, {"d", "e"}}},
        // The cut line holds 511 characters before its CR is taken: the CR is the character
        // skipped, its LF ends an empty line, and the next line loses its first character.
        {"a cut line ending at its CR", cut + "\r\nd=e\r\n", {{"k", std::string(509, 'x')}, {"", "e"}}},
    };
    for (const auto& c : cases) {
        LanguageTable table;
        parseLanguageText(c.text, table);
        EXPECT_EQ(table, c.expected) << c.name;
    }
}

TEST(LanguageFile, ExportKeepsTheFirstTextOfAKeyAndFallsBackToTheSecondFolder)
{
    ScratchFolder dir;
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"Input", "Input"}, {"Configuration.0", "Configuration"}, {"Input", "second use"}, {"Volume {} Hz", "Volume {} Hz"}};
    ASSERT_TRUE(writeLanguageFile(dir.file("missing folder"), dir.path(), "Export", lines));
    EXPECT_EQ(dir.read("Export.kpw"), "Input=Input\r\nConfiguration.0=Configuration\r\nVolume {} Hz=Volume {} Hz\r\n");
    EXPECT_FALSE(writeLanguageFile(dir.file("a"), dir.file("b"), "Export", lines));

    LanguageTable back;
    loadLanguageTable(dir.path(), "Export", BuiltInTextTable{}, back);
    EXPECT_EQ(back.size(), 3u);
    EXPECT_EQ(back["Input"], "Input");
}

// Every language asked for by name starts from an empty table: what cannot be read as a language
// file leaves it empty (the standard texts) and says why. A text is read whatever its code page;
// a file with NUL bytes is no text. One whose lines are all control bytes or lack a key holds no
// line of the form, however many "=" its bytes hold: it is told as well, but its lines still set
// what the splitting rule gives them (a line "=x" the empty key).
TEST(LanguageFile, AFileThatIsNoLanguageFileEmptiesTheTableAndSaysWhy)
{
    ScratchFolder dir;
    dir.write("Binary.kpw", std::string("Input=Ein\0gang\r\n", 17));
    dir.write("Junk.kpw", std::string("\x7f" "ELF\0\x01\x02\0\0\r\n\0", 12));
    // Random bytes: with NUL bytes among them, and without (every "=" stands in a line of
    // control bytes or opens its line).
    std::string noise(4096, '\0');
    std::uint32_t seed = 93;
    for (char& c : noise) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    dir.write("Random.kpw", noise);
    dir.write("Controls.kpw", "Input\x01=Eingang\r\n\x1b[1m=bold\r\n=Eingang\r\n");
    dir.write("OneLine.kpw", "\x01\x02=\x03\r\nInput=Eingang\r\n");
    dir.write("Latin1.kpw", "Input=Entr\xe9\tfr\r\n");
    dir.write("NoLines.kpw", "just words\r\nno translations\r\n");
    dir.write("EmptyKey.kpw", "=x\r\n=y\r\n");
    dir.write("Empty.kpw", "");
    std::filesystem::create_directory(dir.file("Folder.kpw"));
    {
        std::ofstream(dir.file("Huge.kpw"), std::ios::binary) << "Input=Eingang\r\n";
    }
    std::filesystem::resize_file(dir.file("Huge.kpw"), kMaxLanguageFileBytes + 1);
    const struct {
        const char* name;
        const char* why; // empty: the file is a language file
        LanguageTable expected;
    } cases[] = {
        {"Missing", "there is no such file", {}},
        {"Folder", "it is a folder", {}},
        {"Junk", "it holds NUL bytes", {}},
        {"Binary", "it holds NUL bytes", {}},
        {"Random", "it holds NUL bytes", {}},
        {"Controls", "it holds no line of the form text=translation",
         {{"Input\x01", "Eingang"}, {"\x1b[1m", "bold"}, {"", "Eingang"}}},
        {"EmptyKey", "it holds no line of the form text=translation", {{"", "y"}}},
        {"NoLines", "it holds no line of the form text=translation", {}},
        {"Empty", "it holds no line of the form text=translation", {}},
        {"Huge", "it is larger than 1 MiB", {}},
        // A line of the form among others: the file is a language file, each line read by the
        // splitting rule.
        {"OneLine", "", {{"\x01\x02", "\x03"}, {"Input", "Eingang"}}},
        {"Latin1", "", {{"Input", "Entr\xe9\tfr"}}},
    };
    for (const auto& c : cases) {
        LanguageTable table{{"Input", "Vstup"}, {"Server", "Server"}};
        std::string problem;
        EXPECT_EQ(loadLanguageTable(dir.path(), c.name, BuiltInTextTable{}, table, &problem), c.why[0] == '\0')
            << c.name;
        EXPECT_EQ(table, c.expected) << c.name;
        EXPECT_EQ(problem, c.why[0] == '\0' ? std::string()
                                             : "The language file " + dir.file(std::string(c.name) + ".kpw")
                                                   + " cannot be read as a language file: " + c.why + ".")
            << c.name;
    }
    LanguageTable table{{"Input", "Vstup"}};
    EXPECT_TRUE(loadLanguageTable(dir.path(), "", BuiltInTextTable{}, table)) << "no language is the English texts";
    EXPECT_TRUE(table.empty());
}

// An export with no folder writes nothing at all: an empty folder never stands for the root.
TEST(LanguageFile, ExportWithAnEmptyFolderNeverWritesAtTheRoot)
{
    ScratchFolder dir;
    const std::string name = "ZorvikRurezExportProbe" + std::to_string(::getpid());
    const std::string atRoot = "/" + name + ".kpw";
    ASSERT_FALSE(std::filesystem::exists(atRoot));
    EXPECT_TRUE(writeLanguageFile("", dir.path(), name, {{"a", "b"}}));
    EXPECT_TRUE(dir.exists(name + ".kpw"));
    EXPECT_FALSE(writeLanguageFile("", "", name, {{"a", "b"}}));
    const bool written = std::filesystem::exists(atRoot);
    std::filesystem::remove(atRoot);
    EXPECT_FALSE(written) << "the export wrote " << atRoot;
}

TEST(LanguageFile, OverlongPathsAreRefusedNotCut)
{
    ScratchFolder dir;
    const std::string name(260 - dir.path().size(), 'n');
    testing::internal::CaptureStderr();
    LanguageTable table{{"Input", "Vstup"}};
    loadLanguageTable(dir.path(), name, BuiltInTextTable{}, table);
    EXPECT_FALSE(writeLanguageFile(dir.path(), "", name, {{"a", "b"}}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("longer than 254"), std::string::npos);
    EXPECT_TRUE(table.empty());
}

TEST(LanguageFile, LanguageNamesListBuiltInsThenSortedFiles)
{
    ScratchFolder dir;
    dir.write("Zulu.kpw", "");
    dir.write("Dutch.KPW", "");
    dir.write("Cesky.kpw", "");
    dir.write("notes.txt", "");
    dir.write(".kpw", "");
    BuiltInTextTable builtIns;
    builtIns.add("Cesky.kpw", "");
    builtIns.add("x.kpw", "");
    EXPECT_EQ(listLanguageNames(dir.path(), builtIns),
              (std::vector<std::string>{"Cesky", "x", "", "Cesky", "Dutch", "Zulu"}));
    EXPECT_EQ(listLanguageNames(dir.file("none"), BuiltInTextTable{}), std::vector<std::string>{});
}

// Only the files the loader can open are offered: a name whose file path is longer than 254
// characters is left out (the loader refuses such a path, never cutting it).
TEST(LanguageFile, LanguageNamesLeaveOutFilesWithOverLongPaths)
{
    ScratchFolder dir;
    const struct {
        std::size_t folderLength;
        std::vector<std::string> listed;
    } cases[] = {
        {240, {"Dutch", "Esperanto", "x"}},  // "/Esperanto.kpw" ends at 254, "/Esperanto1.kpw" at 255
        {248, {"x"}},                        // "/x.kpw" ends at 254, "/Dutch.kpw" at 258
        {250, {}},                           // even "/x.kpw" ends beyond 254
    };
    for (const auto& c : cases) {
        std::string folder = dir.path() + "/";
        ASSERT_LT(folder.size(), c.folderLength);
        folder.append(c.folderLength - folder.size(), 'f');
        ASSERT_EQ(folder.size(), c.folderLength);
        std::filesystem::create_directory(folder);
        for (const char* name : {"x.kpw", "Dutch.kpw", "Esperanto.kpw", "Esperanto1.kpw"})
            std::ofstream(folder + "/" + name) << "";
        EXPECT_EQ(listLanguageNames(folder, BuiltInTextTable{}), c.listed) << c.folderLength;
        for (const std::string& name : c.listed) {
            LanguageTable table;
            std::string problem;
            loadLanguageTable(folder, name, BuiltInTextTable{}, table, &problem);
            EXPECT_EQ(problem.find("longer than"), std::string::npos) << "offered, so the loader takes its path";
        }
    }
}

// A file far larger than a language file is refused without being read (a line of "=" holds as
// many keys as it has characters: such a file took seconds to parse); one within the size is
// read unless a stop is asked for meanwhile. The table stays as it was in both cases.
TEST(LanguageFile, AFileAboveTheSizeIsRefusedUnreadAndAStopCutsTheRead)
{
    ScratchFolder folder;
    const std::string huge = folder.file("Huge.kpw");
    {
        std::ofstream(huge, std::ios::binary) << "Rurez=Rurez\r\n";
    }
    std::filesystem::resize_file(huge, std::uintmax_t{63} << 20);
    LanguageTable table{{"Kept", "Gehouden"}};
    std::string why;
    int looks = 0;
    EXPECT_FALSE(readLanguageFile(huge, table, &why, [&] { return ++looks > 0; }));
    EXPECT_EQ(why, "it is larger than 1 MiB");
    EXPECT_EQ(looks, 0) << "refused before a line is read";

    const std::string large = folder.file("Large.kpw");
    std::ofstream(large, std::ios::binary) << "x" << std::string(kMaxLanguageFileBytes - 1, '=');
    EXPECT_FALSE(readLanguageFile(large, table, &why, [&] { return ++looks >= 2; }));
    EXPECT_EQ(why, "the program is stopping");
    EXPECT_EQ(looks, 2);
    EXPECT_EQ(table, (LanguageTable{{"Kept", "Gehouden"}}));
    EXPECT_TRUE(readLanguageFile(large, table, &why, [] { return false; }));
    EXPECT_EQ(table.count(""), 1u) << "a line of \"=\" after one of the form is read all the same";
}
