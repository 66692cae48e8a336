#include "settings/BuiltInTextTable.h"
#include "settings/IniFile.h"
#include "settings/ValueEscaping.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The map as "[section]key=value;" text, for compact comparisons.
std::string flatten(const IniSectionMap& map)
{
    std::string out;
    for (const auto& [section, keys] : map.sections()) {
        out += "[" + section + "]";
        for (const auto& [key, value] : keys)
            out += key + "=" + value + ";";
    }
    return out;
}

IniSectionMap parsed(const std::string& text)
{
    IniSectionMap map;
    parseIniText(text, map);
    return map;
}

} // namespace

TEST(IniWriter, SectionsAndKeysFollowUnsignedByteOrder)
{
    IniSectionMap map;
    for (const char* section : {"b", "A"})
        for (const char* key : {"z", "B", "a"})
            map.set(section, key, std::string(section) + key);
    map.set("\xC3\xA9t\xC3\xA9", "k", "high bytes sort last");
    map.set("Pre", "k", "prefix first");
    map.set("Preset info", "k", "longer after its prefix");
    std::string text;
    writeIniSection(map, text);
    EXPECT_EQ(text,
              "[A]\nB=AB\na=Aa\nz=Az\n"
              "[Pre]\nk=prefix first\n"
              "[Preset info]\nk=longer after its prefix\n"
              "[b]\nB=bB\na=ba\nz=bz\n"
              "[\xC3\xA9t\xC3\xA9]\nk=high bytes sort last\n");
}

TEST(IniWriter, EmptySectionNameAndKeylessSectionKeepTheirLines)
{
    IniSectionMap map = parsed("orphan=1\n");
    map.addSection("Empty");
    std::string text;
    writeIniSection(map, text);
    EXPECT_EQ(text, "[]\norphan=1\n[Empty]\n");
}

TEST(IniReader, LineRules)
{
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"value before any section", "k=v\n[S]\nx=1\n", "[]k=v;[S]x=1;"},
        {"text after the bracket is ignored", "[S] trailing\nk=v\n", "[S]k=v;"},
        {"bracket line without close switches to empty", "[S]\na=1\n[broken\nb=2\n", "[]b=2;[S]a=1;"},
        {"further equals stay in the value", "[S]\nk=a=b=c\n", "[S]k=a=b=c;"},
        {"blanks around key and value stay", "[S]\n key = value \n", "[S] key = value ;"},
        {"empty key", "[S]\n=v\n", "[S]=v;"},
        {"last of equal keys wins", "[S]\nk=1\nk=2\n", "[S]k=2;"},
        {"repeated sections merge", "[S]\na=1\n[T]\nb=2\n[S]\nc=3\n", "[S]a=1;c=3;[T]b=2;"},
        {"lines without equals are skipped", "[S]\n; comment\n\njunk\nk=v\n", "[S]k=v;"},
        {"last line without line break", "[S]\nk=v", "[S]k=v;"},
        {"CR LF and lone CR both end lines", "[S]\r\na=1\rb=2\r\n", "[S]a=1;b=2;"},
        {"section line alone leaves no trace", "[Lonely]\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flatten(parsed(c.text)), c.expected) << c.name;
}

TEST(IniReader, MergesIntoAnExistingMap)
{
    IniSectionMap map = parsed("[S]\nkeep=1\nover=old\n");
    parseIniText("[S]\nover=new\n", map);
    EXPECT_EQ(flatten(map), "[S]keep=1;over=new;");
}

TEST(IniLookups, FallbackAndCreateRules)
{
    IniSectionMap map = parsed("[S]\nk=v\n");
    const std::string fallback = "fb";
    EXPECT_EQ(map.value("S", "k", fallback), "v");
    EXPECT_EQ(map.value("S", "missing", fallback), "fb");
    EXPECT_EQ(map.value("Missing", "k", fallback), "fb");
    EXPECT_TRUE(map.hasSection("S"));
    EXPECT_FALSE(map.hasSection("s"));

    map.replaceValue("Missing", "k", "x", true);
    EXPECT_FALSE(map.hasSection("Missing")) << "a missing section is never created";
    map.replaceValue("S", "new", "x", false);
    EXPECT_FALSE(map.hasKey("S", "new"));
    map.replaceValue("S", "new", "x", true);
    map.replaceValue("S", "k", "w", false);
    EXPECT_EQ(flatten(map), "[S]k=w;new=x;");
    EXPECT_EQ(iniStoredName("Global processing settings", "Common"), "Common");
    EXPECT_EQ(iniStoredName("Rurez", ""), "Rurez");
}

TEST(ValueEscaping, EscapeAndUnescapeTable)
{
    const struct {
        std::string plain;
        std::string escaped;
    } cases[] = {
        {"a\\\nb", "a\\\\\\nb"},
        {"\n\n", "\\n\\n"},
        {"\n\\", "\\n\\\\"},
        {"ends in CR\r", "ends in CR\\r"},
        {"mid\rCR", "mid\\rCR"},
        {std::string("ctrl-z \x1A stays"), std::string("ctrl-z \x1A stays")},
        {"", ""},
        {"C:\\new\\table", "C:\\\\new\\\\table"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapedCopy(c.plain), c.escaped);
        EXPECT_EQ(unescapedCopy(c.escaped), c.plain);
    }
}

TEST(ValueEscaping, UnescapeLeavesUnknownPairsAlone)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a\\tb", "a\\tb"},
        {"\\\\n", "\\n"},
        {"trailing\\", "trailing\\"},
        {"\\x", "\\x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unescapedCopy(c.in), c.out) << c.in;
}

TEST(BuiltInTexts, SplitAtCrAndLineBreaksAndMissingNameIsEmpty)
{
    BuiltInTextTable table;
    table.add("01 first.kps", "[S]\r\na=1\r\n\r\nb=2");
    table.add("02 second.kps", "[T]\nc=3\n");
    IniSectionMap map;
    EXPECT_TRUE(readIniFile(true, "01 first.kps", map, &table));
    EXPECT_EQ(flatten(map), "[S]a=1;b=2;");
    IniSectionMap none;
    EXPECT_TRUE(readIniFile(true, "not there.kps", none, &table));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(readIniFile(true, "", none, &table));
}

class IniFileOnDisk : public ::testing::Test {
protected:
    ScratchFolder dir;
};

TEST_F(IniFileOnDisk, SaveWritesCrLfAndLeavesNoBackupOrNewFile)
{
    const std::string path = dir.file("settings.ini");
    dir.write("settings.ini", "old contents\r\n");
    ASSERT_TRUE(saveFileSafely(path, "[S]\nk=v\n"));
    EXPECT_EQ(dir.read("settings.ini"), "[S]\r\nk=v\r\n");
    EXPECT_FALSE(dir.exists("settings.ini.bak"));
    EXPECT_FALSE(dir.exists("settings.ini.NEW"));
}

TEST_F(IniFileOnDisk, MissingFolderFailsAndCreatesNothing)
{
    EXPECT_FALSE(saveFileSafely(dir.file("no such folder/settings.ini"), "[S]\nk=v\n"));
    EXPECT_FALSE(dir.exists("no such folder"));
    EXPECT_FALSE(saveFileSafely("", "x"));
}

TEST_F(IniFileOnDisk, MissingFileFallsBackToBackup)
{
    dir.write("gone.kps.bak", "[S]\r\nfrom=backup\r\n");
    IniSectionMap map;
    EXPECT_TRUE(readIniFile(false, dir.file("gone.kps"), map, nullptr));
    EXPECT_EQ(flatten(map), "[S]from=backup;");

    IniSectionMap none;
    EXPECT_FALSE(readIniFile(false, dir.file("nothing.kps"), none, nullptr));
    EXPECT_FALSE(readIniFile(false, dir.path(), none, nullptr)) << "a folder is not a file";
    EXPECT_TRUE(none.empty());
}

TEST_F(IniFileOnDisk, TruncatedAndDamagedFileKeepsWhatItCan)
{
    dir.write("damaged.kps", std::string("[A]\r\nx=1\r\n\x01\x02garbage\r\n[B\r\ny=2\r\n[C]\r\nz=3", 38));
    IniSectionMap map;
    EXPECT_TRUE(readIniFile(false, dir.file("damaged.kps"), map, nullptr));
    EXPECT_EQ(flatten(map), "[]y=2;[A]x=1;[C]z=3;");
}

TEST_F(IniFileOnDisk, UnusualValuesSurviveASaveAndALoad)
{
    const std::vector<std::string> values = {
        "line one\nline two\n[Injected]\nkey=value",
        "back\\slash \\n not a break",
        std::string("ctrl-z \x1A in the middle and at the end \x1A"),
        "trailing carriage return\r",
        "\r\n\r\n",
        std::string(500, '\\'),
        "=starts with equals",
    };
    IniSectionMap map;
    for (std::size_t i = 0; i < values.size(); ++i)
        map.set("Unusual", "v" + std::to_string(i), escapedCopy(values[i]));
    map.set("Unknown section", "kept", "as is");
    std::string text;
    writeIniSection(map, text);
    ASSERT_TRUE(saveFileSafely(dir.file("unusual.kps"), text));

    IniSectionMap back;
    ASSERT_TRUE(readIniFile(false, dir.file("unusual.kps"), back, nullptr));
    EXPECT_FALSE(back.hasSection("Injected"));
    EXPECT_EQ(back.sections().size(), 2u);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(unescapedCopy(back.value("Unusual", "v" + std::to_string(i), "")), values[i]) << i;
    EXPECT_EQ(back.value("Unknown section", "kept", ""), "as is");
}

TEST_F(IniFileOnDisk, OverlongLinesArriveInPieces)
{
    // "k=" plus 32,766 characters is a line of 32,768: the first piece takes 32,767 characters,
    // the last character arrives alone and, having no "=", is skipped. The second line is cut
    // right after 32,767 characters that begin with a bracket.
    const std::string value(32766, 'x');
    const std::string second = "[Section]" + std::string(32767 - 9, 'y') + "z=piece";
    dir.write("long.kps", "[S]\r\nk=" + value + "\r\n" + second + "\r\nafter=1\r\n");
    IniSectionMap map;
    ASSERT_TRUE(readIniFile(false, dir.file("long.kps"), map, nullptr));
    EXPECT_EQ(map.value("S", "k", "").size(), 32765u);
    EXPECT_EQ(map.value("Section", "z", ""), "piece")
        << "a cut piece that begins with a bracket opens a section; the tail parses by itself";
    EXPECT_EQ(map.value("Section", "after", ""), "1");
}

TEST_F(IniFileOnDisk, ExactlyMaximalLineIsWhole)
{
    const std::string value(32767 - 2, 'x');
    dir.write("max.kps", "[S]\r\nk=" + value + "\r\nnext=1\r\n");
    IniSectionMap map;
    ASSERT_TRUE(readIniFile(false, dir.file("max.kps"), map, nullptr));
    EXPECT_EQ(map.value("S", "k", ""), value);
    EXPECT_EQ(map.value("S", "next", ""), "1");
}

TEST_F(IniFileOnDisk, WriteFailureLeavesTheOldFileIntact)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    dir.write("target.kps", "[Old]\r\nk=1\r\n");
    std::filesystem::create_symlink("/dev/full", dir.file("target.kps.NEW"));
    EXPECT_FALSE(saveFileSafely(dir.file("target.kps"), "[New]\nk=2\n"));
    EXPECT_EQ(dir.read("target.kps"), "[Old]\r\nk=1\r\n");
    EXPECT_FALSE(dir.exists("target.kps.bak"));
}

TEST_F(IniFileOnDisk, FailedRotationKeepsTargetAndLeavesNewFile)
{
    dir.write("target.kps", "[Old]\r\nk=1\r\n");
    std::filesystem::create_directories(dir.file("target.kps.bak/blocker"));
    EXPECT_FALSE(saveFileSafely(dir.file("target.kps"), "[New]\nk=2\n"));
    EXPECT_EQ(dir.read("target.kps"), "[Old]\r\nk=1\r\n");
    EXPECT_EQ(dir.read("target.kps.NEW"), "[New]\r\nk=2\r\n");
}

TEST_F(IniFileOnDisk, OverlongPathIsRefusedNotCut)
{
    const std::string name(kSafeSavePathChars - dir.path().size(), 'p');
    const std::string path = dir.path() + "/" + name;
    ASSERT_GT(path.size(), static_cast<std::size_t>(kSafeSavePathChars));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(saveFileSafely(path, "[S]\nk=v\n"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("longer than 385 characters"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
