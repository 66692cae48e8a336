#include "app/AutostartRegistration.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// The Exec line of the entry ("" when there is no entry).
std::string execLine(const fs::path& file)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Exec=", 0) == 0)
            return line;
    return {};
}

} // namespace

TEST(AutostartRegistration, TheEntryFollowsTheSwitchAndItsDelay)
{
    TempFolder folder;
    const fs::path file = fs::path(folder.path()) / "autostart" / "zorvikrurez.desktop";
    AutostartRegistration registration(AutostartEntry((fs::path(folder.path()) / "autostart").string()), "ZorvikRurez",
                                       "/opt/zr/zorvikrurez");
    const struct {
        bool on;
        float delay;
        const char* exec; // "" when there is no entry afterwards
    } steps[] = {
        {false, 0.0f, ""},   // off, as before the first commit: no entry is made
        {true, 0.0f, "Exec=\"/opt/zr/zorvikrurez\" -DELAY0.0"},
        {true, 7.5f, "Exec=\"/opt/zr/zorvikrurez\" -DELAY7.5"},
        {false, 7.5f, ""},
        {true, 30.0f, "Exec=\"/opt/zr/zorvikrurez\" -DELAY30.0"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.exec);
        registration.want(s.on, s.delay);
        EXPECT_EQ(registration.apply(), "");
        EXPECT_EQ(execLine(file), s.exec);
        EXPECT_EQ(fs::exists(file), s.exec[0] != '\0');
    }

    // A delay that the entry writes the same, or a commit that changes nothing, rewrites nothing:
    // an entry the user removed meanwhile stays removed until the settings change.
    fs::remove(file);
    registration.want(true, 30.02f);
    EXPECT_EQ(registration.apply(), "");
    EXPECT_FALSE(fs::exists(file));
    registration.want(true, 29.0f);
    EXPECT_EQ(registration.apply(), "");
    EXPECT_EQ(execLine(file), "Exec=\"/opt/zr/zorvikrurez\" -DELAY29.0");
}

// A start with the switch kept on finds its entry in place: an entry that already starts the
// program with the wanted delay keeps the lines the user added to it; one that starts it
// otherwise is written anew.
TEST(AutostartRegistration, AnEntryThatAlreadyStartsTheProgramAsWantedIsKept)
{
    TempFolder folder;
    const fs::path dir = fs::path(folder.path()) / "autostart";
    const fs::path file = dir / "zorvikrurez.desktop";
    ASSERT_TRUE(AutostartEntry(dir.string()).write("ZorvikRurez", "/opt/zr/zorvikrurez", 5.0));
    std::ofstream(file, std::ios::app) << "X-GNOME-Autostart-Delay=2\n";

    AutostartRegistration registration(AutostartEntry(dir.string()), "ZorvikRurez", "/opt/zr/zorvikrurez");
    registration.want(true, 5.0f);
    EXPECT_EQ(registration.apply(), "");
    std::ifstream kept(file);
    const std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("X-GNOME-Autostart-Delay=2\n"), std::string::npos) << text;

    registration.want(true, 6.0f);
    EXPECT_EQ(registration.apply(), "");
    EXPECT_EQ(execLine(file), "Exec=\"/opt/zr/zorvikrurez\" -DELAY6.0");
    std::ifstream rewritten(file);
    const std::string again((std::istreambuf_iterator<char>(rewritten)), std::istreambuf_iterator<char>());
    EXPECT_EQ(again.find("X-GNOME-Autostart-Delay"), std::string::npos) << again;
}

TEST(AutostartRegistration, WithoutANameOrProgramNothingIsRegisteredAndAFailureIsSaid)
{
    TempFolder folder;
    const fs::path autostart = fs::path(folder.path()) / "autostart";
    for (const auto& [name, program] : {std::pair {"", "/opt/zr/zorvikrurez"}, std::pair {"ZorvikRurez", ""}}) {
        AutostartRegistration registration(AutostartEntry(autostart.string()), name, program);
        registration.want(true, 5.0f);
        EXPECT_EQ(registration.apply(), "");
        EXPECT_FALSE(fs::exists(autostart)) << name << " " << program;
    }

    // A file where the folder should be: the entry cannot be written, and the switch says so.
    std::ofstream(autostart.string()) << "not a folder\n";
    AutostartRegistration blocked(AutostartEntry(autostart.string()), "ZorvikRurez", "/opt/zr/zorvikrurez");
    blocked.want(true, 5.0f);
    EXPECT_EQ(blocked.apply(), "The desktop autostart entry " + (autostart / "zorvikrurez.desktop").string()
                                   + " could not be written: the program does not start with the desktop session.");
    EXPECT_EQ(blocked.apply(), "") << "told once per change";
}

// The switch may have been changed in the settings file while the program was stopped: the
// first apply after the first commit brings the entry in line whatever was applied before.
// Switched off, the program's own entry goes (one that starts this program, its delay and its
// path's spelling aside); an entry of that name for another command is the user's and stays.
TEST(AutostartRegistration, TheFirstApplyBringsTheEntryOfAnEarlierRunInLine)
{
    TempFolder folder;
    const fs::path dir = fs::path(folder.path()) / "autostart";
    const fs::path file = dir / "zorvikrurez.desktop";
    const fs::path program = fs::path(folder.path()) / "zorvikrurez";
    std::ofstream(program.string()) << "the program\n";
    const fs::path linked = fs::path(folder.path()) / "zr-link";
    fs::create_symlink(program, linked);
    const std::string other = "[Desktop Entry]\nType=Application\nExec=\"/usr/bin/other\" -DELAY1.0\n";
    const std::string script = "[Desktop Entry]\nType=Application\nExec=sh -c \"sleep 9; zorvikrurez\"\n";
    const struct {
        const char* what;
        std::string entry;  // the entry an earlier run or the user left
        bool gone;          // removed by a start with the switch off
    } cases[] = {
        {"the program's own", AutostartEntry::entryText(program.string(), 5.0), true},
        {"the program's own through a link", AutostartEntry::entryText(linked.string(), 0.0), true},
        {"another program's", other, false},
        {"a command of the user's", script, false},
        // Written by hand: the path quoted or not, with or without words after it.
        {"the program's own, unquoted", "[Desktop Entry]\nExec=" + program.string() + "\n", true},
        {"the program's own, unquoted, with words", "[Desktop Entry]\nExec=" + linked.string() + " -DELAY2.5 RUN\n",
         true},
        {"the program's own, quoted, without a delay", "[Desktop Entry]\nExec=\"" + program.string() + "\"\n", true},
        {"another program's, unquoted", "[Desktop Entry]\nExec=/usr/bin/other " + program.string() + "\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(dir);
        writeWholeFile(file.string(), c.entry);
        AutostartRegistration registration(AutostartEntry(dir.string()), "ZorvikRurez", program.string());
        EXPECT_EQ(registration.apply(), "");
        EXPECT_TRUE(fs::exists(file)) << "nothing is done before the first commit";
        registration.want(false, 5.0f);
        EXPECT_EQ(registration.apply(), "");
        EXPECT_EQ(fs::exists(file), !c.gone);
        if (!c.gone) {
            EXPECT_EQ(readWholeFile(file.string()), c.entry);
        }
    }

    // Switched on, the entry starts the program, whoever's it was; off again, it goes.
    AutostartRegistration registration(AutostartEntry(dir.string()), "ZorvikRurez", program.string());
    registration.want(true, 2.0f);
    EXPECT_EQ(registration.apply(), "");
    EXPECT_EQ(execLine(file), "Exec=\"" + program.string() + "\" -DELAY2.0");
    registration.want(false, 2.0f);
    EXPECT_EQ(registration.apply(), "");
    EXPECT_FALSE(fs::exists(file));
}
