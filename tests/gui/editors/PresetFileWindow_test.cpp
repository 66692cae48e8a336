// Preset files through the window's file dialogs, in the real program under a virtual X server,
// as an operator tries them: the current settings and a user preset are exported to files typed
// in the save dialog, once into a folder that cannot be written; the files are imported back
// through the open dialog, and so are a text file, a binary file and an empty file named as
// settings files. Each action says what became of its file, on the window's message line and
// once in the program's output: where an export went, which file could not be written and why,
// and why a file is no preset; a file imported twice is two presets. Each dialog is cancelled
// once first, which writes nothing. A picture of the save dialog is kept under the build folder
// (gui-test/).

#include "tests/gui/editors/PresetWindowFixture.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace windowtest;
namespace fs = std::filesystem;

class PresetFileWindowTest : public PresetWindowFixture {
protected:
    const char* homePrefix() const override { return "zr_presetfile_"; }

    void TearDown() override
    {
        if (lockedMounted_)
            ::umount2(locked().c_str(), MNT_DETACH);
        PresetWindowFixture::TearDown();
    }

    // A folder the program cannot write into: a read-only file system of the test's own (seen
    // only by this process and the programs it starts) where the test runs as root, whom no
    // folder mode stops; a folder without write permission otherwise. False where neither can be
    // had.
    bool makeLockedFolder()
    {
        fs::create_directories(locked());
        if (::geteuid() != 0)
            return ::chmod(locked().c_str(), 0555) == 0;
        lockedMounted_ = ::unshare(CLONE_NEWNS) == 0
                      && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                      && ::mount("tmpfs", locked().c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
        return lockedMounted_;
    }
    fs::path locked() const { return home_ / "locked"; }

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

    // Clicks the widget that opens a file dialog, types the path into it and takes it.
    void chooseFile(Window window, const std::string& opener, const fs::path& path)
    {
        ASSERT_TRUE(clickWidget(window, opener)) << widgetMap();
        ASSERT_TRUE(shown("file-dialog:name", 30000)) << "no file dialog from " << opener << "\n" << widgetMap();
        typePath(path.string());
        pressKey(XK_Return);
        ASSERT_TRUE(gone("file-dialog:name", 30000)) << "the dialog did not take " << path;
    }

    // Whether the window's message line shows the text (as the map writes it, '_' for a blank)
    // within the time a loaded machine takes.
    bool onMessageLine(std::string text)
    {
        std::replace(text.begin(), text.end(), ' ', '_');
        for (int i = 0; i < 300 && messageLine() != text; ++i)
            sleepMs(100);
        return messageLine() == text;
    }

    // Waits until the program has said the text the given number of times (standard error and
    // the window's message: twice; the window's message alone: once).
    bool said(Child& program, const std::string& text, size_t times)
    {
        // Reading the output for a text that never comes waits the given time.
        for (int i = 0; i < 300 && occurrences(program.output(), text) < times; ++i)
            program.waitForOutput(std::string(1, '\0'), 100);
        return occurrences(program.output(), text) == times;
    }

    // The preset files in the presets folder.
    size_t presetFiles()
    {
        size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(presetsFolder(), ec))
            n += e.path().extension() == ".kps";
        return n;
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
    static std::string fileText(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool lockedMounted_ = false;
};

} // namespace

TEST_F(PresetFileWindowTest, ExportsAndImportsSayWhatBecameOfTheirFiles)
{
    writeMorningShow();
    const bool lockedFolder = makeLockedFolder();
    std::unique_ptr<Child> program;
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(startInWindow(program, window));

    // "Export current settings to file" on the presets page: the settings go where the save
    // dialog said, and the window says so.
    constexpr const char* kExportCurrent = "14482";
    constexpr const char* kImport = "14480";
    ASSERT_TRUE(clickWidget(window, "page:" + std::to_string(kButtonsPage))) << widgetMap();
    const fs::path current = home_ / "studio_b.rurez";
    ASSERT_NO_FATAL_FAILURE(chooseFile(window, kExportCurrent, home_ / "studio_b"));
    EXPECT_TRUE(said(*program, "The current settings were exported to " + current.string() + ".", 1))
        << program->output();
    const std::string currentText = fileText(current);
    EXPECT_NE(currentText.find("[Preset info]\r\n"), std::string::npos) << currentText.substr(0, 500);
    EXPECT_NE(currentText.find("Software version=10.10\r\n"), std::string::npos) << currentText.substr(0, 500);

    // Into a folder that cannot be written: the window and standard error name the file and the
    // reason.
    if (lockedFolder) {
        ASSERT_NO_FATAL_FAILURE(chooseFile(window, kExportCurrent, locked() / "studio_b"));
        const std::string failure = "The current settings could not be exported to "
                                  + (locked() / "studio_b.rurez").string() + ": Read-only file system.";
        EXPECT_TRUE(said(*program, failure, 1)) << program->output();
        EXPECT_TRUE(onMessageLine(failure)) << "the window does not say it: " << messageLine();
        EXPECT_TRUE(said(*program, "Did not export current settings\n", 1)) << program->output();
    } else {
        std::printf("No folder could be made unwritable here: the failed export was not tried.\n");
    }

    // The exported settings come back as a preset that the list shows under the file's name
    // (they hold no name: no preset was loaded); a second import is a second preset.
    ASSERT_NO_FATAL_FAILURE(chooseFile(window, kImport, current));
    EXPECT_TRUE(shown("preset-dialog:load", 30000)) << "the imported preset is not shown in its dialog\n" << widgetMap();
    EXPECT_EQ(presetFilesNamed("studio_b").size(), 1u) << program->output();
    // The dialog stands on the presets popup, which came into view with it: the first Escape
    // closes the dialog, the second the popup, over the page's import button.
    EXPECT_TRUE(shown("presets:import", 30000)) << "the presets popup is not beneath the dialog\n" << widgetMap();
    pressKey(XK_Escape);
    ASSERT_TRUE(gone("preset-dialog:load", 30000));
    pressKey(XK_Escape);
    ASSERT_TRUE(gone("presets:import", 30000));
    ASSERT_NO_FATAL_FAILURE(chooseFile(window, kImport, current));
    EXPECT_TRUE(shown("preset-dialog:load", 30000)) << "the second import is not shown in its dialog\n" << widgetMap();
    EXPECT_EQ(presetFilesNamed("studio_b").size(), 2u) << program->output();
    EXPECT_EQ(presetFiles(), 3u);
    pressKey(XK_Escape);
    ASSERT_TRUE(gone("preset-dialog:load", 30000));
    pressKey(XK_Escape);
    ASSERT_TRUE(gone("presets:import", 30000));

    // Files that are no settings files: each is refused with its reason, and nothing is copied.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } junk[] = {
        {"notes.rurez", "Things to do\nCall the transmitter site\n", "it has none of the sections the program reads"},
        {"binary.rurez", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "it holds NUL bytes"},
        {"empty.rurez", "", "it is empty"},
    };
    for (const auto& file : junk) {
        std::ofstream(home_ / file.name, std::ios::binary) << file.bytes;
        ASSERT_NO_FATAL_FAILURE(chooseFile(window, kImport, home_ / file.name));
        const std::string refusal = "The file " + (home_ / file.name).string() + " is not a settings or preset file ("
                                  + file.reason + "); no preset was imported.";
        EXPECT_TRUE(said(*program, refusal, 1)) << program->output();
        EXPECT_TRUE(onMessageLine(refusal)) << "the window does not say it: " << messageLine();
    }
    EXPECT_EQ(presetFiles(), 3u) << "a file that is no preset was copied";

    // The imported preset is in the list under its file's name.
    ASSERT_NO_FATAL_FAILURE(openPresetsPopup(window));
    EXPECT_TRUE(shown("preset:studio_b", 30000)) << "the imported preset is not listed\n" << widgetMap();

    // "Export preset to file" from the preset's dialog: the save dialog, cancelled first.
    ASSERT_TRUE(clickWidget(window, "preset:Morning_Show")) << widgetMap();
    ASSERT_TRUE(shown("preset-dialog:export", 30000)) << "the preset dialog did not open\n" << widgetMap();
    const size_t filesBefore = exportedFiles();
    ASSERT_TRUE(clickWidget(window, "preset-dialog:export"));
    ASSERT_TRUE(shown("file-dialog:name", 30000)) << "the save dialog did not open\n" << widgetMap() << program->output();
    keepPicture(window, "file-dialog.png");
    ASSERT_TRUE(clickWidget(window, "file-dialog:cancel"));
    ASSERT_TRUE(gone("file-dialog:name", 30000)) << "the cancel did not close the dialog";
    EXPECT_EQ(exportedFiles(), filesBefore) << "a cancelled export wrote a file";

    // Then the file's path typed (the name entry takes typing at once): the default extension
    // is added.
    const fs::path exported = home_ / "exported.rurez";
    ASSERT_NO_FATAL_FAILURE(chooseFile(window, "preset-dialog:export", home_ / "exported"));
    EXPECT_TRUE(said(*program, "The preset was exported to " + exported.string() + ".", 1)) << program->output();
    EXPECT_NE(fileText(exported).find("Name=Morning Show\r\n"), std::string::npos) << fileText(exported).substr(0, 500);
    if (lockedFolder) {
        ASSERT_NO_FATAL_FAILURE(chooseFile(window, "preset-dialog:export", locked() / "exported"));
        const std::string failure =
            "The preset could not be exported to " + (locked() / "exported.rurez").string() + ": Read-only file system.";
        EXPECT_TRUE(said(*program, failure, 1)) << program->output();
        EXPECT_TRUE(onMessageLine(failure)) << "the window does not say it: " << messageLine();
        EXPECT_TRUE(said(*program, "Did not export preset\n", 1)) << program->output();
    }

    // The exported preset comes back as a second "Morning Show".
    pressKey(XK_Escape);
    ASSERT_TRUE(gone("preset-dialog:export", 30000)) << "Escape did not close the preset dialog";
    ASSERT_TRUE(shown("presets:import", 30000)) << "the presets popup is not in view\n" << widgetMap();
    ASSERT_TRUE(clickWidget(window, "presets:import"));
    ASSERT_TRUE(shown("file-dialog:name", 30000)) << "the open dialog did not open\n" << widgetMap();
    pressKey(XK_Escape);
    pressKey(XK_Escape);
    ASSERT_TRUE(gone("file-dialog:name", 30000)) << "Escape did not close the dialog";
    ASSERT_NO_FATAL_FAILURE(chooseFile(window, "presets:import", exported));
    EXPECT_TRUE(shown("preset-dialog:load", 30000)) << "the import is not shown in its dialog\n" << widgetMap();
    EXPECT_EQ(presetFilesNamed("Morning Show").size(), 2u) << program->output();
    EXPECT_EQ(presetFiles(), 4u);

    // The preset dialog closes first: it stands above the close question.
    pressKey(XK_Escape);
    ASSERT_TRUE(gone("preset-dialog:load", 30000));
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    ASSERT_TRUE(closeWithAnswer(window, 3)) << "the close question did not show";
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
