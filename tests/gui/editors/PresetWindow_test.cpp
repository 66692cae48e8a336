// Presets in the real program's window under a virtual X server: the presets control (on the
// "BUTTONS" page in this edition) opens the presets popup; "Save current settings as preset..."
// opens the preset dialog, where a name is typed and the Rurez group (a sub-group of the
// processing settings) is left out of the include list. The preset file holds the processing
// settings but nothing of the Rurez group. The saved preset is found by search in the browser,
// opened from its row and loaded; a value changed in its file meanwhile reaches the settings,
// as the settings file written when the program closes shows. Pictures of the popup and the
// dialog are kept under the build folder (gui-test/).

#include "tests/gui/editors/PresetWindowFixture.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace windowtest;
namespace fs = std::filesystem;

constexpr int kProcessingGroup = 10707;
constexpr int kRurezGroup = 13218;

class PresetWindowTest : public PresetWindowFixture {
protected:
    const char* homePrefix() const override { return "zr_presets_"; }

    // The first preset file whose text names the preset.
    std::string presetFileNamed(const std::string& name)
    {
        const std::vector<fs::path> found = presetFilesNamed(name);
        return found.empty() ? std::string() : found.front().string();
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

} // namespace

TEST_F(PresetWindowTest, PresetSavedWithAGroupLeftOutIsFoundBySearchAndLoaded)
{
    // A preset of the user's from before, which the search is to leave out.
    writeMorningShow();
    std::unique_ptr<Child> program;
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(startInWindow(program, window));

    // The presets popup, then the dialog for the current settings.
    ASSERT_NO_FATAL_FAILURE(openPresetsPopup(window));
    ASSERT_TRUE(shown("presets:search", 30000)) << "the presets popup did not open\n" << widgetMap();
    keepPicture(window, "presets-popup.png");
    ASSERT_TRUE(clickWidget(window, "presets:save")) << widgetMap();
    ASSERT_TRUE(shown("preset-dialog:name", 30000)) << "the preset dialog did not open\n" << widgetMap();

    // A name, and the Rurez group left out: its row stands under the processing group's.
    ASSERT_TRUE(clickWidget(window, "preset-dialog:name"));
    type("evening drive");
    key(XK_Return);
    ASSERT_TRUE(clickWidget(window, "preset-include-row:" + std::to_string(kProcessingGroup))) << widgetMap();
    ASSERT_TRUE(clickWidget(window, "preset-include:" + std::to_string(kRurezGroup))) << widgetMap();
    keepPicture(window, "preset-dialog.png");
    ASSERT_TRUE(clickWidget(window, "preset-dialog:save")) << widgetMap();
    ASSERT_TRUE(gone("preset-dialog:name", 30000)) << "the save did not close the dialog";

    // The preset file: named, with the processing settings but without the Rurez group's.
    std::string saved;
    const auto savedBy = Clock::now() + std::chrono::seconds(30);
    while ((saved = presetFileNamed("evening drive")).empty() && Clock::now() < savedBy)
        sleepMs(100);
    ASSERT_FALSE(saved.empty()) << "no preset file was written\n" << program->output();
    std::string text = read(saved);
    EXPECT_NE(text.find("Contains Rurez settings=0\r\n"), std::string::npos) << text.substr(0, 2000);
    EXPECT_EQ(text.find("[Rurez]"), std::string::npos) << "a setting of the left-out group was saved";
    EXPECT_NE(text.find("Contains Configuration settings=0\r\n"), std::string::npos) << "configuration is not preselected";
    const size_t preAmp = text.find("Pre amplifier=1\r\n");
    ASSERT_NE(preAmp, std::string::npos) << "the processing group's own settings are in\n" << text;
    // A value of the file changed behind the program's back: the load will take it.
    text.replace(preAmp, 17, "Pre amplifier=2\r\n");
    {
        // Written aside and renamed over it, so the program never reads the file half written.
        const std::string aside = saved + ".edit";
        std::ofstream(aside, std::ios::binary | std::ios::trunc) << text;
        std::filesystem::rename(aside, saved);
    }

    // Found by search; the other preset is not.
    ASSERT_TRUE(shown("presets:search", 30000)) << "the presets popup is not in view\n" << widgetMap();
    ASSERT_TRUE(shown("preset:Morning_Show", 30000)) << "the other preset has no row\n" << widgetMap();
    keepPicture(window, "presets-rows.png");
    ASSERT_TRUE(clickWidget(window, "presets:search"));
    type("even");
    ASSERT_TRUE(shown("preset:evening_drive", 30000)) << widgetMap();
    EXPECT_TRUE(gone("preset:Morning_Show", 30000)) << "the search did not narrow the list\n" << widgetMap();
    type("xyz");
    EXPECT_TRUE(shown("presets:no-results", 30000)) << widgetMap();
    for (int i = 0; i < 3; ++i)
        key(XK_BackSpace);
    ASSERT_TRUE(shown("preset:evening_drive", 30000)) << widgetMap();

    // Opened from its row and loaded.
    ASSERT_TRUE(clickWidget(window, "preset:evening_drive"));
    ASSERT_TRUE(shown("preset-dialog:load", 30000)) << "the row did not open the dialog\n" << widgetMap();
    ASSERT_TRUE(clickWidget(window, "preset-dialog:load"));
    ASSERT_TRUE(gone("preset-dialog:load", 30000)) << "the load did not close the dialog";

    // Closing asks first; "Close" ends the program and the settings are saved.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    ASSERT_TRUE(closeWithAnswer(window, 3)) << "the close question did not show";
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
    EXPECT_EQ(settingsValue("Common", "Pre amplifier"), "2") << "the load did not reach the settings";
    EXPECT_EQ(read(saved), text) << "loading changed the preset file";
}

// Saving under the name of a preset that exists (in another letter case) saves at once: the new
// preset gets a file of its own and the old one stays as it was, still offered.
TEST_F(PresetWindowTest, SavingUnderAnExistingNameKeepsTheOldPreset)
{
    writeMorningShow();
    const fs::path before = presetsFolder() / "Anna_-_Morning_Show.kps";
    const std::string original = read(before.string());
    std::unique_ptr<Child> program;
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(startInWindow(program, window));
    ASSERT_NO_FATAL_FAILURE(openPresetsPopup(window));
    ASSERT_TRUE(clickWidget(window, "presets:save")) << widgetMap();
    ASSERT_TRUE(shown("preset-dialog:name", 30000)) << "the preset dialog did not open\n" << widgetMap();
    ASSERT_TRUE(clickWidget(window, "preset-dialog:name"));
    type("morning show");
    key(XK_Return);

    ASSERT_TRUE(clickWidget(window, "preset-dialog:save")) << widgetMap();
    ASSERT_TRUE(gone("preset-dialog:name", 30000)) << "the save did not close the dialog\n" << widgetMap();
    std::vector<fs::path> saved;
    const auto savedBy = Clock::now() + std::chrono::seconds(30);
    while ((saved = presetFilesNamed("morning show")).empty() && Clock::now() < savedBy)
        sleepMs(100);
    ASSERT_EQ(saved.size(), 1u) << "the new preset was not saved";
    EXPECT_NE(read(saved.front().string()).find("[Rurez]"), std::string::npos) << "it holds the current settings";
    EXPECT_NE(saved.front(), before);
    EXPECT_EQ(read(before.string()), original) << "the save touched the old preset";

    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    ASSERT_TRUE(closeWithAnswer(window, 3)) << "the close question did not show";
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
