#pragma once

// The real program's window under a virtual X server, for the preset tests: the user presets'
// folder with a preset of the user's from before, the program started in its window, and the
// presets popup opened from its control.

#include "tests/gui/host/PngFile.h"
#include "tests/gui/host/WindowDriver.h"

#include <X11/extensions/XTest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace windowtest {

class PresetWindowFixture : public WindowTestBase {
protected:
    static constexpr int kPresetsControl = 11060;
    // The page that holds the presets control in this edition (its top bar has none).
    static constexpr int kButtonsPage = 10361;

    fs::path presetsFolder() const { return home_ / ".config" / "zorvikrurez" / "ZorvikRurez.presets"; }

    // "Morning Show" by Anna, holding the processing settings.
    void writeMorningShow()
    {
        fs::create_directories(presetsFolder());
        std::ofstream(presetsFolder() / "Anna_-_Morning_Show.kps", std::ios::binary)
            << "[Preset info]\r\nName=Morning Show\r\nAuthor=Anna\r\nDate=1714566605\r\n"
               "Contains Processing settings=1\r\n[Common]\r\nPre amplifier=1\r\n";
    }

    // One key pressed and let go.
    void key(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
        sleepMs(60);
    }
    // Types lower-case letters and blanks.
    void type(const std::string& text)
    {
        for (char c : text)
            key(c == ' ' ? XK_space : static_cast<KeySym>(c));
        sleepMs(200);
    }

    // Starts the program on the test's display and waits for its window, which gets the focus.
    void startInWindow(std::unique_ptr<Child>& program, Window& window)
    {
        ASSERT_NO_FATAL_FAILURE(openDisplay());
        program = startProgram(screen_->name());
        ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
        window = findWindow(kStartMs);
        ASSERT_NE(window, 0u) << program->output();
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    // The presets popup, from the presets control of its page.
    void openPresetsPopup(Window window)
    {
        ASSERT_TRUE(clickWidget(window, "page:" + std::to_string(kButtonsPage))) << widgetMap();
        ASSERT_TRUE(clickWidget(window, std::to_string(kPresetsControl))) << widgetMap();
    }

    void keepPicture(Window window, const std::string& name)
    {
        const fs::path artefacts = fs::path(ZR_BINARY_DIR) / "gui-test";
        fs::create_directories(artefacts);
        const Capture c = capture(window);
        writePng((artefacts / name).string(), c.pixels, c.width, c.height);
    }

    // The user preset files whose text names the preset.
    std::vector<fs::path> presetFilesNamed(const std::string& name)
    {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(presetsFolder(), ec)) {
            if (e.path().extension() != ".kps")
                continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find("Name=" + name + "\r\n") != std::string::npos)
                found.push_back(e.path());
        }
        return found;
    }
};

} // namespace windowtest
