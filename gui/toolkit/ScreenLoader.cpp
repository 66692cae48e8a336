#include "gui/toolkit/ScreenLoader.h"

#include "core/TerminalText.h"
#include "gui/host/GuiSettings.h"
#include "gui/host/RegionSet.h"
#include "gui/host/WindowEvents.h"
#include "gui/toolkit/BuiltInScreens.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenReader.h"
#include "params/ItemHost.h"
#include "params/NumericItem.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The page shown at start, and the account page that stands in for it.
constexpr int32_t kDisplayedPage = 527;
constexpr int32_t kAccountPage = 13564;

// What stands under the name "layout.json" in a folder.
enum class Entry {
    // Nothing whose attributes can be read, or a folder: the built-in layout, silently.
    None,
    // A named pipe or a device. Mend of a fault: opening one for reading waits for a writer or
    // reads without end, so the window would never open; it is refused with a report instead.
    Refused,
    // Anything else is opened and extracted from.
    Open,
};

Entry inspect(const std::string& path, std::string& why)
{
    why.clear();
    std::error_code failed;
    const std::filesystem::file_type type = std::filesystem::status(path, failed).type();
    if (failed || type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::directory)
        return Entry::None;
    if (type == std::filesystem::file_type::fifo)
        why = "it is a named pipe (FIFO)";
    else if (type == std::filesystem::file_type::character || type == std::filesystem::file_type::block)
        why = "it is a device";
    return why.empty() ? Entry::Open : Entry::Refused;
}

// A description with no pages: the screen's furniture (top bar, notices, popups) alone.
// Mend of a fault: a null description, which an edition without a layout would otherwise pass
// on, stops the reader at its first key as any document that is no object does, so such an
// edition would get no screen at all; a description with no pages gives it the furniture.
nlohmann::json noLayout()
{
    return nlohmann::json::object({{"pages", nlohmann::json::array()}});
}

bool usable(SettingsItem* item)
{
    return item != nullptr && item->isShownInSlot0() && item->effectiveEnabled();
}

} // namespace

ScreenLoader::ScreenLoader(Setup setup) : setup_(std::move(setup)) {}

std::string ScreenLoader::builtInName(int32_t edition)
{
    switch (edition) {
    case 0:
    case 4:
    case 5:
    case 6:
    case 7: return "Qe.json";
    case 1: return "OBK_Front.json";
    case 2: return "ZoredUzuzori.json";
    case 3: return "Rurez.json";
    case 8: return "Virivuzed.json";
    default: return {};
    }
}

// The built-in description's schedule list (8140) has four columns: the rows' time, file and
// test items and, beside them, their active marks (11650 + row). A schedule row is those four
// items, which the list clears, copies and shows together; and a scheduled load that works is
// told nowhere else (the README sends the user to this mark), so the mark is how the user sees
// which row is in force.
std::string ScreenLoader::builtInText(const std::string& name)
{
    for (const EmbeddedLayout& row : embeddedLayouts()) {
        if (std::strlen(row.name) == name.size() && std::memcmp(row.name, name.data(), name.size()) == 0)
            return std::string(embeddedLayoutBlock() + row.offset, row.length);
    }
    return {};
}

ScreenReaderOptions ScreenLoader::optionsFor(int32_t edition)
{
    ScreenReaderOptions options;
    if (edition == 3) {
        options.switches[ScreenReaderOptions::kPresetSwitch] = 0;
    } else if (edition == 1) {
        // Switches 0, 2, 8, 9 and 11.
        for (const int index : {ScreenReaderOptions::kNavigationSwitch, ScreenReaderOptions::kMeterBarSwitch,
                                ScreenReaderOptions::kFollowPagesSwitch, ScreenReaderOptions::kActionLabelsSwitch,
                                ScreenReaderOptions::kAboutSwitch})
            options.switches[static_cast<size_t>(index)] = 0;
        options.switches[ScreenReaderOptions::kPresetSwitch] = 3;
        options.extraPanels = 1;
        options.warningListIsInclusive = true;
        options.warningIds = {PARAM_WARNING_EXCEPTION, PARAM_WARNING_KESTRUNEE, PARAM_ERROR_SOUNDCARD,
                              PARAM_WARNING_HIGHCPU};
        options.questionListIsInclusive = true;
        options.questionIds = {PARAM_WARNING_CLOSE};
    } else if (edition == 0 || edition == 2 || (edition >= 4 && edition <= 8)) {
        options.switches[ScreenReaderOptions::kPresetSwitch] = 2;  // its default
    }
    return options;
}

std::string ScreenLoader::extractDescription(std::istream& in, nlohmann::json& description)
{
    try {
        // Text after the first complete value is ignored.
        in >> description;
    } catch (const nlohmann::json::parse_error& e) {
        return std::string("Error parsing structure file:\n") + e.what();
    } catch (const nlohmann::json::type_error& e) {
        return std::string("Type error in structure file\n") + e.what();
    } catch (const nlohmann::json::exception& e) {
        return std::string("Other error in structure file\n") + e.what();
    }
    return {};
}

void ScreenLoader::report(const std::string& text)
{
    // Mend of a fault: a report is the fixed text and the library's message, then a line that
    // says which description was refused and what stands in for it (for a "layout.json": its
    // whole path, and that the built-in screen is used instead), and the whole is escaped for the
    // terminal. The library's message quotes the file's text, whose control characters would
    // otherwise reach the operator's terminal as they are; and a bare parser message does not
    // say which file to put right or that nothing of it was taken. The window's notice shows the
    // same escaped text as standard error.
    const std::string shown = terminalText(text);
    std::fprintf(stderr, "%s\n", shown.c_str());
    std::fflush(stderr);
    if (!problem_.empty())
        problem_ += "\n";
    problem_ += shown;
}

std::unique_ptr<Screen> ScreenLoader::makeScreen() const
{
    return std::make_unique<Screen>(*setup_.regions, *setup_.theme, setup_.model, setup_.makers);
}

bool ScreenLoader::read(Screen& screen, const nlohmann::json& description, const ScreenReaderOptions& options,
                        bool withPopups, std::string& fault)
{
    // Mend of a fault: the reader's errors are caught and ridden out here, where a loader would
    // leave them to its caller. The runner's start, which loads the screen, ends at once and
    // says nothing on an exception, so a description that parses but does not read (a wrong
    // type, an unknown kind) would leave the program running without a window and without a
    // word about why. Each becomes a report (the fixed texts of the library's errors where it is
    // one of them), and the built-in screen stands in: the operator keeps every control.
    fault.clear();
    try {
        ScreenReader reader(setup_.model, &screen);
        reader.setStopCheck(setup_.stopRequested);
        if (withPopups)
            reader.setPopupMaker(setup_.createPopups);
        reader.read(description, options);
        return true;
    } catch (const ScreenBuildStopped&) {
        stopped_ = true;
    } catch (const nlohmann::json::parse_error& e) {
        fault = std::string("Error parsing structure file:\n") + e.what();
    } catch (const nlohmann::json::type_error& e) {
        fault = std::string("Type error in structure file\n") + e.what();
    } catch (const nlohmann::json::exception& e) {
        // The library's other errors (an operation the value cannot take, a key or place that is
        // not there).
        fault = std::string("Other error in structure file\n") + e.what();
    } catch (const ScreenFormatError& e) {
        fault = e.what();
    } catch (const std::exception& e) {
        fault = std::string("Error building the screen from the structure file:\n") + e.what();
    }
    return false;
}

std::unique_ptr<Screen> ScreenLoader::loadUserFile(int32_t edition)
{
    for (const std::string& folder : setup_.folders) {
        std::string path;
        if (folder.empty()) {
            // The file of that name in the current directory; the whole path goes into the
            // reports, so that the operator knows which file was meant.
            std::error_code failed;
            const std::filesystem::path here = std::filesystem::current_path(failed);
            path = failed ? std::string(kUserFileName) : (here / kUserFileName).string();
        } else {
            path = folder + (folder.back() == '/' ? "" : "/") + kUserFileName;
        }
        std::string why;
        const Entry entry = inspect(path, why);
        if (entry == Entry::None)
            continue;
        if (entry == Entry::Refused) {
            report("The screen description " + path + " cannot be read: " + why
                   + "; the built-in screen is used instead.");
            return nullptr;
        }
        // Read as text, shared with other readers. A file that cannot be opened leaves the stream
        // failed, and the extraction reports an unexpected end of input; the report then says why
        // the file could not be opened, which the parser's message cannot know.
        errno = 0;
        std::ifstream in(path);
        const int openError = in.is_open() ? 0 : (errno != 0 ? errno : EACCES);
        nlohmann::json description;
        const std::string failure = extractDescription(in, description);
        in.close();
        const std::string where = "(in " + path
            + (openError != 0 ? std::string(", which cannot be opened: ") + std::strerror(openError) : std::string())
            + "; the built-in screen is used instead)";
        if (!failure.empty()) {
            // Mend of a fault: a "layout.json" that does not parse (empty, not JSON, cut short)
            // gives the built-in screen, not a screen built from what the parser left (an empty
            // description, or the pages before the fault). Bad input gets a clear error and loses
            // nothing: an empty screen would leave the operator a window without a control to
            // put anything right from, over one typo. The report says which file was refused.
            // What did parse is still read, on a screen that is never installed, so that the
            // reader's faults in it are said too.
            std::string readerFault;
            if (!description.is_null()) {
                std::unique_ptr<Screen> aside = makeScreen();
                read(*aside, description, optionsFor(edition), false, readerFault);
                if (stopped_)
                    return nullptr;
            }
            report(failure + (readerFault.empty() ? std::string() : "\n" + readerFault) + "\n" + where);
            return nullptr;
        }
        const ScreenReaderOptions options = optionsFor(edition);
        std::unique_ptr<Screen> screen = makeScreen();
        std::string fault;
        if (read(*screen, description, options, true, fault)) {
            sourceFile_ = path;
            return screen;
        }
        if (!stopped_)
            report(fault + "\n" + where);
        return nullptr;
    }
    return nullptr;
}

void ScreenLoader::applyFrontPanelSizes()
{
    if (setup_.regions != nullptr)
        setup_.regions->setBaseSizes(150.0f, 128.0f);
    if (setup_.model != nullptr) {
        const struct {
            int32_t id;
            float value;
        } values[] = {{PARAM_SKIN_BLOCKFADE, 0.2f},
                      {PARAM_FONT_PT_TOPBAR, 22.0f},
                      {PARAM_FONT_PT_NORMAL, 19.0f},
                      {PARAM_FONT_PT_PAGEHEADER, 21.0f}};
        for (const auto& v : values)
            if (NumericItem* item = setup_.model->floatItemById(v.id))
                item->setValue(v.value);
    }
    if (setup_.regions != nullptr) {
        const GuiSettings settings(setup_.model);
        setup_.regions->update(&settings);
    }
}

void ScreenLoader::takeConfiguredSizes()
{
    // Mend of a fault: the window's region set still holds the built-in defaults (or the sizes of
    // an earlier load): the widgets the build made joined their regions at those, and without
    // this step a screen from "layout.json", or any edition but the first, would keep them and
    // never show the configured font and bar sizes. One update with the
    // settings, whichever description the screen came from, gives all of them their final
    // metrics before the window draws the screen; regions whose values did not change tell
    // nobody. Edition 1's built-in path has updated once already, with its own sizes, before the
    // build; this update then finds nothing changed.
    if (setup_.regions == nullptr)
        return;
    const GuiSettings settings(setup_.model);
    setup_.regions->update(&settings);
}

std::unique_ptr<Screen> ScreenLoader::loadBuiltIn(int32_t edition)
{
    const std::string name = builtInName(edition);
    if (edition == 1)
        applyFrontPanelSizes();
    const std::string text = builtInText(name);
    // A row without text is a layout this program does not carry: as for an edition without a
    // layout, the description has no pages and nothing is said (extracting from no text would
    // report a parse fault in a text that is not there).
    nlohmann::json description = text.empty() ? noLayout() : nlohmann::json();
    if (!text.empty()) {
        std::istringstream stream(text);
        const std::string failure = extractDescription(stream, description);
        if (!failure.empty())
            report(failure + "\n(in the built-in " + name + ")");
    }
    const ScreenReaderOptions options = optionsFor(edition);
    std::unique_ptr<Screen> screen = makeScreen();
    std::string fault;
    if (read(*screen, description, options, true, fault))
        return screen;
    if (stopped_)
        return nullptr;
    report(fault + "\n(in the built-in " + name + ")");
    // Nothing to build from: the screen's furniture alone.
    screen = makeScreen();
    if (!read(*screen, noLayout(), options, true, fault) && !stopped_)
        report("Error building the screen: " + fault);
    if (stopped_)
        return nullptr;
    return screen;
}

std::unique_ptr<Screen> ScreenLoader::load(int32_t edition)
{
    problem_.clear();
    sourceFile_.clear();
    stopped_ = false;
    std::unique_ptr<Screen> screen = loadUserFile(edition);
    if (stopped_)
        return nullptr;  // the program stops: nothing is built in its place
    if (!screen)
        screen = loadBuiltIn(edition);
    if (!screen)
        return nullptr;
    edition_ = edition;
    takeConfiguredSizes();
    // Missing font files draw as empty boxes: the window says why, in whatever face could be
    // opened, beside a problem of the description.
    std::string notice = problem_;
    if (setup_.regions != nullptr) {
        const std::string fonts = setup_.regions->missingFontsNotice();
        if (!fonts.empty())
            notice += (notice.empty() ? "" : "\n") + fonts;
    }
    if (!notice.empty())
        screen->showNotice(notice, NoticeLine::Kind::Report);
    if (!setup_.installScreen) {
        subscribeShortcuts(*screen);
        openStartPage(*screen, setup_.model);
    }
    return screen;
}

Screen* ScreenLoader::install(std::unique_ptr<Screen> screen)
{
    // The window stores the screen and runs its screen-created hook first; the shortcut handlers
    // are subscribed on the stored screen, then the start page opens.
    Screen* installed = setup_.installScreen(std::move(screen));
    subscribeShortcuts(*installed);
    openStartPage(*installed, setup_.model);
    return installed;
}

void ScreenLoader::subscribeShortcuts(Screen& screen) const
{
    if (edition_ != 1)
        return;
    if (setup_.ctrlAltSHandler != nullptr)
        screen.subscribeMessage(EVENT_CTRL_ALT_S, setup_.ctrlAltSHandler);
    if (setup_.ctrlAltPHandler != nullptr)
        screen.subscribeMessage(EVENT_CTRL_ALT_P, setup_.ctrlAltPHandler);
}

void ScreenLoader::openStartPage(Screen& screen, ItemHost* model)
{
    PageRegistry& registry = screen.pageRegistry();
    SettingsItem* stored = model != nullptr ? model->itemById(kDisplayedPage) : nullptr;
    SettingsItem* page = nullptr;
    if (stored != nullptr)
        page = model->itemById(stored->currentValue());
    if (page != nullptr) {
        int32_t id = page->id();
        if (!usable(page) && usable(model->itemById(kAccountPage)))
            id = kAccountPage;
        // Whether it could be shown is not looked at: the page area never stays empty, as the
        // registry shows the home page as soon as it can be seen while no other page is.
        registry.showPageById(id);
    }
}
