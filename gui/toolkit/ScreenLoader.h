#pragma once

#include "gui/toolkit/ScreenOptions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ColourTheme;
class ItemHost;
class PageHost;
class RegionSet;
class Screen;
class SettingsItem;
class WidgetMakers;

// Builds the window's screen: from "layout.json" in the folders the caller names (for the program
// the current directory, where it was started), else from the description built into the
// program for the edition ("Rurez.json" for this edition). A "layout.json" that cannot be parsed,
// lacks a key, holds a value of the wrong type or makes the build fail is reported ("Error
// parsing structure file:" with the key and its path, or "Type error in structure file" followed
// by the JSON library's message, which names the value's place) on standard error and in the
// screen's notice, and the built-in description is used instead, where a reader's error left
// uncaught would end the program. A text that does not parse is still read as far as it parsed,
// so that the reader's faults in it are said too, and is never installed. So is an entry of that name that is no
// file to read (a folder, a pipe, a device, a link to nothing). Then it asks for the start page (the page
// stored in PARAM_DISPLAY_DI_0, or the account page when that one cannot be shown); when none can
// be shown the home page, which the build put in view, stays. GUI thread only.
class ScreenLoader {
public:
    // This program's edition.
    static constexpr int32_t kEdition = 3;
    static constexpr const char* kUserFileName = "layout.json";

    struct Setup {
        RegionSet* regions = nullptr;
        ColourTheme* theme = nullptr;
        // The model: the settings tree and the notice lists the screen builds from.
        ItemHost* model = nullptr;
        // The widget classes by kind (null: the program's table).
        const WidgetMakers* makers = nullptr;
        // Folders looked in for "layout.json", in order; the empty name is the current directory,
        // the one place the program looks. None: the built-in description.
        std::vector<std::string> folders;
        // Asked while the pages are built: true (the program is to stop) ends the build, and load
        // returns no screen. Null: never.
        std::function<bool()> stopRequested;
        // Makes the popup dialogs of the popup items on the screen's popup frame, once the
        // screen's widgets are built. Null: none are made.
        std::function<void(PageHost* host)> createPopups;
    };

    explicit ScreenLoader(Setup setup);

    // The screen; null only when the stop check ended the build.
    std::unique_ptr<Screen> load(int32_t edition = kEdition);
    // What went wrong, as reported (empty when nothing did).
    const std::string& problem() const { return problem_; }
    // The file the screen was built from, with its whole path ("" for the built-in description).
    const std::string& sourceFile() const { return sourceFile_; }

    // The built-in description's name for an edition ("" for none).
    static std::string builtInName(int32_t edition);
    // The text of a built-in description ("" for an unknown name).
    static std::string builtInText(const std::string& name);
    // The screen options of an edition.
    static ScreenOptions optionsFor(int32_t edition);
    // Opens the start page of the screen.
    static void openStartPage(Screen& screen, ItemHost* model);

private:
    std::unique_ptr<Screen> build(const std::string& text, const ScreenOptions& options, std::string& error);
    void report(const std::string& text);

    Setup setup_;
    std::string problem_;
    std::string sourceFile_;
    bool stopped_ = false;
};
