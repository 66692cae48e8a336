// Preset files through the window's file dialogs, in the real program under a virtual X server:
// a user preset is exported from the preset dialog to a file typed in the save dialog, and the
// file is imported back from the presets popup through the open dialog, which lists a new preset
// and opens it in the preset dialog. Each dialog is cancelled once first, which writes nothing.
// A picture of the save dialog is kept under the build folder (gui-test/).

#include "tests/gui/editors/PresetWindowFixture.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace windowtest;
namespace fs = std::filesystem;

class PresetFileWindowTest : public PresetWindowFixture {
protected:
    const char* homePrefix() const override { return "zr_presetfile_"; }

    // Types a path: lower-case letters, digits, "/", ".", "-" and "_".
    void typePath(const std::string& text)
    {
        for (char c : text) {
            if (c == '/')
                pressKey(XK_slash);
            else if (c == '.')
                pressKey(XK_period);
            else if (c == '-')
                pressKey(XK_minus);
            else if (c == '_')
                pressKey(XK_underscore, true);
            else
                pressKey(static_cast<KeySym>(c));
        }
        sleepMs(200);
    }
    // The settings files in the home folder.
    size_t exportedFiles()
    {
        size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(home_, ec))
            n += e.path().extension() == ".rurez";
        return n;
    }
};

} // namespace

TEST_F(PresetFileWindowTest, PresetExportedToAFileIsImportedBackAsANewPreset)
{
    writeMorningShow();
    std::unique_ptr<Child> program;
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(startInWindow(program, window));

    // The preset's dialog, from its row in the presets popup.
    ASSERT_NO_FATAL_FAILURE(openPresetsPopup(window));
    ASSERT_TRUE(clickWidget(window, "preset:Morning_Show")) << widgetMap();
    ASSERT_TRUE(shown("preset-dialog:export", 30000)) << "the preset dialog did not open\n" << widgetMap();

    // "Export preset to file": the save dialog, cancelled first.
    ASSERT_TRUE(clickWidget(window, "preset-dialog:export"));
    ASSERT_TRUE(shown("file-dialog:name", 30000)) << "the save dialog did not open\n" << widgetMap() << program->output();
    keepPicture(window, "file-dialog.png");
    ASSERT_TRUE(clickWidget(window, "file-dialog:cancel"));
    ASSERT_TRUE(gone("file-dialog:name", 30000)) << "the cancel did not close the dialog";
    EXPECT_EQ(exportedFiles(), 0u) << "a cancelled export wrote a file";

    // Then the file's path typed (the name entry takes typing at once): the default extension
    // is added.
    ASSERT_TRUE(clickWidget(window, "preset-dialog:export"));
    ASSERT_TRUE(shown("file-dialog:name", 30000)) << widgetMap();
    typePath((home_ / "exported").string());
    pressKey(XK_Return);
    ASSERT_TRUE(gone("file-dialog:name", 30000)) << "the save did not close the dialog";
    const fs::path exported = home_ / "exported.rurez";
    const auto writtenBy = Clock::now() + std::chrono::seconds(30);
    while (!fs::exists(exported) && Clock::now() < writtenBy)
        sleepMs(100);
    ASSERT_TRUE(fs::exists(exported)) << "the preset was not exported\n" << program->output();
    std::ifstream exportedIn(exported, std::ios::binary);
    std::stringstream exportedText;
    exportedText << exportedIn.rdbuf();
    EXPECT_NE(exportedText.str().find("Name=Morning Show\r\n"), std::string::npos) << exportedText.str().substr(0, 500);

    // "Import preset from file" in the presets popup: the open dialog, cancelled first (Escape
    // leaves the name entry, a second one closes the dialog).
    pressKey(XK_Escape);
    ASSERT_TRUE(gone("preset-dialog:export", 30000)) << "Escape did not close the preset dialog";
    ASSERT_TRUE(shown("presets:import", 30000)) << "the presets popup is not in view\n" << widgetMap();
    ASSERT_TRUE(clickWidget(window, "presets:import"));
    ASSERT_TRUE(shown("file-dialog:name", 30000)) << "the open dialog did not open\n" << widgetMap();
    pressKey(XK_Escape);
    pressKey(XK_Escape);
    ASSERT_TRUE(gone("file-dialog:name", 30000)) << "Escape did not close the dialog";
    EXPECT_EQ(presetFilesNamed("Morning Show").size(), 1u) << "a cancelled import added a preset";

    // Then the exported file: a second preset of that name, shown in the preset dialog.
    ASSERT_TRUE(shown("presets:import", 30000)) << widgetMap();
    ASSERT_TRUE(clickWidget(window, "presets:import"));
    ASSERT_TRUE(shown("file-dialog:name", 30000)) << widgetMap();
    typePath(exported.string());
    pressKey(XK_Return);
    ASSERT_TRUE(gone("file-dialog:name", 30000)) << "the open did not close the dialog";
    const auto importedBy = Clock::now() + std::chrono::seconds(30);
    while (presetFilesNamed("Morning Show").size() < 2 && Clock::now() < importedBy)
        sleepMs(100);
    EXPECT_EQ(presetFilesNamed("Morning Show").size(), 2u) << "the import did not add a preset\n" << program->output();
    EXPECT_TRUE(shown("preset-dialog:load", 30000)) << "the imported preset is not shown in its dialog\n" << widgetMap();
    EXPECT_EQ(program->output().find("Did not"), std::string::npos) << program->output();

    // The preset dialog closes first: it stands above the close question.
    pressKey(XK_Escape);
    ASSERT_TRUE(gone("preset-dialog:load", 30000));
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    ASSERT_TRUE(closeWithAnswer(window, 3)) << "the close question did not show";
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
