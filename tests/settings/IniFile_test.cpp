#include "params/LabelPair.h"
#include "settings/BuiltInTextTable.h"
#include "settings/IniFile.h"
#include "settings/ValueEscaping.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/resource.h>
#include <string>
#include <string_view>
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
        {"the key may be empty", "[S]\n=v\n \t=w\nk=v\n", "[S]=v; \t=w;k=v;"},
        {"last of equal keys wins", "[S]\nk=1\nk=2\n", "[S]k=2;"},
        {"repeated sections merge", "[S]\na=1\n[T]\nb=2\n[S]\nc=3\n", "[S]a=1;c=3;[T]b=2;"},
        {"lines without equals are skipped", "[S]\n; comment\n\njunk\nk=v\n", "[S]k=v;"},
        {"a comment-like line with equals is an entry", "[S]\n; a=1\n\t# b=2\nk=v\n", "[S]\t# b=2;; a=1;k=v;"},
        {"a section line starts at the first character", "[S]\n  [T] \t\n [U]=x\nk=v\n", "[S] [U]=x;k=v;"},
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

TEST(IniLookups, LabelSetsNameByStoredTextAndCreateUnderTheFirst)
{
    const LabelPair common("Global processing settings", "Common");
    const LabelPair shownOnly("Skin and sizes");
    const LabelPair key("Pre amplifier", "PreAmp");
    const LabelPair plainKey("Latency");
    const std::string fallback = "fb";
    struct Case {
        const char* text;
        const LabelPair* section;
        const LabelPair* key;
        const char* value;
        bool hasSection;
    };
    const Case cases[] = {
        {"[Common]\nPreAmp=3\n", &common, &key, "3", true},
        // The shown names are no names in the file when a stored name is given.
        {"[Global processing settings]\nPre amplifier=3\n", &common, &key, "fb", false},
        {"[Common]\nPre amplifier=3\n", &common, &key, "fb", true},
        {"[Skin and sizes]\nLatency=7\n", &shownOnly, &plainKey, "7", true},
        {"[Skin and sizes]\nother=1\n", &shownOnly, &plainKey, "fb", true},
    };
    for (const Case& c : cases) {
        const IniSectionMap map = parsed(c.text);
        EXPECT_EQ(map.value(*c.section, *c.key, fallback), c.value) << c.text;
        EXPECT_EQ(map.hasSection(*c.section), c.hasSection) << c.text;
    }

    struct Replace {
        const char* text;
        const LabelPair* key;
        bool create;
        const char* after;
    };
    const Replace replaces[] = {
        {"[Common]\nPreAmp=3\n", &key, false, "[Common]PreAmp=9;"},
        {"[Common]\nPreAmp=3\n", &key, true, "[Common]PreAmp=9;"},
        {"[Common]\nother=1\n", &key, false, "[Common]other=1;"},
        // A missing key is added under the set's first text.
        {"[Common]\nother=1\n", &key, true, "[Common]Pre amplifier=9;other=1;"},
        {"[Common]\nother=1\n", &plainKey, true, "[Common]Latency=9;other=1;"},
        // The section of the set's first text is no section of the set.
        {"[Global processing settings]\nother=1\n", &key, true, "[Global processing settings]other=1;"},
    };
    for (const Replace& r : replaces) {
        IniSectionMap map = parsed(r.text);
        map.replaceValue(common, *r.key, "9", r.create);
        EXPECT_EQ(flatten(map), r.after) << r.text << " create " << r.create;
    }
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
        {"ends in CR\r", "ends in CR\r"},
        {"mid\rCR", "mid\rCR"},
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
        {"C:\\rurez", "C:\\rurez"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unescapedCopy(c.in), c.out) << c.in;
}

// The table holds a count, the names, the offsets and sizes, and the base of the one buffer
// the offsets count from; read_buffer_line takes a text's lines from there.
TEST(BuiltInTexts, TableOfNamesOffsetsAndSizesOverOneBuffer)
{
    BuiltInTextTable table;
    table.add("a.kps", "[A]\r\nx=1\r\n");
    table.add("b.kps", "[B]\n\ny=2");
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table.names(), (std::vector<std::string>{"a.kps", "b.kps"}));
    EXPECT_EQ(table.offsets(), (std::vector<std::uint32_t>{0, 10}));
    EXPECT_EQ(table.sizes(), (std::vector<std::uint32_t>{10, 8}));
    EXPECT_EQ(std::string_view(table.base() + table.offsets()[1], table.sizes()[1]), "[B]\n\ny=2");

    std::vector<std::string> lines;
    std::string line;
    std::size_t position = 0;
    while (read_buffer_line(line, table.offsets()[1], table.sizes()[1], position, table))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"[B]", "y=2"})) << "no empty line, the last without a line end";
    EXPECT_EQ(position, 8u);
    EXPECT_FALSE(read_buffer_line(line, table.offsets()[1], table.sizes()[1], position, table));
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

TEST_F(IniFileOnDisk, SaveWritesCrLfAndLeavesOnlyTheTarget)
{
    const std::string path = dir.file("settings.ini");
    dir.write("settings.ini", "old contents\r\n");
    for (const char* value : {"v", "w"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(saveFileSafely(path, std::string("[S]\nk=") + value + "\n"));
        EXPECT_EQ(dir.read("settings.ini"), std::string("[S]\r\nk=") + value + "\r\n");
        EXPECT_FALSE(dir.exists("settings.ini.bak"));
        EXPECT_FALSE(dir.exists("settings.ini.NEW"));
    }
}

TEST_F(IniFileOnDisk, ABackupThisSaveDidNotMakeStays)
{
    // A deleted preset lives on as its ".bak" until the name is deleted again. Writing the name
    // anew (a claimed name is an empty file first) does not take that copy away. Mend of a fault:
    // removing every ".bak" after a save would lose the user's only copy of the deleted preset.
    for (const bool claimed : {true, false}) {
        SCOPED_TRACE(claimed);
        ScratchFolder folder;
        if (claimed)
            folder.write("named.kps", "");
        folder.write("named.kps.bak", "[Deleted]\r\nk=1\r\n");
        ASSERT_TRUE(saveFileSafely(folder.file("named.kps"), "[New]\nk=2\n"));
        EXPECT_EQ(folder.read("named.kps"), "[New]\r\nk=2\r\n");
        EXPECT_EQ(folder.read("named.kps.bak"), "[Deleted]\r\nk=1\r\n");
    }
}

TEST_F(IniFileOnDisk, PlantedLinksAreNeverFollowedAndTheSaveStillLands)
{
    // Someone who can write the folder plants a link under a name the save writes, pointing at
    // a file of the service's; that file must stay as it is.
    for (const char* planted : {"settings.ini.NEW", "settings.ini.bak", "settings.ini"}) {
        SCOPED_TRACE(planted);
        ScratchFolder folder;
        folder.write("victim", "not yours\n");
        folder.write("settings.ini", "[Old]\r\nk=1\r\n");
        std::filesystem::remove(folder.file(planted));
        std::filesystem::create_symlink(folder.file("victim"), folder.file(planted));

        ASSERT_TRUE(saveFileSafely(folder.file("settings.ini"), "[New]\nk=2\n"));
        EXPECT_EQ(folder.read("victim"), "not yours\n");
        EXPECT_FALSE(std::filesystem::is_symlink(folder.file("settings.ini")));
        EXPECT_EQ(folder.read("settings.ini"), "[New]\r\nk=2\r\n");
        EXPECT_FALSE(folder.exists("settings.ini.NEW"));
    }
}

TEST_F(IniFileOnDisk, MissingFolderFailsAndCreatesNothing)
{
    EXPECT_FALSE(saveFileSafely(dir.file("no such folder/settings.ini"), "[S]\nk=v\n"));
    EXPECT_FALSE(dir.exists("no such folder"));
    EXPECT_FALSE(saveFileSafely("", "x"));
}

// A save cut short between its two renames leaves the previous contents only under ".bak"; the
// reader finds them there.
TEST_F(IniFileOnDisk, ReadFallsBackToTheBackupOfAFileItCannotOpen)
{
    dir.write("moved.kps.bak", "[S]\r\nfrom=backup\r\n");
    dir.write("both.kps", "[S]\r\nfrom=file\r\n");
    dir.write("both.kps.bak", "[S]\r\nfrom=backup\r\n");
    const struct {
        const char* name;
        bool read;
        const char* entries;
    } cases[] = {
        {"moved.kps", true, "[S]from=backup;"},
        {"both.kps", true, "[S]from=file;"},
        {"nothing.kps", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        IniSectionMap map;
        EXPECT_EQ(readIniFile(false, std::string(c.name).empty() ? "" : dir.file(c.name), map, nullptr), c.read)
            << c.name;
        EXPECT_EQ(flatten(map), c.entries) << c.name;
    }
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
        "a carriage return\rinside",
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

// A line is one entry whatever its length: what stands after 32,767 characters (the size of a
// fixed line buffer) or far beyond is part of the value, never an entry or a section of its own.
// Mend of a fault: a reader that split such a line into pieces read as lines of their own would
// cut a long text value and let text inside it store entries or switch the section.
TEST_F(IniFileOnDisk, EveryLineIsOneEntryWhateverItsLength)
{
    for (const std::size_t length : {std::size_t{32765}, std::size_t{32766}, std::size_t{32767}, std::size_t{1} << 20}) {
        SCOPED_TRACE(length);
        const std::string section = "[Section]" + std::string(length, 'y') + "z=inside";
        const std::string text = "[S]\r\nk=" + std::string(length, 'x') + "k=tail\r\n" + section + "\r\nafter=1\r\n";
        dir.write("long.kps", text);
        IniSectionMap fromFile;
        ASSERT_TRUE(readIniFile(false, dir.file("long.kps"), fromFile, nullptr));
        const IniSectionMap builtIn = parsed(text);
        for (const IniSectionMap* map : {static_cast<const IniSectionMap*>(&fromFile), &builtIn}) {
            EXPECT_EQ(map->value("S", "k", ""), std::string(length, 'x') + "k=tail");
            EXPECT_EQ(map->sections().at("S").size(), 1u);
            EXPECT_EQ(map->value("Section", "after", ""), "1");
            EXPECT_EQ(map->sections().at("Section").size(), 1u) << "text after a section's bracket is no entry";
            EXPECT_EQ(map->sections().size(), 2u);
        }
    }
}

// A file larger than any settings file the program writes is not read into memory; it reads as
// one that cannot be opened, from its ".bak" when there is one.
TEST_F(IniFileOnDisk, AFileTooLargeToBeSettingsReadsFromItsBackup)
{
    for (const bool backup : {true, false}) {
        SCOPED_TRACE(backup);
        ScratchFolder folder;
        folder.write("huge.kps", "[S]\r\nfrom=file\r\n");
        std::filesystem::resize_file(folder.file("huge.kps"), kMaxSettingsFileBytes + 1);
        if (backup)
            folder.write("huge.kps.bak", "[S]\r\nfrom=backup\r\n");
        IniSectionMap map;
        EXPECT_EQ(readIniFile(false, folder.file("huge.kps"), map, nullptr), backup);
        EXPECT_EQ(flatten(map), backup ? "[S]from=backup;" : "");
    }
}

TEST_F(IniFileOnDisk, WriteFailureLeavesTheOldFileIntact)
{
    // A full disk, made by a file-size limit: the write of ".NEW" fails part-way. Each test runs
    // in a process of its own, so the limit ends with it.
    dir.write("target.kps", "[Old]\r\nk=1\r\n");
    dir.write("target.kps.bak", "[Older]\r\nk=0\r\n");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string reason;
    const bool saved = saveFileSafely(dir.file("target.kps"), "[New]\nk=" + std::string(4096, 'x') + "\n", &reason);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_EQ(reason, "File too large") << "the reason of the failing write, not of the clean-up after it";
    EXPECT_EQ(dir.read("target.kps"), "[Old]\r\nk=1\r\n");
    EXPECT_EQ(dir.read("target.kps.bak"), "[Older]\r\nk=0\r\n");
    EXPECT_FALSE(dir.exists("target.kps.NEW")) << "a partly written temporary is removed";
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
    std::string reason;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(saveFileSafely(path, "[S]\nk=v\n", &reason));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the caller reports the reason";
    EXPECT_NE(reason.find("longer than 385 characters"), std::string::npos) << reason;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(SettingsTextFault, TellsCompleteSettingsFromDamagedText)
{
    const std::string good = "[Common]\r\nk=1\r\n[Preset info]\r\nName=x\r\n";
    const struct {
        const char* name;
        std::string bytes;
        const char* fault;  // a piece of the reason; nullptr for complete text
    } cases[] = {
        {"complete", good, nullptr},
        {"blank lines and lone line feeds pass", "\n[Preset info]\n\nk=v\n", nullptr},
        {"bytes of every kind inside values pass", "[Preset info]\r\nk=\x1A\x1F\xFF=\r\n", nullptr},
        {"empty", "", "empty"},
        {"zero-filled", std::string(4096, '\0'), "NUL"},
        {"NUL inside", good.substr(0, 10) + std::string(1, '\0') + good.substr(10), "NUL"},
        {"last line without its line end", good.substr(0, good.size() - 2), nullptr},
        {"hand-written, no line end at all", "[Rurez]\nPort=4800\nRurez OFF RT=new text", nullptr},
        {"cut inside a setting's key", good.substr(0, good.size() - 5), "line 4"},
        {"cut inside a section line", "[Preset info]\r\nk=1\r\n[Com", "line 3"},
        {"binary junk line", "[Preset info]\r\n\x8F\x03\xE2\x91\r\nk=1\r\n", "line 2"},
        // A file written by hand: comments, lines of blanks and a line that is no entry are read
        // around; the reader skips them. A section line starts at the line's first character.
        {"comment lines", "[Rurez]\n; encoder not installed yet\n# nor here\nEnabled=0\n", nullptr},
        {"a line of blanks", "[Rurez]\n  \t \nEnabled=0\n", nullptr},
        {"an indented section line is no section", "  [Rurez]\t \nEnabled=0\n", "none of the sections"},
        {"an empty key as the unended last line", "[Preset info]\r\nk=1\r\n=", nullptr},
        {"a text line that is no entry", "[Rurez]\nthe encoder comes later\nEnabled=0\n", nullptr},
        {"open bracket without close inside", "[Preset info]\r\n[Common\r\nk=1\r\n", nullptr},
        {"a comment as the unended last line", "[Rurez]\nEnabled=0\n; end", nullptr},
        {"only comments", "; [Rurez]\n# Enabled=0\n", "none of the sections"},
        {"no section the program writes", "[Common]\r\nk=1\r\n", "none of the sections"},
        {"only a section the program reads, written by hand", "[Rurez]\r\nZV4Port=5000\r\n", nullptr},
        {"a read section among unknown ones", "[Elsewhere]\nk=1\n[Rurez]\n", nullptr},
    };
    const SectionNames readSections = {"Rurez"};
    for (const auto& c : cases) {
        const std::string fault = settingsTextFault(c.bytes, readSections);
        if (c.fault == nullptr)
            EXPECT_EQ(fault, "") << c.name;
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.name << ": " << fault;
    }
}

class InstanceFile : public ::testing::Test {
protected:
    ScratchFolder dir;
    const std::string good = "[Preset info]\r\nName=Saved\r\n[Common]\r\nPre amplifier=42\r\n";
    const std::string older = "[Preset info]\r\nName=Older\r\n[Common]\r\nPre amplifier=7\r\n";

    InstanceSettingsRead read(IniSectionMap& map) { return readInstanceSettingsFile(dir.file("ZorvikRurez.ini"), map); }
};

TEST_F(InstanceFile, CompleteFileLoadsWithoutAWord)
{
    dir.write("ZorvikRurez.ini", good);
    IniSectionMap map;
    const InstanceSettingsRead r = read(map);
    EXPECT_EQ(r.source, InstanceSettingsRead::Source::File);
    EXPECT_EQ(r.report, "");
    EXPECT_TRUE(r.saveAllowed);
    EXPECT_EQ(map.value("Common", "Pre amplifier", ""), "42");
}

// Editors and tools write line ends as CR LF, LF or a lone CR; the check and the reader take
// each of them as a line end (a lone CR only in text without any LF, where it can be nothing
// else), or a whole file reads as one line and every value is lost.
TEST_F(InstanceFile, EveryLineEndFormLoadsTheSameValues)
{
    const struct {
        const char* name;
        const char* lineEnd;
    } forms[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"lone CR", "\r"}, {"CR CR LF", "\r\r\n"}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        std::string bytes;
        for (const char* line : {"[Preset info]", "Name=Saved", "[Common]", "Pre amplifier=42"})
            bytes += std::string(line) + form.lineEnd;
        ScratchFolder folder;
        folder.write("ZorvikRurez.ini", bytes);
        IniSectionMap map;
        const InstanceSettingsRead r = readInstanceSettingsFile(folder.file("ZorvikRurez.ini"), map);
        EXPECT_EQ(r.source, InstanceSettingsRead::Source::File);
        EXPECT_EQ(r.report, "");
        EXPECT_EQ(flatten(map), "[Common]Pre amplifier=42;[Preset info]Name=Saved;");
        IniSectionMap preset;
        ASSERT_TRUE(readIniFile(false, folder.file("ZorvikRurez.ini"), preset, nullptr));
        EXPECT_EQ(flatten(preset), flatten(map)) << "a preset reads as the instance's file does";
    }
}

// In a file of CR LF (or LF) lines a CR inside a line is a byte of its value, as files of this
// kind keep a value's carriage returns raw; only the CRs at a line's end go.
TEST_F(InstanceFile, ACarriageReturnInsideALineStaysInItsValue)
{
    ScratchFolder folder;
    folder.write("ZorvikRurez.ini", "[Preset info]\r\nDescription=a\r\\nb\r\n[Common]\r\nx=1\ry=2\r\r\n");
    IniSectionMap map;
    const InstanceSettingsRead r = readInstanceSettingsFile(folder.file("ZorvikRurez.ini"), map);
    EXPECT_EQ(r.source, InstanceSettingsRead::Source::File);
    EXPECT_TRUE(r.unreadableLines.empty());
    EXPECT_EQ(flatten(map), "[Common]x=1\ry=2;[Preset info]Description=a\r\\nb;");
    IniSectionMap preset;
    ASSERT_TRUE(readIniFile(false, folder.file("ZorvikRurez.ini"), preset, nullptr));
    EXPECT_EQ(flatten(preset), flatten(map));
}

TEST_F(InstanceFile, DamagedFileIsKeptAsDamagedAndTheBackupLoads)
{
    static const char kProgramHead[] = "\x7F" "ELF\x02\x01\x01\x00\x00\x00\r\n\x03\x00>\x00\x01\x00";
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"cut inside its last line", good.substr(0, good.size() - 8)},
        {"zero-filled", std::string(good.size(), '\0')},
        {"binary", std::string(kProgramHead, sizeof kProgramHead - 1)},
        {"empty", ""},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string path = folder.file("ZorvikRurez.ini");
        folder.write("ZorvikRurez.ini", c.bytes);
        folder.write("ZorvikRurez.ini.bak", older);
        IniSectionMap map;
        const InstanceSettingsRead r = readInstanceSettingsFile(path, map);
        EXPECT_EQ(r.source, InstanceSettingsRead::Source::Backup);
        EXPECT_TRUE(r.saveAllowed);
        EXPECT_EQ(map.value("Common", "Pre amplifier", ""), "7");
        EXPECT_EQ(folder.read("ZorvikRurez.ini.damaged"), c.bytes) << "kept byte for byte";
        EXPECT_FALSE(folder.exists("ZorvikRurez.ini"));
        EXPECT_NE(r.report.find("The settings file " + path + " is damaged ("), std::string::npos) << r.report;
        EXPECT_NE(r.report.find("kept as " + path + ".damaged."), std::string::npos) << r.report;
        EXPECT_NE(r.report.find("loaded from the backup " + path + ".bak."), std::string::npos) << r.report;

        // The next save writes the loaded settings and leaves both older copies alone.
        ASSERT_TRUE(saveFileSafely(path, "[Preset info]\nName=Next\n"));
        EXPECT_EQ(folder.read("ZorvikRurez.ini.bak"), older);
        EXPECT_EQ(folder.read("ZorvikRurez.ini.damaged"), c.bytes);
    }
}

// A file written by printf, a template or a provisioning tool may end its last line without a
// line end; it is read as written, not set aside for the backup.
TEST_F(InstanceFile, HandWrittenFileWithoutAFinalLineEndLoadsAsWritten)
{
    dir.write("ZorvikRurez.ini", "[Rurez]\nPort=4800\nRurez OFF RT=new text");
    dir.write("ZorvikRurez.ini.bak", older);
    IniSectionMap map;
    const InstanceSettingsRead r = readInstanceSettingsFile(dir.file("ZorvikRurez.ini"), map, {"Rurez"});
    EXPECT_EQ(r.source, InstanceSettingsRead::Source::File);
    EXPECT_EQ(r.report, "");
    EXPECT_EQ(flatten(map), "[Rurez]Port=4800;Rurez OFF RT=new text;");
    EXPECT_FALSE(dir.exists("ZorvikRurez.ini.damaged"));
}

// A file written by hand may hold comments and lines of blanks: it loads as written, the lines
// that are no entry at all are named for the load's report, and nothing is set aside for the
// backup, whether the file is read at the start or after an edit. A line with "=" is an entry,
// whatever stands before it (an empty key too).
TEST_F(InstanceFile, HandWrittenLinesAroundTheSettingsAreSkipped)
{
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> unreadable;
        const char* entries = "[Rurez]Enabled=0;";
    } cases[] = {
        {"semicolon comment", "[Rurez]\n; encoder not installed yet\nEnabled=0\n", {}},
        {"hash comment", "[Rurez]\n# encoder not installed yet\nEnabled=0\n", {}},
        {"line of blanks", "[Rurez]\n   \nEnabled=0\n", {}},
        {"comment before the first section", "; written by hand\r\n[Rurez]\r\nEnabled=0\r\n", {}},
        {"a line that is no entry", "[Rurez]\nencoder not installed yet\nEnabled=0\n", {"line 2"}},
        {"an indented section line is no section", "[Rurez]\n  [Other]\nEnabled=0\n", {"line 2"}},
        {"an empty key", "[Rurez]\n=novalue\nEnabled=0\n", {}, "[Rurez]=novalue;Enabled=0;"},
        {"a blank key as the unended last line", "[Rurez]\nEnabled=0\n =x", {}, "[Rurez] =x;Enabled=0;"},
        {"a commented-out setting", "[Rurez]\n;Port=4800\nEnabled=0\n", {}, "[Rurez];Port=4800;Enabled=0;"},
        {"two of them, CR LF", "[Rurez]\r\nfirst\r\nEnabled=0\r\n[oops\r\n", {"line 2", "line 4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string path = folder.file("ZorvikRurez.ini");
        folder.write("ZorvikRurez.ini", c.bytes);
        folder.write("ZorvikRurez.ini.bak", older);
        IniSectionMap map;
        const InstanceSettingsRead start = readInstanceSettingsFile(path, map, {"Rurez"});
        EXPECT_EQ(start.source, InstanceSettingsRead::Source::File);
        EXPECT_EQ(start.report, "");
        EXPECT_EQ(start.unreadableLines, c.unreadable);
        EXPECT_EQ(flatten(map), c.entries);
        IniSectionMap edited;
        const InstanceSettingsRead edit = readChangedSettingsFile(path, edited, true, {"Rurez"});
        EXPECT_EQ(edit.source, InstanceSettingsRead::Source::File);
        EXPECT_EQ(edit.unreadableLines, c.unreadable);
        EXPECT_EQ(flatten(edited), c.entries);
        EXPECT_FALSE(folder.exists("ZorvikRurez.ini.damaged"));
    }

    // Lines skipped in a backup that was loaded in the file's place are named as the backup's.
    dir.write("ZorvikRurez.ini", "[Rurez]\nEna");
    dir.write("ZorvikRurez.ini.bak", "[Rurez]\r\nnot an entry\r\nEnabled=0\r\n");
    IniSectionMap map;
    const InstanceSettingsRead r = readInstanceSettingsFile(dir.file("ZorvikRurez.ini"), map, {"Rurez"});
    EXPECT_EQ(r.source, InstanceSettingsRead::Source::Backup);
    EXPECT_EQ(r.unreadableLines, std::vector<std::string>{"line 2 of " + dir.file("ZorvikRurez.ini.bak")});
}

TEST_F(InstanceFile, MissingAndFailingFilesAndBackups)
{
    const std::string path = dir.file("ZorvikRurez.ini");
    IniSectionMap map;
    InstanceSettingsRead r = read(map);
    EXPECT_EQ(r.source, InstanceSettingsRead::Source::Nothing);
    EXPECT_EQ(r.report, "") << "a first start has nothing to report";
    EXPECT_EQ(r.unusable, "") << "nor anything that could not be used";

    dir.write("ZorvikRurez.ini.bak", older);
    r = read(map);
    EXPECT_EQ(r.source, InstanceSettingsRead::Source::Backup);
    EXPECT_EQ(r.report, "The settings file " + path + " is missing. The settings were loaded from the backup " + path
                            + ".bak.");
    EXPECT_EQ(r.unusable, "");

    // Damaged file and damaged backup: both stay, the defaults are used.
    dir.write("ZorvikRurez.ini", "junk");
    dir.write("ZorvikRurez.ini.bak", "[Preset info]\r\nNam");
    IniSectionMap none;
    r = read(none);
    EXPECT_EQ(r.source, InstanceSettingsRead::Source::Nothing);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(dir.read("ZorvikRurez.ini.damaged"), "junk");
    EXPECT_EQ(dir.read("ZorvikRurez.ini.bak"), "[Preset info]\r\nNam");
    EXPECT_NE(r.report.find("is damaged too (line 2 is neither a section nor a setting), so the settings start from "
                            "their defaults."),
              std::string::npos)
        << r.report;
    EXPECT_EQ(r.unusable, "The settings file " + path + " was set aside as " + path + ".damaged");

    // An earlier damaged copy is never replaced.
    dir.write("ZorvikRurez.ini", "more junk");
    read(none);
    EXPECT_EQ(dir.read("ZorvikRurez.ini.damaged"), "junk");
    EXPECT_EQ(dir.read("ZorvikRurez.ini.damaged.2"), "more junk");
}

TEST_F(InstanceFile, FileThatCannotBeReadTurnsSavingOff)
{
    // A folder in the file's place cannot be read; what it holds must not be rotated away.
    std::filesystem::create_directory(dir.file("ZorvikRurez.ini"));
    dir.write("ZorvikRurez.ini.bak", older);
    IniSectionMap map;
    const InstanceSettingsRead r = read(map);
    EXPECT_FALSE(r.saveAllowed);
    EXPECT_EQ(r.source, InstanceSettingsRead::Source::Backup);
    EXPECT_NE(r.report.find("could not be read (it is a folder); settings will not be saved"), std::string::npos)
        << r.report;
}

// What stands in the file's place is named, for the operator to move it; the rest of the message
// stays as it was. The same for the backup.
TEST_F(InstanceFile, AFileThatCannotBeReadIsToldWithTheReason)
{
    const std::string path = dir.file("ZorvikRurez.ini");
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string reason;
    } cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "it is a folder"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is a named pipe"},
        {"a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); }, "it is a device"},
        {"a link loop",
         [](const std::string& p) {
             std::filesystem::create_symlink(p + ".loop", p);
             std::filesystem::create_symlink(p, p + ".loop");
         },
         "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : {path, path + ".bak", path + ".loop", path + ".bak.loop"})
            std::filesystem::remove(name);
        c.make(path);
        c.make(path + ".bak");
        IniSectionMap map;
        const InstanceSettingsRead r = read(map);
        EXPECT_FALSE(r.saveAllowed);
        EXPECT_EQ(r.source, InstanceSettingsRead::Source::Nothing);
        EXPECT_EQ(r.report, "The settings file " + path + " could not be read (" + c.reason
                                + "); settings will not be saved until it can. The backup " + path
                                + ".bak could not be read (" + c.reason + "), so the settings start from their defaults.");
        EXPECT_EQ(r.unusable, "The settings file " + path + " could not be read (" + c.reason + ")");
    }
}

// A settings file saved by an editor that starts it with the UTF-8 byte-order mark reads as the
// same file without it, whether read as the instance's file or as a preset.
TEST_F(InstanceFile, ByteOrderMarkIsDroppedNotTakenForDamage)
{
    const std::string mark = "\xEF\xBB\xBF";
    dir.write("ZorvikRurez.ini", mark + good);
    IniSectionMap map;
    const InstanceSettingsRead r = read(map);
    EXPECT_EQ(r.source, InstanceSettingsRead::Source::File);
    EXPECT_EQ(r.report, "");
    EXPECT_FALSE(dir.exists("ZorvikRurez.ini.damaged"));
    EXPECT_EQ(map.value("Preset info", "Name", ""), "Saved");
    EXPECT_EQ(map.value("Common", "Pre amplifier", ""), "42");

    dir.write("marked.kps", mark + "[S]\r\nk=1\r\n");
    IniSectionMap preset;
    ASSERT_TRUE(readIniFile(false, dir.file("marked.kps"), preset, nullptr));
    EXPECT_EQ(flatten(preset), "[S]k=1;");
    // Only a mark at the very start is one.
    dir.write("inside.kps", "[S]\r\nk=" + mark + "1\r\n");
    IniSectionMap inside;
    ASSERT_TRUE(readIniFile(false, dir.file("inside.kps"), inside, nullptr));
    EXPECT_EQ(inside.value("S", "k", ""), mark + "1");
}
