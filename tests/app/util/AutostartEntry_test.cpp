#include "app/util/AutostartEntry.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

TEST(AutostartEntry, CommandText_QuotesThePathAndFormatsTheDelayWithOneDecimal)
{
    struct Case {
        double delay;
        const char* text;
    };
    const Case cases[] = {
        {5.0, "\"/usr/bin/zorvikrurez\" -DELAY5.0"},
        {0.0, "\"/usr/bin/zorvikrurez\" -DELAY0.0"},
        {2.25, "\"/usr/bin/zorvikrurez\" -DELAY2.2"}, // exactly halfway: to even, like printf
        {30.0, "\"/usr/bin/zorvikrurez\" -DELAY30.0"},
        {-4.0, "\"/usr/bin/zorvikrurez\" -DELAY0.0"},
        {std::nan(""), "\"/usr/bin/zorvikrurez\" -DELAY0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutostartEntry::commandText("/usr/bin/zorvikrurez", c.delay), c.text) << c.delay;
}

TEST(AutostartEntry, EntryText_HoldsTheCommandAsExecLine)
{
    std::string text = AutostartEntry::entryText("/usr/bin/zorvikrurez", 5.0);
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"/usr/bin/zorvikrurez\" -DELAY5.0\n"), std::string::npos);
}

TEST(AutostartEntry, ProgramPathsWithSpecialCharacters_SurviveTheRoundTrip)
{
    const char* paths[] = {
        "/usr/bin/zorvikrurez",
        "/opt/Zorvik Rurez/bin/zorvikrurez",
        "/opt/a\"b/zr",
        "/opt/$HOME/`x`/zr",
        "/opt/back\\slash/zr",
        "/opt/100%/zr",
        "/opt/caf\xc3\xa9/zr",
    };
    for (const char* path : paths) {
        std::string text = AutostartEntry::entryText(path, 7.5);
        ASSERT_FALSE(text.empty()) << path;
        std::string readPath;
        double delay = -1.0;
        ASSERT_TRUE(AutostartEntry::parseEntry(text, readPath, delay)) << text;
        EXPECT_EQ(readPath, path);
        EXPECT_DOUBLE_EQ(delay, 7.5);
    }
    // A path with a line break cannot be written into an entry.
    EXPECT_EQ(AutostartEntry::entryText("/opt/a\nb/zr", 1.0), "");
    EXPECT_EQ(AutostartEntry::entryText("", 1.0), "");
}

TEST(AutostartEntry, ParseEntry_RefusesTextsItDidNotWrite)
{
    const char* texts[] = {
        "",
        "[Desktop Entry]\nType=Application\n",
        "[Desktop Entry]\nExec=/usr/bin/zorvikrurez -DELAY5.0\n",
        "[Desktop Entry]\nExec=\"/usr/bin/zorvikrurez\"\n",
        "[Desktop Entry]\nExec=\"/usr/bin/zorvikrurez\" -DELAY5.0x\n",
        "[Desktop Entry]\nExec=\"/usr/bin/zorvikrurez -DELAY5.0\n",
        "[Other Group]\nExec=\"/usr/bin/zorvikrurez\" -DELAY5.0\n",
    };
    for (const char* text : texts) {
        std::string path;
        double delay = 0.0;
        EXPECT_FALSE(AutostartEntry::parseEntry(text, path, delay)) << text;
    }
}

TEST(AutostartEntry, WriteReadRemove_InTheAutostartFolder)
{
    TempFolder folder;
    AutostartEntry entry(folder / "autostart");
    EXPECT_EQ(AutostartEntry::fileNameFor("ZorvikRurez"), "zorvikrurez.desktop");
    ASSERT_TRUE(entry.write("ZorvikRurez", "/usr/bin/zorvikrurez", 12.0));
    EXPECT_TRUE(std::filesystem::exists(folder / "autostart/zorvikrurez.desktop"));

    std::string path;
    double delay = 0.0;
    ASSERT_TRUE(entry.read("ZorvikRurez", path, delay));
    EXPECT_EQ(path, "/usr/bin/zorvikrurez");
    EXPECT_DOUBLE_EQ(delay, 12.0);

    // Another data name keeps an entry of its own.
    EXPECT_FALSE(entry.read("Studio2", path, delay));

    EXPECT_TRUE(entry.remove("ZorvikRurez"));
    EXPECT_FALSE(std::filesystem::exists(folder / "autostart/zorvikrurez.desktop"));
    EXPECT_FALSE(entry.read("ZorvikRurez", path, delay));
    EXPECT_TRUE(entry.remove("ZorvikRurez")) << "nothing left to remove is fine";
}

TEST(AutostartEntry, Write_NeedsDataNameAndProgramPath)
{
    TempFolder folder;
    AutostartEntry entry(folder.path());
    EXPECT_FALSE(entry.write("", "/usr/bin/zorvikrurez", 1.0));
    EXPECT_FALSE(entry.write("ZorvikRurez", "", 1.0));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

} // namespace
