#pragma once

#include "gui/toolkit/ScreenReaderOptions.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class ColourTheme;
class Delegate;
class ItemHost;
class PageHost;
class RegionSet;
class Screen;
class SettingsItem;
class WidgetMakers;

// Builds the window's screen: from "layout.json" in the folders the caller names (for the program
// the current directory, where it was started), else from the layout built into the program for
// the edition ("Rurez.json" for this edition; an edition without a built-in layout builds from a
// description with no pages, silently). A missing "layout.json", a folder of that name or a name whose
// attributes cannot be read is no failure: the built-in layout is used without a word.
//
// The JSON library's parse, type and other errors while a description is extracted are written to
// standard error with their fixed texts ("Error parsing structure file:", "Type error in structure
// file", "Other error in structure file") followed by the library's message. Where the extracted
// text is a "layout.json", the report says which file it was and the built-in screen is built in
// its place: a screen built from what a broken file left would be an empty window, without a
// control to put anything right from (see load). A reader's error in a "layout.json" that parsed is
// reported and ridden out the same way (see read). Reports also go into the screen's notice. The
// screen is built against what the window's region set holds (the built-in defaults at the first
// load); once it is built, one update of the region set with the settings gives its widgets their
// final metrics, whichever description it came from. Once the screen is installed in the window
// it asks for the start page (the page stored in PARAM_DISPLAY_DI_0, or the account page when that
// one cannot be shown); when none can be shown the home page, which the build put in view, stays.
// GUI thread only.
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
        // The window's two message handlers (not owned), which edition 1 subscribes on its screen:
        // the first to Ctrl+Alt+S, the second to Ctrl+Alt+P. Null: that one is not subscribed.
        Delegate* ctrlAltSHandler = nullptr;
        Delegate* ctrlAltPHandler = nullptr;
        // Makes the built screen the window's screen, which owns it from then on, and answers the
        // installed screen: install calls it, and only then asks for the start page. Null: load
        // asks for the start page itself and hands the screen to its caller (a screen built for a
        // test or a tool, which no window shows).
        std::function<Screen*(std::unique_ptr<Screen> screen)> installScreen;
    };

    explicit ScreenLoader(Setup setup);

    // The screen; null only when the stop check ended the build. With an installScreen step the
    // caller finishes setting it up and hands it to install; without one the start page is open
    // already and the caller keeps the screen.
    std::unique_ptr<Screen> load(int32_t edition = kEdition);
    // Installs the screen load built (installScreen), then asks for its start page; answers the
    // installed screen. The loader frees no screen the window holds.
    Screen* install(std::unique_ptr<Screen> screen);
    // What went wrong, as reported (empty when nothing did).
    const std::string& problem() const { return problem_; }
    // The file the screen was built from, with its whole path ("" for the built-in description).
    const std::string& sourceFile() const { return sourceFile_; }

    // The built-in layout's name for an edition ("" for none).
    static std::string builtInName(int32_t edition);
    // The text of a built-in layout: the first row of the built-in table, from row 0 on, whose
    // name has the name's length and bytes ("" for a name without a row, and for a layout the
    // program does not carry).
    static std::string builtInText(const std::string& name);
    // The screen options of an edition: the defaults and the edition's changes.
    static ScreenReaderOptions optionsFor(int32_t edition);
    // Extracts a description from the stream with the JSON library's stream extraction (text
    // after the first complete value is ignored; a stream that failed to open reports an
    // unexpected end of input). The JSON library's errors come back as the line to report: the
    // fixed text of the error's kind followed by the library's message ("" when nothing failed);
    // the description then holds what was built before the failure.
    static std::string extractDescription(std::istream& in, nlohmann::json& description);
    // Opens the start page of the screen.
    static void openStartPage(Screen& screen, ItemHost* model);

private:
    // "layout.json" from the folders, in order: the screen built from the first one there; null
    // when none is there or the one there was refused (reported).
    std::unique_ptr<Screen> loadUserFile(int32_t edition);
    // The built-in layout of the edition, with edition 1's sizes.
    std::unique_ptr<Screen> loadBuiltIn(int32_t edition);
    // Edition 1's font sizes, block fade and base sizes, and the region set's update with them.
    void applyFrontPanelSizes();
    // The region set's update with the settings, once the screen is built.
    void takeConfiguredSizes();
    // Runs the screen reader on the screen; false with why when it failed (or was stopped).
    bool read(Screen& screen, const nlohmann::json& description, const ScreenReaderOptions& options, bool withPopups,
              std::string& fault);
    std::unique_ptr<Screen> makeScreen() const;
    void report(const std::string& text);
    // Edition 1's screen takes the window's two shortcut handlers (Ctrl+Alt+S, Ctrl+Alt+P).
    void subscribeShortcuts(Screen& screen) const;

    Setup setup_;
    std::string problem_;
    std::string sourceFile_;
    bool stopped_ = false;
    // The edition of the last screen load built.
    int32_t edition_ = kEdition;
};
