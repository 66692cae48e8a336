#include "gui/toolkit/ScreenLoader.h"

#include "core/TerminalText.h"
#include "gui/toolkit/BuiltInScreens.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenReader.h"
#include "params/ItemHost.h"
#include "params/SettingsItem.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// The page shown at start, and the account page that stands in for it.
constexpr int32_t kDisplayedPage = 527;
constexpr int32_t kAccountPage = 13564;

// The text of the description file at path. False with why empty when nothing is there; false
// with why set when the entry of that name is no file that can be read (a folder, a pipe or a
// device is never opened: reading one could wait or never end).
bool readDescriptionFile(const std::string& path, std::string& text, std::string& why)
{
    why.clear();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            why = std::strerror(errno);
        return false;
    }
    if (::stat(path.c_str(), &st) != 0) {
        why = errno == ENOENT ? "it is a link to nothing" : std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode))
        why = "it is a folder";
    else if (S_ISFIFO(st.st_mode))
        why = "it is a named pipe (FIFO)";
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        why = "it is a device";
    else if (!S_ISREG(st.st_mode))
        why = "it is not a regular file";
    if (!why.empty())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::strerror(errno != 0 ? errno : EACCES);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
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
    if (name == "Rurez.json")
        return std::string(kRurezScreenDescription, kRurezScreenDescriptionSize);
    return {};
}

ScreenOptions ScreenLoader::optionsFor(int32_t edition)
{
    ScreenOptions options;
    if (edition == 3) {
        options.presetBox = 0;
    } else if (edition == 1) {
        options.navigation = 0;
        options.followPages = 0;
        options.presetBox = 3;
        options.aboutButtons = 0;
        options.warningListIncludes = 1;
        options.warningIds = {10648, 11288, 10668, 11254};
        options.questionListIncludes = 1;
        options.questionIds = {10609};
    }
    return options;
}

void ScreenLoader::report(const std::string& text)
{
    // A description's error quotes the file's text; the window's notice shows the same escaped
    // text as standard error.
    const std::string shown = terminalText(text);
    std::fprintf(stderr, "%s\n", shown.c_str());
    std::fflush(stderr);
    if (!problem_.empty())
        problem_ += "\n";
    problem_ += shown;
}

std::unique_ptr<Screen> ScreenLoader::build(const std::string& text, const ScreenOptions& options, std::string& error)
{
    auto screen = std::make_unique<Screen>(*setup_.regions, *setup_.theme, setup_.model, setup_.makers);
    nlohmann::json document;
    std::string parseError;
    try {
        std::istringstream stream(text);
        // Text after the first complete value is ignored.
        stream >> document;
    } catch (const nlohmann::json::parse_error& e) {
        parseError = std::string("Error parsing structure file:\n") + e.what();
    } catch (const nlohmann::json::type_error& e) {
        parseError = std::string("Type error in structure file\n") + e.what();
    } catch (const nlohmann::json::exception& e) {
        parseError = std::string("Other error in structure file\n") + e.what();
    }
    // The reader still reads what the parse left (the values before the fault, or nothing), so
    // that its own faults in them are said too; but a screen from a text that did not parse is
    // never installed: a file cut short would give a window with some of its pages, or none.
    error = parseError;
    std::string failure;
    try {
        ScreenReader reader(setup_.model, screen.get());
        reader.setStopCheck(setup_.stopRequested);
        reader.setPopupMaker(setup_.createPopups);
        reader.read(document, options);
        if (parseError.empty())
            return screen;
        return nullptr;
    } catch (const ScreenBuildStopped&) {
        stopped_ = true;
    } catch (const nlohmann::json::parse_error& e) {
        failure = std::string("Error parsing structure file:\n") + e.what();
    } catch (const nlohmann::json::type_error& e) {
        failure = std::string("Type error in structure file\n") + e.what();
    } catch (const nlohmann::json::exception& e) {
        // The library's other errors (an operation the value cannot take, a key or place that is
        // not there).
        failure = std::string("Other error in structure file\n") + e.what();
    } catch (const ScreenFormatError& e) {
        failure = e.what();
    } catch (const std::exception& e) {
        // Any other failure of the build is caught too and becomes a report: the loader then
        // builds the built-in screen, so that a bad screen file never leaves the operator
        // without a window (or with a window and no frames) to put it right from.
        failure = std::string("Error building the screen from the structure file:\n") + e.what();
    }
    // A fault of the reading follows the parse's own, when there was one.
    if (!failure.empty())
        error = error.empty() ? failure : error + "\n" + failure;
    return nullptr;
}

std::unique_ptr<Screen> ScreenLoader::load(int32_t edition)
{
    problem_.clear();
    sourceFile_.clear();
    stopped_ = false;
    const ScreenOptions options = optionsFor(edition);
    std::unique_ptr<Screen> screen;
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
        std::string text;
        std::string why;
        if (!readDescriptionFile(path, text, why)) {
            if (why.empty())
                continue;
            report("The screen description " + path + " cannot be read: " + why
                   + "; the built-in screen is used instead.");
            break;
        }
        std::string error;
        screen = build(text, options, error);
        if (stopped_)
            return nullptr;  // the program stops: nothing is built in its place
        if (screen) {
            sourceFile_ = path;
        } else {
            // A screen built from what a broken file left would be an empty window, without a
            // control to put things right, from one typo: the built-in screen stands in, and the
            // report says which file was refused.
            report(error + "\n(in " + path + "; the built-in screen is used instead)");
        }
        break;
    }
    if (!screen) {
        const std::string name = builtInName(edition);
        const std::string text = builtInText(name);
        std::string error;
        if (!text.empty())
            screen = build(text, options, error);
        if (stopped_)
            return nullptr;
        if (!screen) {
            if (!text.empty())
                report(error + "\n(in the built-in " + name + ")");
            // Nothing to build from: the screen's furniture alone.
            screen = std::make_unique<Screen>(*setup_.regions, *setup_.theme, setup_.model, setup_.makers);
            ScreenReader reader(setup_.model, screen.get());
            reader.setPopupMaker(setup_.createPopups);
            try {
                reader.read(nlohmann::json(), options);
            } catch (const std::exception& e) {
                report(std::string("Error building the screen: ") + e.what());
            }
        }
    }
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
    openStartPage(*screen, setup_.model);
    return screen;
}

void ScreenLoader::openStartPage(Screen& screen, ItemHost* model)
{
    PageRegistry& registry = screen.pageRegistry();
    SettingsItem* stored = model != nullptr ? model->itemById(kDisplayedPage) : nullptr;
    SettingsItem* page = nullptr;
    if (stored != nullptr && stored->currentValue() > 0 && stored->currentValue() <= 14638)
        page = model->itemById(static_cast<int32_t>(stored->currentValue()));
    if (page != nullptr) {
        int32_t id = page->id();
        if (!usable(page) && usable(model->itemById(kAccountPage)))
            id = kAccountPage;
        // Whether it could be shown is not looked at: the page area never stays empty, as the
        // registry shows the home page as soon as it can be seen while no other page is.
        registry.showPageById(id);
    }
}
