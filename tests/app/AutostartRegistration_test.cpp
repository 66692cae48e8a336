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
