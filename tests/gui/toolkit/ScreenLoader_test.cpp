// Where the screen description comes from and what a broken one does: "layout.json" in the
// current directory (or in the folders a caller names, in order); a broken file is reported, the
// built-in description is used, and no broken description crashes the reader.

#include "ScreenFixture.h"

#include "gui/host/FontFace.h"
#include "gui/host/GuiSettings.h"
#include "gui/host/HostWindow.h"
#include "gui/host/WindowEvents.h"
#include "gui/toolkit/BuiltInScreens.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/PopupDialog.h"
#include "params/Int64Item.h"
#include "params/NumericItem.h"
#include "params/ParamIds.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using json = nlohmann::json;

// A small description of its own: one page with the Rurez switch.
const char* const kSmallLayout =
    R"({"pages": [{"page": 13218, "url": "/mine", "pageContents": [{"section": 14104, "sectionContents": [
        {"menu": 13045, "menuWidgets": [{"widget": 8090}]}]}]}]})";

// Every value of a document, the document itself included.
std::vector<json*> allNodes(json& doc)
{
    std::vector<json*> nodes;
    std::vector<json*> stack {&doc};
    while (!stack.empty()) {
        json* node = stack.back();
        stack.pop_back();
        nodes.push_back(node);
        if (node->is_structured())
            for (auto& child : *node)
                stack.push_back(&child);
    }
    return nodes;
}

class ScreenLoading : public ScreenFixture {
protected:
    std::string folder(const std::string& name)
    {
        const std::string path = dir_.file(name);
        std::filesystem::create_directories(path);
        return path;
    }
    std::unique_ptr<Screen> loadFrom(const std::vector<std::string>& folders, std::string& problem, std::string& source)
    {
        ScreenLoader loader(loaderSetup(folders));
        testing::internal::CaptureStderr();
        std::unique_ptr<Screen> screen = loader.load();
        const std::string stderrText = testing::internal::GetCapturedStderr();
        problem = loader.problem();
        source = loader.sourceFile();
        if (!problem.empty()) {
            EXPECT_NE(stderrText.find(problem.substr(0, problem.find('\n'))), std::string::npos)
                << "a problem is also written to standard error";
            EXPECT_NE(screen->notice().text().size(), 0u) << "a problem is shown in the window's notice";
        }
        return screen;
    }
    // Builds from a description text written to a user folder; the screen is always there.
    void expectSurvives(const std::string& text, const std::string& what)
    {
        const std::string user = folder("fuzz");
        std::ofstream(user + "/layout.json", std::ios::trunc) << text;
        std::string problem, source;
        std::unique_ptr<Screen> screen = loadFrom({user}, problem, source);
        ASSERT_NE(screen, nullptr) << what;
        if (source.empty()) {
            // Refused: the built-in description's pages are there instead.
            EXPECT_NE(problem.find("structure file"), std::string::npos) << what << "\n" << problem;
            EXPECT_NE(screen->pageRegistry().pageByUrl("/rurez"), nullptr) << what;
        }
    }
};

} // namespace

// The program looks for "layout.json" in the current directory, where it was started, and
// nowhere else; without one there it builds the built-in screen.
TEST_F(ScreenLoading, TheProgramTakesTheDescriptionFromTheCurrentDirectory)
{
    const std::filesystem::path started = std::filesystem::current_path();
    struct BackToStart {
        std::filesystem::path path;
        ~BackToStart() { std::filesystem::current_path(path); }
    } backToStart {started};
    const std::string here = folder("started here"), empty = folder("started elsewhere");
    std::ofstream(here + "/layout.json") << kSmallLayout;

    const struct {
        std::string directory;
        bool fromFile;
    } cases[] = {{here, true}, {empty, false}};
    for (const auto& c : cases) {
        std::filesystem::current_path(c.directory);
        ScreenLoader loader(loaderSetup({""}));  // the current directory, where the program looks
        std::unique_ptr<Screen> screen = loader.load();
        ASSERT_NE(screen, nullptr) << c.directory;
        EXPECT_EQ(loader.problem(), "") << c.directory;
        if (c.fromFile) {
            ASSERT_NE(loader.sourceFile(), "") << c.directory;
            EXPECT_TRUE(std::filesystem::equivalent(loader.sourceFile(), here + "/layout.json")) << loader.sourceFile();
            EXPECT_TRUE(std::filesystem::path(loader.sourceFile()).is_absolute()) << "a report names the whole path";
            EXPECT_NE(screen->pageRegistry().pageByUrl("/mine"), nullptr);
        } else {
            EXPECT_EQ(loader.sourceFile(), "") << c.directory;
            EXPECT_NE(screen->pageRegistry().pageByUrl("/rurez"), nullptr);
        }
    }
}

TEST_F(ScreenLoading, FoldersAreTriedInOrderAndTheBuiltInComesLast)
{
    const std::string user = folder("user"), program = folder("program");
    std::string problem, source;

    std::unique_ptr<Screen> builtIn = loadFrom({user, program}, problem, source);
    EXPECT_EQ(source, "");
    EXPECT_NE(builtIn->pageRegistry().pageByUrl("/rurez"), nullptr);

    std::ofstream(program + "/layout.json") << kSmallLayout;
    std::unique_ptr<Screen> besideProgram = loadFrom({user, program}, problem, source);
    EXPECT_EQ(source, program + "/layout.json");
    EXPECT_NE(besideProgram->pageRegistry().pageByUrl("/mine"), nullptr);
    EXPECT_EQ(besideProgram->pageRegistry().pageByUrl("/rurez"), nullptr);

    std::ofstream(user + "/layout.json") << R"({"pages": [{"page": 13218, "url": "/users", "pageContents": []}]})";
    std::unique_ptr<Screen> fromUser = loadFrom({user, program}, problem, source);
    EXPECT_EQ(source, user + "/layout.json");
    EXPECT_NE(fromUser->pageRegistry().pageByUrl("/users"), nullptr);
    EXPECT_EQ(problem, "");
}

TEST_F(ScreenLoading, ABrokenFileIsReportedWithKeyAndPlaceAndTheBuiltInIsUsed)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"pages": [{"page": 13218, "url": "/x"}]})", "/pages/0: key \"pageContents\" is missing"},
        // A value of the wrong type: the JSON library's own type error, with the value's place.
        {R"({"pages": [{"page": "13218", "url": "/x", "pageContents": []}]})",
         "[json.exception.type_error.302] (/pages/0/page) type must be number, but is string"},
        {R"({"pages": [{"page": 13218, "url": 7, "pageContents": []}]})",
         "[json.exception.type_error.302] (/pages/0/url) type must be string, but is number"},
        {R"({"pages": [{"page": 13218, "url": "/x", "pageContents": [{"section": 14104, "sectionContents": [
            {"menu": 13045, "menuWidgets": [{"group": "checkbox", "widgets": [{"widget": 8090}]}]}]}]}]})",
         "a \"checkbox\" group needs two widgets, it has 1"},
        {R"({"nopages": []})", "/: key \"pages\" is missing"},
        // The library's own type errors for a key looked up in no object and a position read in
        // no array (the whole document has no place to name).
        {R"([{"pages": []}])", "Type error in structure file\n[json.exception.type_error.305] cannot use operator[] with a string argument with array"},
        {"null", "Type error in structure file\n[json.exception.type_error.305] cannot use operator[] with a string argument with null"},
        {R"({"pages": [{"page": 13218, "url": "/x", "pageContents": [{"section": 14104, "sectionContents": [
            {"listGroup": 8140, "listGroupWidgets": [{"widgets": {"a": {"widget": 8090}}}]}]}]}]})",
         "/listGroupWidgets/0/widgets) cannot use operator[] with a numeric argument with object"},
        {R"({"pages": [{"page": 13218, "url": "/x", "pageContents": [{"section": 14104, "sectionContents": [
            {"menu": 13045, "menuWidgets": [{"group": "scaled", "widgets": {"a": {"widget": 8090}, "b": {"widget": 8091}}}]}]}]}]})",
         "/menuWidgets/0/widgets) cannot use operator[] with a numeric argument with object"},
        // Every group reads its "advanced" flag before its kind, a "scaled" pair too, though it
        // makes no container to use it on.
        {R"({"pages": [{"page": 13218, "url": "/x", "pageContents": [{"section": 14104, "sectionContents": [
            {"menu": 13045, "menuWidgets": [{"group": "scaled", "advanced": 1, "widgets": [{"widget": 8090}, {"widget": 8091}]}]}]}]}]})",
         "/menuWidgets/0/advanced) type must be boolean, but is number"},
        {R"({"pages": [{"page": 13218, "url": "/x", "pageContents": [{"section": 14104, "sectionContents": [
            {"menu": 13045, "menuWidgets": [{"group": 2, "advanced": "yes", "widgets": []}]}]}]}]})",
         "/menuWidgets/0/advanced) type must be boolean, but is string"},
        {R"({"pages": [)", "Error parsing structure file:"},
        // A menu entry that is no object: its "menu" is looked up in a number or a text.
        {R"({"pages": [{"page": 13218, "url": "/x", "meterBar": {"meterBarMenus": [7]}, "pageContents": []}]})",
         "(/pages/0/meterBar/meterBarMenus/0) cannot use operator[] with a string argument with number"},
        {R"({"pages": [{"page": 13218, "url": "/x", "meterBar": {"meterBarMenus": {"menu": 13045}}, "pageContents": []}]})",
         "(/pages/0/meterBar/meterBarMenus/menu) cannot use operator[] with a string argument with number"},
        {R"({"pages": [{"page": 13218, "url": "/x", "meterBar": {"meterBarMenus": ["x"]}, "pageContents": []}]})",
         "(/pages/0/meterBar/meterBarMenus/0) cannot use operator[] with a string argument with string"},
    };
    for (const Case& c : cases) {
        const std::string user = folder("broken");
        std::ofstream(user + "/layout.json", std::ios::trunc) << c.text;
        std::string problem, source;
        std::unique_ptr<Screen> screen = loadFrom({user}, problem, source);
        ASSERT_NE(screen, nullptr) << c.text;
        EXPECT_EQ(source, "") << c.text;
        // A value of the wrong kind is the JSON library's type error, everything else a parse error.
        const bool typeFault = std::string(c.expected).find("type must be") != std::string::npos ||
                               std::string(c.expected).find("cannot use operator[]") != std::string::npos;
        EXPECT_NE(problem.find(typeFault ? "Type error in structure file\n" : "Error parsing structure file:\n"),
                  std::string::npos)
            << c.text << "\n"
            << problem;
        EXPECT_NE(problem.find(c.expected), std::string::npos) << c.text << "\n" << problem;
        EXPECT_NE(problem.find(user + "/layout.json"), std::string::npos) << "the report names the file";
        EXPECT_NE(screen->pageRegistry().pageByUrl("/rurez"), nullptr) << "the built-in description is used";
        EXPECT_EQ(screen->pageRegistry().pageByUrl("/x"), nullptr) << "nothing of the broken file stays";
    }
}

// A file cut short is still read as far as it parsed: the reader's own fault in what was parsed
// is said after the parse error, and nothing of the file is installed, even where what was
// parsed builds a screen.
TEST_F(ScreenLoading, AFileCutShortIsReadAsFarAsItParsedAndNeverInstalled)
{
    const struct {
        const char* text;
        const char* readerFault;  // null: what was parsed reads without a fault
    } cases[] = {
        // The library names the place of a value only in an object or array it completed.
        {R"({"pages": [{"page": "13218", "url": "/x", )",
         "Type error in structure file\n[json.exception.type_error.302] type must be number, but is string"},
        {R"({"pages": [{"page": 13218, "url": "/x", "pageContents": []}, )", nullptr},
    };
    for (const auto& c : cases) {
        const std::string user = folder("cut");
        std::ofstream(user + "/layout.json", std::ios::trunc) << c.text;
        std::string problem, source;
        std::unique_ptr<Screen> screen = loadFrom({user}, problem, source);
        ASSERT_NE(screen, nullptr) << c.text;
        const size_t parse = problem.find("Error parsing structure file:\n[json.exception.parse_error.101]");
        EXPECT_NE(parse, std::string::npos) << problem;
        if (c.readerFault != nullptr) {
            const size_t reader = problem.find(c.readerFault);
            ASSERT_NE(reader, std::string::npos) << problem;
            EXPECT_GT(reader, parse) << "the parse error is said first\n" << problem;
        } else {
            EXPECT_EQ(problem.find("Type error"), std::string::npos) << problem;
        }
        EXPECT_EQ(source, "") << c.text;
        EXPECT_EQ(screen->pageRegistry().pageByUrl("/x"), nullptr) << "nothing of the cut file is installed";
        EXPECT_NE(screen->pageRegistry().pageByUrl("/rurez"), nullptr) << "the built-in description is used";
    }
}

// A page whose identifier has no item is skipped with its whole subtree, its nested pages
// included; the pages after it are built. A section element with both "menu" and "listGroup" is
// read as a menu only.
TEST_F(ScreenLoading, APageWithoutItemIsSkippedWholeAndAMenuListGroupIsAMenu)
{
    const std::string user = folder("skipped");
    std::ofstream(user + "/layout.json")
        << R"({"pages": [{"page": -5, "url": "/gone", "pageContents": [{"page": 13218, "url": "/nested",
                "pageContents": []}]},
            {"page": 13218, "url": "/kept", "pageContents": [{"section": 14104, "sectionContents": [
                {"menu": 13045, "menuWidgets": [{"widget": 8090}], "listGroup": 8140,
                 "listGroupWidgets": [{"widgets": [{"widget": 8091}]}]},
                {"listGroup": 8140, "listGroupWidgets": [{"widgets": [{"widget": 8092}]}]}]}]}]})";
    std::string problem, source;
    std::unique_ptr<Screen> screen = loadFrom({user}, problem, source);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(source, user + "/layout.json");
    for (const char* url : {"/gone", "/nested", "/gone/nested"})
        EXPECT_EQ(screen->pageRegistry().pageByUrl(url), nullptr) << url;
    EXPECT_NE(screen->pageRegistry().pageByUrl("/kept"), nullptr);
    auto built = [&screen](int32_t id) {
        for (const auto& [item, widget] : screen->itemWidgets())
            if (item != nullptr && item->id() == id)
                return true;
        return false;
    };
    EXPECT_TRUE(built(8090)) << "the menu's widget";
    EXPECT_FALSE(built(8091)) << "the list group's widget is not read";
    EXPECT_TRUE(built(8092)) << "a list group alone is read";
}

// Values that hold nothing to read by position are no fault: a "scaled" group of any number of
// members but two, headers or entry widgets that count no element (null, an empty object) build
// nothing there, and the file's page stands.
TEST_F(ScreenLoading, ValuesThatCountNoElementToReadAreNoFault)
{
    const char* const contents[] = {
        R"({"menu": 13045, "menuWidgets": [{"group": "scaled", "widgets": {"a": {"widget": 8090}, "b": {"widget": 8091},
            "c": {"widget": 8092}}}]})",
        R"({"menu": 13045, "menuWidgets": [{"group": "scaled", "widgets": null}]})",
        R"({"listGroup": 8140, "listGroupHeaders": null, "listGroupWidgets": [{"widgets": {}}]})",
        R"({"listGroup": 8140, "listGroupHeaders": {}, "listGroupWidgets": [{"widgets": null}]})",
    };
    for (const char* content : contents) {
        const std::string user = folder("counted");
        std::ofstream(user + "/layout.json", std::ios::trunc)
            << R"({"pages": [{"page": 13218, "url": "/x", "pageContents": [{"section": 14104, "sectionContents": [)"
            << content << "]}]}]}";
        std::string problem, source;
        std::unique_ptr<Screen> screen = loadFrom({user}, problem, source);
        ASSERT_NE(screen, nullptr) << content;
        EXPECT_EQ(problem, "") << content;
        EXPECT_EQ(source, user + "/layout.json") << content;
        EXPECT_NE(screen->pageRegistry().pageByUrl("/x"), nullptr) << content;
    }
}

// An entry named "layout.json" that holds nothing to read is passed over without a word: a
// folder, or a name whose attributes cannot be read (a link to nothing); the next folder's file
// (for the program the built-in screen) is used. A pipe or a device is never opened (it would
// wait, or read without end): it is said, with its path and what it is, and the built-in screen
// is used. Anything else that cannot be opened is extracted from as a failed stream: the parse
// error says so, with why the file could not be opened.
TEST_F(ScreenLoading, ALayoutThatIsNoFileIsPassedOverOrReported)
{
    const struct {
        const char* what;
        void (*make)(const std::string& path);
        const char* said;  // null: nothing is said and the next folder's file is used
        const char* also;  // a second text the report holds
    } cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directories(p + "/inside"); }, nullptr, ""},
        {"a link to nothing", [](const std::string& p) { std::filesystem::create_symlink(p + ".gone", p); }, nullptr,
         ""},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "cannot be read: it is a named pipe (FIFO); the built-in screen is used instead.", ""},
        {"a link to an endless device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "cannot be read: it is a device; the built-in screen is used instead.", ""},
        {"a socket",
         [](const std::string& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(s, 0);
             sockaddr_un address {};
             address.sun_family = AF_UNIX;
             ASSERT_LT(p.size(), sizeof(address.sun_path));
             std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
             ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
             ::close(s);
         },
         "Error parsing structure file:\n[json.exception.parse_error.101]", ", which cannot be opened: "},
    };
    for (const auto& c : cases) {
        const std::string user = folder(std::string("odd ") + c.what);
        const std::string program = folder(std::string("program ") + c.what);
        std::ofstream(program + "/layout.json") << kSmallLayout;
        c.make(user + "/layout.json");
        std::string problem, source;
        std::unique_ptr<Screen> screen = loadFrom({user, program}, problem, source);
        ASSERT_NE(screen, nullptr) << c.what;
        if (c.said == nullptr) {
            EXPECT_EQ(problem, "") << c.what;
            EXPECT_EQ(source, program + "/layout.json") << c.what;
            EXPECT_NE(screen->pageRegistry().pageByUrl("/mine"), nullptr) << c.what;
        } else {
            EXPECT_NE(problem.find(c.said), std::string::npos) << c.what << "\n" << problem;
            EXPECT_NE(problem.find(c.also), std::string::npos) << c.what << "\n" << problem;
            EXPECT_NE(problem.find(user + "/layout.json"), std::string::npos) << c.what << "\n" << problem;
            EXPECT_EQ(source, "") << c.what;
            EXPECT_NE(screen->pageRegistry().pageByUrl("/rurez"), nullptr) << c.what;
        }
    }
}

// A stream that failed (a file that could not be opened) reports an unexpected end of input, as
// the parse error of its kind; a text after the first complete value is ignored; the library's
// message follows the fixed text of its kind directly.
TEST_F(ScreenLoading, TheDescriptionIsExtractedFromTheStreamAsTheJsonLibraryReadsIt)
{
    const struct {
        const char* text;  // null: a stream that failed to open
        const char* said;  // "" when the extraction succeeds
        json expected;
    } cases[] = {
        {nullptr, "Error parsing structure file:\n[json.exception.parse_error.101]", json()},
        {"", "Error parsing structure file:\n[json.exception.parse_error.101]", json()},
        {R"({"pages": []} and then some words)", "", json::parse(R"({"pages": []})")},
        {R"({"pages": []}{"pages": 7})", "", json::parse(R"({"pages": []})")},
    };
    for (const auto& c : cases) {
        json description;
        std::string said;
        if (c.text == nullptr) {
            std::ifstream failed(dir_.file("not there/layout.json"));
            ASSERT_FALSE(failed.is_open());
            said = ScreenLoader::extractDescription(failed, description);
        } else {
            std::istringstream stream(c.text);
            said = ScreenLoader::extractDescription(stream, description);
        }
        EXPECT_EQ(said.substr(0, std::strlen(c.said)), c.said) << (c.text ? c.text : "failed stream") << "\n" << said;
        EXPECT_EQ(description, c.expected) << (c.text ? c.text : "failed stream");
    }
    // A "layout.json" with text after its object builds from the object.
    const std::string user = folder("trailing");
    std::ofstream(user + "/layout.json") << kSmallLayout << "\n-- the rest of the notes --\n";
    std::string problem, source;
    std::unique_ptr<Screen> screen = loadFrom({user}, problem, source);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(source, user + "/layout.json");
    EXPECT_NE(screen->pageRegistry().pageByUrl("/mine"), nullptr);
}

// A report quotes the file's path; a control character in it reaches neither the terminal nor
// the window's notice as it is.
TEST_F(ScreenLoading, AReportQuotesItsFileWithControlCharactersEscaped)
{
    const std::string user = folder("esc\x1B[2Jdir");
    std::ofstream(user + "/layout.json") << R"({"nopages": []})";
    ScreenLoader loader(loaderSetup({user}));
    testing::internal::CaptureStderr();
    std::unique_ptr<Screen> screen = loader.load();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string shown = dir_.file("esc\\x1B[2Jdir") + "/layout.json";
    EXPECT_NE(loader.problem().find(shown), std::string::npos) << loader.problem();
    EXPECT_NE(err.find(shown), std::string::npos) << err;
    EXPECT_NE(screen->notice().text().find(shown), std::string::npos) << "the window shows the same text";
    EXPECT_EQ(err.find('\x1B'), std::string::npos);
    EXPECT_EQ(screen->notice().text().find('\x1B'), std::string::npos);
}

TEST_F(ScreenLoading, TruncatedDescriptionsNeverCrash)
{
    const std::string text = ScreenLoader::builtInText("Rurez.json");
    for (size_t cut : {size_t {0}, size_t {1}, size_t {17}, text.size() / 7, text.size() / 3, text.size() / 2,
                       text.size() - 2})
        expectSurvives(text.substr(0, cut), "cut at " + std::to_string(cut));
}

TEST_F(ScreenLoading, ValuesOfTheWrongTypeAnywhereNeverCrash)
{
    // Replaces one value somewhere in the built-in description by one of another type, or drops
    // elements of an array, many times over.
    const json original = json::parse(ScreenLoader::builtInText("Rurez.json"));
    std::mt19937 random(20);
    const json replacements[] = {json(), json(0), json(-1), json(1e12), json("x"), json::array(), json::object(),
                                 json(true), json::array({json::object()})};
    for (int round = 0; round < 40; ++round) {
        json doc = original;
        for (int change = 0; change < 3; ++change) {
            // Gathered anew each time: an erase moves the nodes behind it.
            const std::vector<json*> nodes = allNodes(doc);
            json* target = nodes[random() % nodes.size()];
            if (target->is_array() && !target->empty() && random() % 2 == 0)
                target->erase(target->begin() + static_cast<long>(random() % target->size()));
            else
                *target = replacements[random() % std::size(replacements)];
        }
        expectSurvives(doc.dump(), "round " + std::to_string(round));
    }
}

TEST_F(ScreenLoading, DeepNestingIsRefusedNotFollowed)
{
    // Pages in pages far deeper than any screen needs.
    json page = {{"page", 13218}, {"url", "/d"}, {"pageContents", json::array()}};
    for (int i = 0; i < 200; ++i)
        page = {{"page", 13218}, {"url", "/d"}, {"pageContents", json::array({page})}};
    std::string problem, source;
    const std::string user = folder("deep");
    std::ofstream(user + "/layout.json") << json({{"pages", json::array({page})}}).dump();
    std::unique_ptr<Screen> screen = loadFrom({user}, problem, source);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(problem.find("nested too deeply"), std::string::npos) << problem;

    // Arrays in arrays, deeper than the parser's own stack would like.
    expectSurvives("{\"pages\": " + std::string(20000, '[') + std::string(20000, ']') + "}", "deep arrays");
}

// A stop asked for while a description of many pages is built ends the build at the next page,
// or at the next step after the last page: no screen comes back (the program is about to end),
// and nothing is reported as broken.
TEST_F(ScreenLoading, AStopDuringTheBuildEndsItAtTheNextPage)
{
    json pages = json::array();
    for (int i = 0; i < 500; ++i)
        pages.push_back({{"page", 13218}, {"url", "/p" + std::to_string(i)}, {"pageContents", json::array()}});
    const std::string user = folder("many");
    std::ofstream(user + "/layout.json") << json({{"pages", pages}}).dump();
    ScreenLoader::Setup setup = loaderSetup({user});
    int asked = 0;
    setup.stopRequested = [&asked] { return ++asked > 20; };
    ScreenLoader loader(std::move(setup));
    testing::internal::CaptureStderr();
    const std::unique_ptr<Screen> screen = loader.load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(asked, 21) << "asked once per page, and not again after the stop";
    EXPECT_EQ(loader.problem(), "");

    // A stop that comes after the last page ends the build too: what is built after the pages
    // (the notices, each of which looks at every entry of the pages) takes its time as well.
    ScreenLoader::Setup late = loaderSetup({user});
    asked = 0;
    late.stopRequested = [&asked] { return ++asked > 500; };
    ScreenLoader lateLoader(std::move(late));
    EXPECT_EQ(lateLoader.load(), nullptr) << "asked " << asked << " times";
    EXPECT_EQ(lateLoader.problem(), "");

    // Without a stop the same description is built whole.
    ScreenLoader whole(loaderSetup({user}));
    const std::unique_ptr<Screen> built = whole.load();
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built->pageRegistry().pageByUrl("/p499"), nullptr);
}

// The JSON library's errors other than parse and type errors have their own words in the report.
TEST_F(ScreenLoading, TheLibrarysOtherErrorsAreReportedAsSuch)
{
    const std::string user = folder("other");
    std::ofstream(user + "/layout.json") << R"({"pages": [{"page": 13218, "url": "/x", "pageContents": []}]})";
    ScreenLoader::Setup setup = loaderSetup({user});
    int asked = 0;
    setup.stopRequested = [&asked]() -> bool {
        if (++asked == 1)
            throw json::other_error::create(501, "an operation the document cannot take", static_cast<const json*>(nullptr));
        return false;
    };
    ScreenLoader loader(std::move(setup));
    testing::internal::CaptureStderr();
    const std::unique_ptr<Screen> screen = loader.load();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(loader.problem().find("Other error in structure file\n"), std::string::npos) << loader.problem();
    EXPECT_NE(loader.problem().find("an operation the document cannot take"), std::string::npos);
    EXPECT_NE(said.find("Other error in structure file"), std::string::npos) << said;
}

// The widget map is written through the safe file layer: a link under its name is replaced by
// the map, never written through to what it points at, and a pipe under its name is replaced
// rather than waited on.
TEST_F(ScreenLoading, TheWidgetMapReplacesALinkOrAPipeUnderItsName)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    const std::string target = dir_.file("precious.txt");
    std::ofstream(target) << "keep me\n";
    std::filesystem::create_symlink(target, dir_.file("linked.map"));
    ASSERT_EQ(::mkfifo(dir_.file("piped.map").c_str(), 0600), 0);
    for (const char* name : {"linked.map", "piped.map"}) {
        SCOPED_TRACE(name);
        const std::string map = dir_.file(name);
        screen->setWidgetMapFile(map);
        screen->descendantsMoved();
        drawFrame(*screen, Size {1200, 800});
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(map)));
        std::ifstream in(map);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("page:13218 "), std::string::npos) << text;
    }
    std::ifstream kept(target);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "keep me\n");
}

// Once the screen's widgets and notices are built, the model's popups are made on the screen's
// popup frame, and with the program's model the About dialog is kept under the About action.
TEST_F(ScreenLoading, ThePopupsAreMadeOnThePopupFrameOfTheScreenBuilt)
{
    ScreenLoader::Setup setup = loaderSetup();
    std::vector<PageHost*> hosts;
    Model* model = model_.get();
    setup.createPopups = [&](PageHost* host) {
        hosts.push_back(host);
        model->createPopups(host);
    };
    ScreenLoader loader(std::move(setup));
    std::unique_ptr<Screen> screen = loader.load();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(hosts, std::vector<PageHost*> {screen->popupFrame()});
    ASSERT_NE(model->popup(ID_ENUMACTION_ABOUT), nullptr);
    EXPECT_EQ(model->popup(ID_ENUMACTION_ABOUT)->host(), screen->popupFrame());
    model->deletePopups();
}

// The screen opens on the page the settings keep; a kept identifier whose page the screen does not
// have would leave the page area empty, so the home page opens instead.
TEST_F(ScreenLoading, TheStartPageIsTheKeptPageElseTheHomePageNeverNone)
{
    auto* displayed = dynamic_cast<Int64Item*>(model_->itemById(PARAM_DISPLAY_DI_0));
    ASSERT_NE(displayed, nullptr);
    const struct {
        int32_t kept;
        const char* url;  // null: the home page
    } cases[] = {{ID_SUBLEVEL_GLOBAL, "/sysconfig"}, {8090, nullptr}};
    for (const auto& c : cases) {
        ASSERT_TRUE(displayed->setValue(c.kept) || displayed->currentValue() == c.kept) << c.kept;
        std::string problem, source;
        std::unique_ptr<Screen> screen = loadFrom({}, problem, source);
        PageRegistry& registry = screen->pageRegistry();
        Page* expected = c.url != nullptr ? registry.pageByUrl(c.url) : registry.homePage();
        ASSERT_NE(expected, nullptr) << c.kept;
        EXPECT_TRUE(registry.isCurrentPage(expected)) << c.kept;
    }
}

// The program's loader installs the screen in the window first and only then asks for the start
// page: until it is installed the screen shows no page it was asked for.
TEST_F(ScreenLoading, TheStartPageIsAskedForOnceTheScreenIsInstalled)
{
    auto* displayed = dynamic_cast<Int64Item*>(model_->itemById(PARAM_DISPLAY_DI_0));
    ASSERT_NE(displayed, nullptr);
    ASSERT_TRUE(displayed->setValue(ID_SUBLEVEL_GLOBAL) || displayed->currentValue() == ID_SUBLEVEL_GLOBAL);
    std::unique_ptr<Screen> window;  // the window's hold on its screen
    int32_t requestedWhenInstalled = 0;
    ScreenLoader::Setup setup = loaderSetup();
    setup.installScreen = [&](std::unique_ptr<Screen> built) {
        requestedWhenInstalled = built->pageRegistry().requestedId();
        window = std::move(built);
        return window.get();
    };
    ScreenLoader loader(std::move(setup));
    std::unique_ptr<Screen> screen = loader.load();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->pageRegistry().requestedId(), -1);
    Screen* built = screen.get();
    EXPECT_EQ(loader.install(std::move(screen)), built);
    EXPECT_EQ(window.get(), built);
    EXPECT_EQ(requestedWhenInstalled, -1);
    PageRegistry& registry = built->pageRegistry();
    EXPECT_EQ(registry.requestedId(), ID_SUBLEVEL_GLOBAL);
    EXPECT_TRUE(registry.isCurrentPage(registry.pageByUrl("/sysconfig")));
}

namespace {

// A window handler that counts the messages it is given and leaves them unhandled.
class CountingHandler : public Delegate {
public:
    bool invoke(HostWindow*) override
    {
        ++calls;
        return false;
    }
    int calls = 0;
};

} // namespace

// Edition 1's screen subscribes the window's two handlers, the first to Ctrl+Alt+S and the second
// to Ctrl+Alt+P; this program's edition subscribes neither, and the screen given to the window
// does not subscribe them either.
TEST_F(ScreenLoading, OnlyEditionOneSubscribesTheWindowsTwoHandlers)
{
    HostWindow window(nullptr);
    for (const int32_t edition : {ScreenLoader::kEdition, 1}) {
        CountingHandler first, second;
        ScreenLoader::Setup setup = loaderSetup();
        setup.ctrlAltSHandler = &first;
        setup.ctrlAltPHandler = &second;
        std::unique_ptr<Screen> screen = ScreenLoader(std::move(setup)).load(edition);
        ASSERT_NE(screen, nullptr) << edition;
        window.setRoot(screen.get());
        const bool subscribed = edition == 1;
        EXPECT_EQ(screen->subscribes(EVENT_CTRL_ALT_S), subscribed) << edition;
        EXPECT_EQ(screen->subscribes(EVENT_CTRL_ALT_P), subscribed) << edition;
        EXPECT_FALSE(screen->sendMessage(EVENT_CTRL_ALT_S, &window)) << edition;
        EXPECT_EQ(first.calls, subscribed ? 1 : 0) << edition;
        EXPECT_EQ(second.calls, 0) << edition;
        EXPECT_FALSE(screen->sendMessage(EVENT_CTRL_ALT_P, &window)) << edition;
        EXPECT_EQ(first.calls, subscribed ? 1 : 0) << edition;
        EXPECT_EQ(second.calls, subscribed ? 1 : 0) << edition;
        window.setRoot(nullptr);
    }
}

// Edition 1's handlers are subscribed on the screen the window has stored, after its
// screen-created step, and before the start page is asked for.
TEST_F(ScreenLoading, EditionOneSubscribesItsHandlersOnceTheScreenIsInstalled)
{
    CountingHandler first, second;
    std::unique_ptr<Screen> window;  // the window's hold on its screen
    bool subscribedWhenInstalled = true;
    ScreenLoader::Setup setup = loaderSetup();
    setup.ctrlAltSHandler = &first;
    setup.ctrlAltPHandler = &second;
    setup.installScreen = [&](std::unique_ptr<Screen> built) {
        subscribedWhenInstalled = built->subscribes(EVENT_CTRL_ALT_S) || built->subscribes(EVENT_CTRL_ALT_P);
        window = std::move(built);
        return window.get();
    };
    ScreenLoader loader(std::move(setup));
    std::unique_ptr<Screen> screen = loader.load(1);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->subscribes(EVENT_CTRL_ALT_S));
    EXPECT_FALSE(screen->subscribes(EVENT_CTRL_ALT_P));
    Screen* installed = loader.install(std::move(screen));
    EXPECT_FALSE(subscribedWhenInstalled);
    EXPECT_TRUE(installed->subscribes(EVENT_CTRL_ALT_S));
    EXPECT_TRUE(installed->subscribes(EVENT_CTRL_ALT_P));
}

// Each edition picks its built-in layout by name, and its options: the defaults and the changes
// of its row.
TEST_F(ScreenLoading, EachEditionPicksItsLayoutAndItsOptions)
{
    using Switches = std::array<int32_t, 12>;
    const Switches defaults {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 2, 1};
    const struct {
        std::vector<int32_t> editions;
        const char* name;
        Switches switches;
        int32_t extraPanels;
        bool inclusive;
        std::vector<int32_t> warningIds;
        std::vector<int32_t> questionIds;
    } cases[] = {
        {{3}, "Rurez.json", {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1}, 0, false, {}, {}},
        {{1}, "OBK_Front.json", {0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 3, 0}, 1, true,
         {PARAM_WARNING_EXCEPTION, PARAM_WARNING_KESTRUNEE, PARAM_ERROR_SOUNDCARD, PARAM_WARNING_HIGHCPU},
         {PARAM_WARNING_CLOSE}},
        {{0, 4, 5, 6, 7}, "Qe.json", defaults, 0, false, {}, {}},
        {{2}, "ZoredUzuzori.json", defaults, 0, false, {}, {}},
        {{8}, "Virivuzed.json", defaults, 0, false, {}, {}},
        {{9, 12, -1}, "", defaults, 0, false, {}, {}},
    };
    // The switches the reader and the screen read stand in the reader's order of them.
    using O = ScreenReaderOptions;
    const int readOrder[] = {O::kNavigationSwitch,  O::kMeterBarSwitch, O::kNavigatorsSwitch, O::kFollowPagesSwitch,
                             O::kActionLabelsSwitch, O::kPresetSwitch,   O::kAboutSwitch};
    for (size_t i = 1; i < std::size(readOrder); ++i)
        EXPECT_LT(readOrder[i - 1], readOrder[i]) << "switch " << i;
    for (const auto& c : cases) {
        for (const int32_t edition : c.editions) {
            EXPECT_EQ(ScreenLoader::builtInName(edition), c.name) << edition;
            const ScreenReaderOptions options = ScreenLoader::optionsFor(edition);
            EXPECT_EQ(options.switches, c.switches) << edition;
            EXPECT_EQ(options.containerFlag, 1) << edition;
            EXPECT_EQ(options.extraPanels, c.extraPanels) << edition;
            EXPECT_EQ(options.warningListIsInclusive, c.inclusive) << edition;
            EXPECT_EQ(options.warningIds, c.warningIds) << edition;
            EXPECT_EQ(options.questionListIsInclusive, c.inclusive) << edition;
            EXPECT_EQ(options.questionIds, c.questionIds) << edition;
        }
    }
}

// The built-in table has its six rows in their order, over one block; a name finds the first row
// whose name has its length and bytes, and a row the program carries no layout for gives no text.
TEST_F(ScreenLoading, TheBuiltInTableFindsARowByItsWholeName)
{
    const char* const names[] = {"OBK_Front.json", "ZoredUzuzori.json", "Qe.json",
                                 "Rurez.json",     "Darnu.json",        "Virivuzed.json"};
    const auto& rows = embeddedLayouts();
    size_t end = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_STREQ(rows[i].name, names[i]) << i;
        EXPECT_EQ(rows[i].offset, end) << "the texts follow one another: " << i;
        end = rows[i].offset + rows[i].length;
    }
    EXPECT_EQ(rows[3].length, kRurezScreenDescriptionSize);
    EXPECT_EQ(ScreenLoader::builtInText("Rurez.json"),
              std::string(embeddedLayoutBlock() + rows[3].offset, rows[3].length));
    EXPECT_TRUE(json::parse(ScreenLoader::builtInText("Rurez.json")).is_object());
    for (const char* other : {"Rurez.jso", "Rurez.json ", "rurez.json", "Rurez", "", "Darnu.json", "Qe.json"})
        EXPECT_EQ(ScreenLoader::builtInText(other), "") << other;
    EXPECT_EQ(ScreenLoader::builtInText(std::string("Rurez.json\0", 11)), "") << "a name with a zero byte after it";
}

// An edition without a built-in layout (and one whose layout the program does not carry) builds
// its screen's furniture from a description with no pages, without a word.
TEST_F(ScreenLoading, AnEditionWithoutALayoutBuildsFromNothingSilently)
{
    for (const int32_t edition : {9, 0}) {
        ScreenLoader loader(loaderSetup());
        testing::internal::CaptureStderr();
        std::unique_ptr<Screen> screen = loader.load(edition);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << edition;
        ASSERT_NE(screen, nullptr) << edition;
        EXPECT_EQ(loader.problem(), "") << edition;
        EXPECT_NE(screen->topBar(), nullptr) << edition;
        EXPECT_EQ(screen->pageRegistry().pageByUrl("/rurez"), nullptr) << edition;
    }
}

// Edition 1's built-in path sets its base sizes, block fade and three font sizes and updates the
// region set with them before its layout is looked up, and builds its screen with its options
// (the keypad, no navigation column, no About and bypass buttons). A "layout.json" of its own
// replaces the built-in layout and leaves the sizes alone.
TEST_F(ScreenLoading, EditionOneSetsItsSizesOnTheBuiltInPathOnly)
{
    const int32_t fontIds[] = {PARAM_SKIN_BLOCKFADE, PARAM_FONT_PT_TOPBAR, PARAM_FONT_PT_NORMAL,
                               PARAM_FONT_PT_PAGEHEADER};
    const std::string user = folder("front panel");
    for (const bool ownFile : {true, false}) {
        float before[4];
        for (int i = 0; i < 4; ++i)
            before[i] = SettingsItem::currentFloat(model_->itemById(fontIds[i]));
        if (ownFile)
            std::ofstream(user + "/layout.json", std::ios::trunc) << kSmallLayout;
        else
            std::filesystem::remove(user + "/layout.json");
        ScreenLoader loader(loaderSetup({user}));
        std::unique_ptr<Screen> screen = loader.load(1);
        ASSERT_NE(screen, nullptr) << ownFile;
        EXPECT_EQ(loader.problem(), "") << ownFile;
        EXPECT_NE(screen->numericKeypad(), nullptr) << ownFile;
        EXPECT_EQ(screen->horizontalSplit(), nullptr) << ownFile;
        EXPECT_TRUE(screen->topBar()->rightBox().children().empty()) << ownFile;
        EXPECT_FALSE(screen->meterBarFlag()) << ownFile;
        if (ownFile) {
            EXPECT_NE(screen->pageRegistry().pageByUrl("/mine"), nullptr);
            EXPECT_EQ(regions_.referenceWidth(), 200.0f);
            EXPECT_EQ(regions_.referenceHeight(), 100.0f);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(SettingsItem::currentFloat(model_->itemById(fontIds[i])), before[i]) << fontIds[i];
            continue;
        }
        EXPECT_EQ(regions_.referenceWidth(), 150.0f);
        EXPECT_EQ(regions_.referenceHeight(), 128.0f);
        const float wanted[] = {0.2f, 22.0f, 19.0f, 21.0f};
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(SettingsItem::currentFloat(model_->itemById(fontIds[i])), wanted[i]) << fontIds[i];
        // The region set took them: the normal, page-header and top-bar sizes, and the measure
        // the base width scales to.
        EXPECT_FLOAT_EQ(regions_.fontSize(2), 19.0f);
        EXPECT_FLOAT_EQ(regions_.fontSize(4), 21.0f);
        EXPECT_FLOAT_EQ(regions_.fontSize(6), 22.0f);
        EXPECT_EQ(regions_.measures().wide, static_cast<int32_t>(std::ceil(150.0f * regions_.scale())));
    }
}

// The screen is built against what the window's region set holds (the built-in defaults, at the
// first load) and takes the configured sizes from the update the loader runs once the screen is
// built, whichever description it came from: the regions then hold what a region set updated
// with the same settings holds, and the top bar, which joined its region while the screen was
// built, is laid out at the configured height.
TEST_F(ScreenLoading, TheBuiltScreenTakesTheConfiguredSizes)
{
    const std::string user = folder("sizes");
    NumericItem* zoom = model_->floatItemById(PARAM_Zoom);
    ASSERT_NE(zoom, nullptr);
    const struct {
        bool ownFile;
        float zoom;
    } cases[] = {{false, 1.5f}, {true, 2.0f}};
    for (const auto& c : cases) {
        if (c.ownFile)
            std::ofstream(user + "/layout.json", std::ios::trunc) << kSmallLayout;
        zoom->setValue(c.zoom);
        ASSERT_NE(regions_.zoom(), c.zoom) << c.ownFile;
        ScreenLoader loader(loaderSetup({user}));
        std::unique_ptr<Screen> screen = loader.load();
        ASSERT_NE(screen, nullptr) << c.ownFile;
        EXPECT_EQ(loader.problem(), "") << c.ownFile;
        EXPECT_EQ(loader.sourceFile().empty(), !c.ownFile);

        RegionSet configured;
        const GuiSettings settings(model_.get());
        configured.update(&settings);
        EXPECT_FLOAT_EQ(regions_.zoom(), c.zoom) << c.ownFile;
        EXPECT_EQ(regions_.measures().topBarH, configured.measures().topBarH) << c.ownFile;
        EXPECT_EQ(regions_.measures().wide, configured.measures().wide) << c.ownFile;
        for (int i = 0; i < RegionSet::kFaceCount; ++i)
            EXPECT_EQ(regions_.font(i)->lineHeight(), configured.font(i)->lineHeight()) << c.ownFile << " " << i;

        drawFrame(*screen, Size {1600, 1000});
        ASSERT_EQ(screen->topBar()->region(), &regions_.region(RegionId::topBar)) << c.ownFile;
        EXPECT_EQ(screen->topBar()->size().height, configured.measures().topBarH) << c.ownFile;
    }
}
