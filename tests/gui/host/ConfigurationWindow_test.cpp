// The configuration pages through the real window, as a user sets the program up: a language
// chosen from the list changes the window's texts at once; a language file chosen after it that
// cannot be used (no line of the form, over 1 MiB, random bytes, deleted since the start) brings
// the standard texts back, says why and stays the choice that is saved; the language
// export writes into the user's folder, the console switch that could do
// nothing is not offered, a colour typed on the skin page shows in the next frames, the close
// question's "Minimize to system tray" minimises the window while the program runs on, and a
// larger font size makes the rows taller; after all of it a single stop signal ends the program.
// The language export holds the texts the window shows (the pages' names among them), and a
// language that translates them changes them in the window; the "BUTTONS" page's name and the
// main window's settings keep their English texts and are left out of the export.
// The program runs from a copy beside its own language file, where it looks for languages.

#include "WindowDriver.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

using namespace windowtest;

// The languages built into the program, which the language list offers before the files.
constexpr int kBuiltInLanguages = 11;

class ConfigurationWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_configuration_window_"; }

    // Clicks the navigation row of a page, waiting for it to appear.
    void openPage(Window window, int id)
    {
        int x = 0, y = 0;
        ASSERT_TRUE(findWidget("page:" + std::to_string(id), x, y, 30000)) << "no navigation row " << id;
        click(window, x, y);
        sleepMs(300);
    }

    // The entry of the map for a key whose widget takes room in the window (width 0: none).
    MapEntry entryOf(const std::string& key)
    {
        for (const MapEntry& e : readMap())
            if (e.key == key && e.width > 0 && e.height > 0)
                return e;
        return {};
    }

    // Waits until the widget of key has a width that passes the test; its last width.
    template <typename Test>
    int waitForWidth(const std::string& key, Test test)
    {
        int width = entryOf(key).width;
        for (int i = 0; i < 300 && !test(width); ++i) {
            sleepMs(100);
            width = entryOf(key).width;
        }
        return width;
    }

    // Opens the language list and picks its option k (0: the standard texts, then the files in
    // name order, which the list offers after the built-in languages), where the widget map shows
    // the option's row inside the open list; a row below the list's view is brought into it with
    // the wheel.
    void chooseLanguage(Window window, int k)
    {
        if (k > 0)
            k += kBuiltInLanguages;
        MapEntry box;
        ASSERT_TRUE(findRect("2607", box, 30000)) << "no language list";
        click(window, box.left + 30, box.top + box.height / 2);
        MapEntry list;
        ASSERT_TRUE(findRect("optionlist:2607", list, 30000)) << "the list did not open";
        sleepMs(300);
        const std::string prefix = "option:2607:" + std::to_string(k) + ":";
        MapEntry row;
        const auto inView = [&] {
            for (const MapEntry& e : readMap())
                if (e.key.rfind(prefix, 0) == 0 && e.height > 0 && e.top >= list.top
                    && e.top + e.height <= list.top + list.height) {
                    row = e;
                    return true;
                }
            return false;
        };
        for (int i = 0; i < 40 && !inView(); ++i) {
            moveTo(window, list.left + list.width / 2, list.top + list.height / 2);
            sleepMs(100);
            XTestFakeButtonEvent(display_, 5, True, CurrentTime);
            XTestFakeButtonEvent(display_, 5, False, CurrentTime);
            XSync(display_, False);
            sleepMs(200);
        }
        ASSERT_TRUE(inView()) << "option " << k << " never came into view\n" << widgetMap();
        sleepMs(300);
        click(window, row.left + 30, row.top + row.height / 2);
        sleepMs(300);
    }

    // Closes the notice about translations that a change from the standard texts to a language
    // may bring up (it covers the page while it shows).
    void closeTranslationNotice(Window window)
    {
        int x = 0, y = 0;
        if (findWidget("answer:10669:4", x, y, 1500)) {
            click(window, x, y);
            sleepMs(500);
        }
    }

    // How wide a widget's text is drawn: the columns of its rectangle (inset pixels in from each
    // edge, inside a button's frame) that hold a pixel other than its background, the colour most
    // of it has; the pointer rests away from it.
    int inkColumns(Window window, const MapEntry& e, int inset)
    {
        moveTo(window, 5, geometry(window).height - 5);
        sleepMs(500);
        const Capture c = capture(window);
        const int left = std::max(e.left + inset, 0), right = std::min(e.left + e.width - inset, c.width);
        const int top = std::max(e.top + inset, 0), bottom = std::min(e.top + e.height - inset, c.height);
        std::map<uint32_t, int> colours;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ++colours[c.pixels[static_cast<size_t>(y * c.width + x)]];
        uint32_t background = 0;
        int most = 0;
        for (const auto& [colour, n] : colours)
            if (n > most) {
                most = n;
                background = colour;
            }
        int columns = 0;
        for (int x = left; x < right; ++x) {
            bool ink = false;
            for (int y = top; y < bottom && !ink; ++y)
                ink = c.pixels[static_cast<size_t>(y * c.width + x)] != background;
            columns += ink;
        }
        return columns;
    }

    // How many pixels of the window have the colour.
    static size_t pixelsOf(const Capture& c, uint32_t colour)
    {
        return static_cast<size_t>(std::count(c.pixels.begin(), c.pixels.end(), colour));
    }
};

constexpr int kConfigurationPage = 10178;
constexpr int kApplicationPage = 12217;
constexpr int kSkinPage = 14598;
constexpr int kButtonsPage = 10361;

} // namespace

TEST_F(ConfigurationWindowTest, ConfigurationPagesReachTheRunningProgram)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    const fs::path programFolder = home_ / "program";
    fs::create_directories(programFolder);
    fs::copy_file(kProgram, programFolder / "zorvikrurez");
    // The list offers the files in name order: the working one third, among those that cannot be
    // used.
    const struct {
        int option;
        fs::path file;
        const char* why;
    } broken[] = {
        {1, programFolder / "Deutsch.kpw", "it holds no line of the form text=translation"},
        {2, programFolder / "Groot.kpw", "it is larger than 1 MiB"},
        {4, programFolder / "Ruis.kpw", "it holds NUL bytes"},
        {5, programFolder / "Weg.kpw", "there is no such file"},
    };
    constexpr int kDutch = 3;
    std::ofstream(broken[0].file, std::ios::binary) << "Language Sprache\r\n";
    std::ofstream(broken[1].file, std::ios::binary) << "Language=Taal\r\n";
    fs::resize_file(broken[1].file, (std::uintmax_t {1} << 20) + 1);
    {
        std::string noise(4096, '\0');
        std::uint32_t seed = 93;
        for (char& c : noise) {
            seed = seed * 1664525u + 1013904223u;
            c = static_cast<char>(seed >> 24);
        }
        std::ofstream(broken[2].file, std::ios::binary) << noise;
    }
    std::ofstream(broken[3].file, std::ios::binary) << "Language=Weg\r\n";
    std::ofstream(programFolder / "Nederlands.kpw", std::ios::binary)
        << "Language=Taal\r\nExport language file Export.kpw=Taalbestand Export.kpw exporteren naar de map van de "
           "gebruiker\r\n";
    Child program({(programFolder / "zorvikrurez").string()}, programEnvironment(home_, screen_->name().c_str()));
    ASSERT_TRUE(program.waitForOutput("is running with its window", kStartMs)) << program.output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program.output();
    fs::remove(broken[3].file);

    // A language from the list: the window's texts change at once (the export button takes its
    // longer caption).
    openPage(window, kConfigurationPage);
    MapEntry button;
    ASSERT_TRUE(findRect("10612", button, 30000)) << "no language export button";
    const int english = button.width;
    chooseLanguage(window, kDutch);
    const int dutch = waitForWidth("10612", [&](int w) { return w > english; });
    EXPECT_GT(dutch, english) << "the texts did not change: " << program.output();
    closeTranslationNotice(window);

    // Language files that cannot be used: the standard texts come back (no Dutch text stays), and
    // the window and standard error say why. The last of them stays the choice (it is saved at
    // the stop, below).
    std::vector<std::string> told;
    for (const auto& b : broken) {
        SCOPED_TRACE(b.file.filename().string());
        chooseLanguage(window, b.option);
        told.push_back("The language file " + b.file.string() + " cannot be read as a language file: " + b.why
                       + ". The standard texts are shown.");
        EXPECT_TRUE(program.waitForOutput(told.back(), 30000)) << program.output();
        closeTranslationNotice(window);
        EXPECT_EQ(waitForWidth("10612", [&](int w) { return w == english; }), english)
            << "the standard texts did not come back";
        closeMessageLine(window, false);
    }

    // The language export: into the user data folder, never into the root folder.
    const fs::path exported = home_ / ".config" / "zorvikrurez" / "Export.kpw";
    const bool atRootBefore = fs::exists("/Export.kpw");
    int x = 0, y = 0;
    ASSERT_TRUE(findWidget("10612", x, y, 30000));
    click(window, x, y);
    for (int i = 0; i < 300 && !fs::exists(exported); ++i)
        sleepMs(100);
    EXPECT_TRUE(fs::exists(exported)) << program.output();
    if (!atRootBefore && fs::exists("/Export.kpw")) {
        fs::remove("/Export.kpw");
        ADD_FAILURE() << "the export wrote /Export.kpw";
    }

    // The window has no console window it could show or hide: the switch is not offered. (The
    // new screen of a language shows the configuration tree folded.)
    if (!findWidget("page:" + std::to_string(kApplicationPage), x, y, 1000))
        openPage(window, kConfigurationPage);
    openPage(window, kApplicationPage);
    ASSERT_TRUE(findWidget("8401", x, y, 30000)) << "the application settings did not show";
    sleepMs(500);
    EXPECT_EQ(entryOf("7775").width, 0) << "the \"Console visible\" switch is offered";

    // A background colour typed on the skin page shows in the next frames.
    openPage(window, kSkinPage);
    MapEntry entry;
    ASSERT_TRUE(findRect("8586", entry, 30000)) << "no background colour entry";
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    EXPECT_EQ(pixelsOf(capture(window), 0x203040u), 0u);
    // The hex field stands left of the colour's swatch, which ends the entry.
    click(window, entry.left + entry.width - entry.height - 40, entry.top + entry.height / 2);
    sleepMs(300);
    typeText("203040");
    pressKey(XK_Return);
    Capture after = capture(window);
    for (int i = 0; i < 300 && pixelsOf(after, 0x203040u) < 10000; ++i) {
        sleepMs(100);
        after = capture(window);
    }
    EXPECT_GE(pixelsOf(after, 0x203040u), 10000u) << "the background did not take the colour";

    // "Minimize to system tray": without a tray the window is minimised, and the program runs on.
    // (Without a window manager the window stays where it is, so the next step still sees it.)
    ASSERT_TRUE(closeWithAnswer(window, 6)) << "the close question did not show";
    EXPECT_TRUE(program.waitForOutput("The desktop has no system tray; the window is minimised instead.", 30000))
        << program.output();
    sleepMs(500);
    EXPECT_EQ(program.output().find("Stopping."), std::string::npos) << program.output();

    // A larger normal text makes the rows of the page taller.
    MapEntry tiny, normal;
    ASSERT_TRUE(findRect("8589", tiny, 30000));
    ASSERT_TRUE(findRect("8591", normal, 30000));
    drag(window, normal.left + normal.width / 2, normal.top + normal.height / 2, normal.left + normal.width - 4);
    MapEntry grown = tiny;
    for (int i = 0; i < 300 && grown.height <= tiny.height; ++i) {
        sleepMs(100);
        findRect("8589", grown, 1000);
    }
    EXPECT_GT(grown.height, tiny.height) << "the rows did not follow the font size";

    // One stop signal ends the program after all of this.
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitExit(kStartMs), 0) << program.output();
    EXPECT_NE(program.output().find("Stopped."), std::string::npos) << program.output();
    // Once each, as the window's message, which the window program also writes to its output.
    for (const std::string& t : told)
        EXPECT_EQ(occurrences(program.output(), t), 1u) << program.output();
    // The language the next start takes is the one chosen, even though its file did not load.
    EXPECT_EQ(settingsValue("Quello Tone Configuration", "Language"), "Weg");
}

TEST_F(ConfigurationWindowTest, TheLanguageExportHoldsTheTextsTheWindowShowsAndATranslationReachesThem)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    const fs::path programFolder = home_ / "program";
    fs::create_directories(programFolder);
    fs::copy_file(kProgram, programFolder / "zorvikrurez");
    std::ofstream(programFolder / "Nederlands.kpw", std::ios::binary)
        << "Language=Taal\r\nBUTTONS=KNOPPEN EN SCHAKELAARS\r\nConfiguration=CONFIGURATIE EN INSTELLINGEN\r\n"
           "Configuration.0=CONFIGURATIE EN INSTELLINGEN\r\nConfiguration.1=CONFIGURATIE\r\n";
    Child program({(programFolder / "zorvikrurez").string()}, programEnvironment(home_, screen_->name().c_str()));
    ASSERT_TRUE(program.waitForOutput("is running with its window", kStartMs)) << program.output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program.output();

    // The export: a line for each text, keyed by the text itself.
    openPage(window, kConfigurationPage);
    const fs::path exported = home_ / ".config" / "zorvikrurez" / "Export.kpw";
    int x = 0, y = 0;
    ASSERT_TRUE(findWidget("10612", x, y, 30000)) << "no language export button";
    click(window, x, y);
    for (int i = 0; i < 300 && !fs::exists(exported); ++i)
        sleepMs(100);
    ASSERT_TRUE(fs::exists(exported)) << program.output();
    sleepMs(300);
    std::ifstream in(exported, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // (A text with shorter forms stands as "<text>.0" with the forms as ".1" and on.)
    const auto exportedText = [&](const std::string& key) {
        const std::string lines = "\n" + text;
        return lines.find("\n" + key + "=") != std::string::npos || lines.find("\n" + key + ".0=") != std::string::npos;
    };
    for (const char* key : {"Rurez", "Configuration"})
        EXPECT_TRUE(exportedText(key)) << key << " is not in the export";
    // The window's placement, the show-or-hide headings and the "BUTTONS" page keep their
    // English captions.
    for (const char* key : {"Main Window position X", "Show or hide warnings", "BUTTONS"})
        EXPECT_FALSE(exportedText(key)) << key << " is in the export";

    // A language that translates both page names: the configuration page's name in the page tree
    // (the left half of its row) changes with it, the "BUTTONS" page's stays.
    // (A caption that stays is compared over the same width as before: a longer translated name
    // elsewhere widens the page tree.)
    const auto captionLook = [&](const std::string& key, int width = 0) {
        std::vector<uint32_t> out;
        MapEntry e;
        if (!findRect(key, e, 30000))
            return out;
        moveTo(window, geometry(window).width - 5, geometry(window).height - 5);
        sleepMs(500);
        const Capture c = capture(window);
        const int strip = width > 0 ? width : e.width / 2;
        for (int yy = std::max(e.top, 0); yy < std::min(e.top + e.height, c.height); ++yy)
            for (int xx = std::max(e.left, 0); xx < std::min(e.left + strip, c.width); ++xx)
                out.push_back(c.pixels[static_cast<size_t>(yy * c.width + xx)]);
        return out;
    };
    const std::string buttonsRow = "page:" + std::to_string(kButtonsPage);
    const std::string configurationRow = "page:" + std::to_string(kConfigurationPage);
    constexpr int kCaptionStrip = 90;
    const std::vector<uint32_t> englishButtons = captionLook(buttonsRow, kCaptionStrip);
    const std::vector<uint32_t> englishConfiguration = captionLook(configurationRow);
    ASSERT_FALSE(englishButtons.empty()) << widgetMap();
    ASSERT_FALSE(englishConfiguration.empty()) << widgetMap();

    openPage(window, kConfigurationPage);
    chooseLanguage(window, 1);
    closeTranslationNotice(window);
    std::vector<uint32_t> translatedConfiguration = captionLook(configurationRow);
    for (int i = 0; i < 30 && translatedConfiguration == englishConfiguration; ++i)
        translatedConfiguration = captionLook(configurationRow);
    ASSERT_TRUE(translatedConfiguration != englishConfiguration) << "the configuration page's name stayed English";
    EXPECT_TRUE(captionLook(buttonsRow, kCaptionStrip) == englishButtons) << "the \"BUTTONS\" page's name was translated";

    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitExit(kStartMs), 0) << program.output();
}

// The texts the window's own widgets and dialogs show (buttons, the file dialog, the preset
// browser's choices, the answers of buttons without an address) are in the export beside the
// items' captions, and a language that gives them shows them translated.
TEST_F(ConfigurationWindowTest, TheWindowsOwnTextsAreInTheLanguageExportAndATranslationReachesThem)
{
    constexpr int kSchedulerPage = 10183;
    constexpr int kScheduleSwitch = 6681;
    constexpr int kScheduleList = 8140;
    constexpr int kPresetsControl = 11060;
    constexpr const char* kImport = "14480";
    constexpr const char* kHomePageButton = "14172";
    const struct {
        const char* english;
        const char* translated;
    } texts[] = {
        {"Add item", "Nog een regel toevoegen aan de lijst"},
        {"Cancel", "Annuleren en terug naar het venster"},
        {"Save current settings as preset...", "De huidige instellingen als nieuwe voorinstelling bewaren..."},
        {"Show everything", "Alles tonen"},
        {"No home page address is set.", "Er is geen adres voor de startpagina ingesteld."},
    };
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    const fs::path programFolder = home_ / "program";
    fs::create_directories(programFolder);
    fs::copy_file(kProgram, programFolder / "zorvikrurez");
    {
        std::ofstream language(programFolder / "Nederlands.kpw", std::ios::binary);
        for (const auto& t : texts)
            language << t.english << '=' << t.translated << "\r\n";
    }
    Child program({(programFolder / "zorvikrurez").string()}, programEnvironment(home_, screen_->name().c_str()));
    ASSERT_TRUE(program.waitForOutput("is running with its window", kStartMs)) << program.output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program.output();

    // The export holds the window's own texts, each as it shows now.
    openPage(window, kConfigurationPage);
    const fs::path exported = home_ / ".config" / "zorvikrurez" / "Export.kpw";
    int x = 0, y = 0;
    ASSERT_TRUE(findWidget("10612", x, y, 30000)) << "no language export button";
    click(window, x, y);
    for (int i = 0; i < 300 && !fs::exists(exported); ++i)
        sleepMs(100);
    ASSERT_TRUE(fs::exists(exported)) << program.output();
    sleepMs(300);
    std::ifstream in(exported, std::ios::binary);
    const std::string text = "\n" + std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* own : {"Add item", "-- nothing entered --", "No results", "Open", "Save",
                            "Save As", "Cancel", "File name:", "Previous page (Alt + Left)", "What is this?",
                            "Show everything", "No home page address is set.", "The folder {} does not exist."})
        EXPECT_NE(text.find("\n" + std::string(own) + "=" + own + "\r\n"), std::string::npos)
            << own << " is not in the export";

    // What the texts' widgets show, in English and then in the language: the widths of the
    // buttons, the texts of the preset filter's options and of the line a button without an
    // address answers on.
    const auto mapText = [](std::string t) {
        std::replace(t.begin(), t.end(), ' ', '_');
        return t;
    };
    const auto widthOf = [&](const std::string& key) {
        MapEntry e;
        return findRect(key, e, 30000) ? e.width : 0;
    };
    struct Look {
        int addItem = 0, cancel = 0, save = 0;
        std::string options;
        std::string notice;
    };
    // The schedule is switched on once, at the first look: a slow page at the second must not
    // have its list switched off again.
    bool scheduleOn = false;
    const auto look = [&] {
        Look l;
        if (!findWidget("page:" + std::to_string(kSchedulerPage), x, y, 1000))
            openPage(window, kConfigurationPage);
        openPage(window, kSchedulerPage);
        if (!scheduleOn && !findWidget("add:" + std::to_string(kScheduleList), x, y, 3000))
            clickWidget(window, std::to_string(kScheduleSwitch));
        scheduleOn = true;
        l.addItem = widthOf("add:" + std::to_string(kScheduleList));
        openPage(window, kButtonsPage);
        clickWidget(window, kImport);
        l.cancel = widthOf("file-dialog:cancel");
        clickWidget(window, "file-dialog:cancel");
        gone("file-dialog:name", 30000);
        clickWidget(window, std::to_string(kPresetsControl));
        l.save = widthOf("presets:save");
        clickWidget(window, "presets:filter");
        for (int i = 0; i < 100 && l.options.empty(); ++i) {
            for (const MapEntry& e : readMap())
                if (e.key.rfind("option:presets:filter:", 0) == 0)
                    l.options += e.key + "\n";
            sleepMs(50);
        }
        pressKey(XK_Escape);
        pressKey(XK_Escape);
        gone("presets:save", 30000);
        if (!findWidget("page:" + std::to_string(kConfigurationPage), x, y, 1000))
            openPage(window, kConfigurationPage);
        openPage(window, kConfigurationPage);
        closeMessageLine(window, false);
        clickWidget(window, kHomePageButton);
        for (int i = 0; i < 200 && l.notice.empty(); ++i) {
            l.notice = messageLine();
            sleepMs(50);
        }
        closeMessageLine(window, false);
        return l;
    };
    const Look english = look();
    ASSERT_GT(english.addItem, 0) << widgetMap();
    ASSERT_GT(english.cancel, 0) << widgetMap();
    ASSERT_GT(english.save, 0) << widgetMap();
    ASSERT_NE(english.options.find(":" + mapText(texts[3].english) + "\n"), std::string::npos) << english.options;
    ASSERT_EQ(english.notice, mapText(texts[4].english));

    if (!findWidget("2607", x, y, 1000))
        openPage(window, kConfigurationPage);
    chooseLanguage(window, 1);
    closeTranslationNotice(window);
    sleepMs(1000);
    const Look dutch = look();
    EXPECT_GT(dutch.addItem, english.addItem) << "\"Add item\" stayed English";
    EXPECT_GT(dutch.cancel, english.cancel) << "the file dialog's \"Cancel\" stayed English";
    // The save button fills its panel, which shares the button row with the import button's: its
    // width is its share of the row whatever its caption (the caption's language is checked with
    // the presets control).
    EXPECT_EQ(dutch.save, english.save) << "the save button's width followed its caption";
    EXPECT_NE(dutch.options.find(":" + mapText(texts[3].translated) + "\n"), std::string::npos) << dutch.options;
    EXPECT_EQ(dutch.notice, mapText(texts[4].translated));

    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitExit(kStartMs), 0) << program.output();
}

// The texts of the program's data that the window draws beside the items' captions are in the
// export and take a language's translation: the close question's title, message and answers (its
// "Cancel" as the file dialog's), the language list's "Standard (English)", the device lists'
// "No sound cards found" and the file dialog's file-type line.
TEST_F(ConfigurationWindowTest, TheTextsOfTheWindowsQuestionsListsAndFileTypesAreInTheExportAndTranslated)
{
    constexpr int kCloseQuestion = 13286;
    constexpr const char* kImport = "14480";
    const std::string message = "What do you want to do? If you choose to 'Close', all processing will stop!";
    const struct {
        std::string english;
        const char* translated;
    } texts[] = {
        {"Close warning", "Venster sluiten of verkleinen"},
        {message, "Wat wilt u doen? Met 'Sluiten' stopt alle verwerking!"},
        {"Cancel", "Annuleren en terug naar het venster"},
        {"Standard (English)", "Standaard (Engels, de taal van het programma)"},
        {"Zorvik Rurez Settings files (*.rurez)",
         "Bestanden met de instellingen van het programma Zorvik Rurez, om te laden (*.rurez)"},
    };
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    const fs::path programFolder = home_ / "program";
    fs::create_directories(programFolder);
    fs::copy_file(kProgram, programFolder / "zorvikrurez");
    {
        std::ofstream language(programFolder / "Nederlands.kpw", std::ios::binary);
        for (const auto& t : texts)
            language << t.english << '=' << t.translated << "\r\n";
    }
    Child program({(programFolder / "zorvikrurez").string()}, programEnvironment(home_, screen_->name().c_str()));
    ASSERT_TRUE(program.waitForOutput("is running with its window", kStartMs)) << program.output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program.output();

    // The export holds each text, and every answer of the close question.
    openPage(window, kConfigurationPage);
    const fs::path exported = home_ / ".config" / "zorvikrurez" / "Export.kpw";
    ASSERT_TRUE(clickWidget(window, "10612")) << "no language export button";
    for (int i = 0; i < 300 && !fs::exists(exported); ++i)
        sleepMs(100);
    ASSERT_TRUE(fs::exists(exported)) << program.output();
    sleepMs(300);
    std::ifstream in(exported, std::ios::binary);
    const std::string text = "\n" + std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& own : {message, std::string("Close warning"), std::string("Cancel"), std::string("Close"),
                                   std::string("Close, and don't ask again"), std::string("Minimize to system tray"),
                                   std::string("Minimize, and don't ask again"), std::string("Standard (English)"),
                                   std::string("No sound cards found"),
                                   std::string("Zorvik Rurez Settings files (*.rurez)")})
        EXPECT_NE(text.find("\n" + own + "=" + own + "\r\n"), std::string::npos) << own << " is not in the export";

    const auto mapText = [](std::string t) {
        std::replace(t.begin(), t.end(), ' ', '_');
        return t;
    };
    const auto keyStartingWith = [&](const std::string& start) {
        for (int i = 0; i < 200; ++i) {
            for (const MapEntry& e : readMap())
                if (e.key.rfind(start, 0) == 0 && e.height > 0)
                    return e.key.substr(start.size());
            sleepMs(50);
        }
        return std::string();
    };
    struct Look {
        std::string title, message, standard;
        int cancel = 0;
        int fileType = 0;
    };
    const auto look = [&] {
        Look l;
        // The close question, asked as a window manager asks; its cross closes it unanswered.
        Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
        XEvent close {};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = protocols;
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        XSendEvent(display_, window, False, NoEventMask, &close);
        XSync(display_, False);
        const std::string question = std::to_string(kCloseQuestion);
        l.title = keyStartingWith("notice-title:" + question + ":");
        l.message = keyStartingWith("notice-message:" + question + ":");
        MapEntry cancel;
        if (findRect("answer:" + question + ":2", cancel, 30000))
            l.cancel = inkColumns(window, cancel, 4);
        clickWidget(window, "notice-close:" + question);
        gone("answer:" + question + ":2", 30000);
        // The language list's first row.
        if (!shown("2607", 1000))
            openPage(window, kConfigurationPage);
        clickWidget(window, "2607");
        l.standard = keyStartingWith("option:2607:0:");
        pressKey(XK_Escape);
        gone("option:2607:0:" + l.standard, 30000);
        // The file dialog's file-type line, as drawn.
        if (!shown("page:" + std::to_string(kButtonsPage), 1000))
            openPage(window, kConfigurationPage);
        openPage(window, kButtonsPage);
        clickWidget(window, kImport);
        MapEntry type;
        if (findRect("file-dialog:type", type, 30000))
            l.fileType = inkColumns(window, type, 0);
        clickWidget(window, "file-dialog:cancel");
        gone("file-dialog:name", 30000);
        openPage(window, kConfigurationPage);
        return l;
    };
    const Look english = look();
    ASSERT_EQ(english.title, mapText(texts[0].english)) << widgetMap();
    ASSERT_EQ(english.message, mapText(texts[1].english)) << widgetMap();
    ASSERT_GT(english.cancel, 0) << widgetMap();
    ASSERT_EQ(english.standard, mapText(texts[3].english)) << widgetMap();
    ASSERT_GT(english.fileType, 0) << widgetMap();

    if (!shown("2607", 1000))
        openPage(window, kConfigurationPage);
    chooseLanguage(window, 1);
    closeTranslationNotice(window);
    sleepMs(1000);
    const Look dutch = look();
    EXPECT_EQ(dutch.title, mapText(texts[0].translated)) << "the close question's title stayed English";
    EXPECT_EQ(dutch.message, mapText(texts[1].translated)) << "the close question's message stayed English";
    EXPECT_GT(dutch.cancel, 2 * english.cancel) << "the close question's \"Cancel\" stayed English";
    EXPECT_EQ(dutch.standard, mapText(texts[3].translated)) << "\"Standard (English)\" stayed English";
    EXPECT_GT(dutch.fileType, 3 * english.fileType / 2) << "the file-type line stayed English";

    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitExit(kStartMs), 0) << program.output();
}
