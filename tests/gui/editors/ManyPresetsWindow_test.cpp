// A station with hundreds or thousands of presets, in the real program's window under a virtual
// X server: the presets popup still shows its buttons, its search entry and its rows (whose list
// is far taller than the window), the search finds one preset among them and the preset found
// loads into the settings.

#include "tests/gui/editors/PresetWindowFixture.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <fstream>

namespace {

using namespace windowtest;

class ManyPresetsWindow : public PresetWindowFixture {
protected:
    const char* homePrefix() const override { return "zr_many_presets_"; }

    // count presets "Station NNNNN", and "Harbour Lights" with a pre amplifier of its own.
    void writePresets(int count)
    {
        fs::create_directories(presetsFolder());
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Station %05d", i);
            std::ofstream(presetsFolder() / (std::string("Anna_-_") + name + ".kps"), std::ios::binary)
                << "[Preset info]\r\nName=" << name << "\r\nAuthor=Anna\r\nDate=" << 1714566605 + i
                << "\r\nContains Processing settings=1\r\n[Common]\r\nPre amplifier=1\r\n";
        }
        std::ofstream(presetsFolder() / "Anna_-_Harbour_Lights.kps", std::ios::binary)
            << "[Preset info]\r\nName=Harbour Lights\r\nAuthor=Anna\r\nDate=1714566000\r\n"
               "Contains Processing settings=1\r\n[Common]\r\nPre amplifier=2\r\n";
    }

    // The widget's rectangle as the map gives it; false when it is not there.
    bool rectOf(const std::string& key, MapEntry& e) { return findRect(key, e, 30000); }
};

} // namespace

TEST_F(ManyPresetsWindow, PopupShowsItsControlsAndLoadsThePresetFoundBySearch)
{
    for (const int count : {400, 20000}) {
        SCOPED_TRACE(std::to_string(count) + " presets");
        fs::remove_all(presetsFolder());
        writePresets(count);
        std::unique_ptr<Child> program;
        Window window = 0;
        ASSERT_NO_FATAL_FAILURE(startInWindow(program, window));
        ASSERT_NO_FATAL_FAILURE(openPresetsPopup(window));

        // The popup's controls have their places: the search entry is as wide as it is
        // anywhere, the save button one line high, and the first rows stand in the window.
        MapEntry search, save, first;
        ASSERT_TRUE(rectOf("presets:search", search)) << "the popup shows no search entry\n" << widgetMap();
        ASSERT_TRUE(rectOf("presets:save", save)) << widgetMap();
        const XWindowAttributes g = geometry(window);
        EXPECT_GE(search.width, 100);
        EXPECT_LT(save.height, 100) << "the save button takes the popup's height";
        EXPECT_LT(save.top + save.height, g.height);
        ASSERT_TRUE(rectOf("preset:Station_" + std::string(count == 400 ? "00399" : "19999"), first))
            << "the newest preset has no row\n" << widgetMap().substr(0, 4000);
        EXPECT_GT(first.top, search.top);
        EXPECT_LT(first.top, g.height) << "the first row is not in the window";
        keepPicture(window, "presets-popup-" + std::to_string(count) + ".png");

        // The search narrows thousands of rows to one, which opens and loads.
        ASSERT_TRUE(clickWidget(window, "presets:search"));
        type("harbour");
        ASSERT_TRUE(shown("preset:Harbour_Lights", 30000)) << widgetMap().substr(0, 4000);
        EXPECT_TRUE(gone("preset:Station_00000", 30000)) << "the search did not narrow the list";
        ASSERT_TRUE(clickWidget(window, "preset:Harbour_Lights"));
        ASSERT_TRUE(shown("preset-dialog:load", 30000)) << "the row did not open the dialog\n" << widgetMap();
        ASSERT_TRUE(clickWidget(window, "preset-dialog:load"));
        ASSERT_TRUE(gone("preset-dialog:load", 30000)) << "the load did not close the dialog";

        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        ASSERT_TRUE(closeWithAnswer(window, 3)) << "the close question did not show";
        EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
        EXPECT_EQ(settingsValue("Common", "Pre amplifier"), "2") << "the preset found did not load";
        program.reset();
        if (display_ != nullptr) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
        fs::remove(home_ / "widgets.map");
        fs::remove(home_ / ".config" / "zorvikrurez" / "ZorvikRurez.ini");
    }
}
