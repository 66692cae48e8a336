// The window's message line as an operator meets it: its cross takes clicks on itself only (a
// click on the blank after a short notice leaves the notice), and after a start from a damaged
// settings file the line brings the program's reports first, the line that keeps the RDS sender
// off right after the damaged file's report, and only then the lines the terminal had as they
// happened (no sound device).

#include "WindowDriver.h"

namespace {

using namespace windowtest;

class MessageLineWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_message_line_"; }

    MapEntry entryOf(const std::string& key)
    {
        for (const MapEntry& e : readMap())
            if (e.key == key && e.height > 0)
                return e;
        return {};
    }

    // Waits until the line shows something other than before ("" when it shows nothing then).
    std::string nextLine(const std::string& before)
    {
        std::string shown = messageLine();
        for (const auto end = Clock::now() + std::chrono::milliseconds(30000); shown == before && Clock::now() < end;
             shown = messageLine())
            sleepMs(50);
        return shown;
    }
};

// The map writes a text's blanks as "_".
std::string mapped(const std::string& text)
{
    std::string field;
    for (char c : text)
        field += c == ' ' ? '_' : c;
    return field;
}

} // namespace

TEST_F(MessageLineWindowTest, TheCrossTakesClicksOnItselfOnly)
{
    // A short notice: the DPI the window cannot use, said in one line of the wide window.
    extraEnvironment_ = {"ZORVIKRUREZ_DPI=abc"};
    ASSERT_NO_FATAL_FAILURE(openDisplay("1302x704x24"));
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    const std::string shortNotice = mapped("ZORVIKRUREZ_DPI=\"abc\" is no DPI");

    // Every notice in turn: its cross is no wider than a glyph; while the short one shows, a
    // click on the blank right half of the line leaves it, and its cross closes it.
    std::string shown = nextLine("");
    bool sawShort = false;
    for (int closed = 0; !shown.empty() && closed < 20; ++closed) {
        SCOPED_TRACE(shown);
        MapEntry cross;
        ASSERT_TRUE(findRect("notice-line-close", cross, 30000)) << widgetMap();
        const MapEntry line = entryOf("notice-line:" + shown);
        EXPECT_LE(cross.width, 3 * std::min(cross.height, 24)) << "the cross spans more than its glyph\n" << widgetMap();
        if (shown.rfind(shortNotice, 0) == 0) {
            sawShort = true;
            click(window, line.left + line.width * 3 / 4, line.top + line.height / 2);
            sleepMs(1000);
            EXPECT_EQ(messageLine(), shown) << "a click on the blank after the notice closed it";
        }
        click(window, cross.left + cross.width / 2, cross.top + cross.height / 2);
        const std::string before = shown;
        shown = nextLine(before);
        ASSERT_NE(shown, before) << "the cross did not close the notice\n" << widgetMap();
    }
    EXPECT_TRUE(sawShort) << "the DPI notice never showed\n" << program->output();

    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}

TEST_F(MessageLineWindowTest, TheSendersLineComesWithTheDamagedFilesReportBeforeTheTerminalsLines)
{
    extraEnvironment_ = {"ZORVIKRUREZ_DPI=96", "JACK_DEFAULT_SERVER=zr_no_server_" + std::to_string(::getpid())};
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    const fs::path data = home_ / ".config/zorvikrurez";
    fs::create_directories(data);
    const fs::path settings = data / "ZorvikRurez.ini";
    // Cut in its last line, and no backup: the settings start from their defaults, the sender off.
    std::ofstream(settings, std::ios::binary) << "[Preset info]\r\nName=x\r\n[Rur";
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    ASSERT_TRUE(program->waitForOutput(" is damaged", kStartMs)) << program->output();
    const bool noDevice = program->waitForOutput("No sound device found: ", 10000);

    const std::string damaged = mapped("The settings file " + settings.string() + " is damaged");
    const std::string senderOff = mapped("the RDS sender stays off until it is switched on.");
    const std::string told = mapped("No sound device found: ");
    // The line shows what it holds once it holds all three (or two without the device's line).
    const std::string count = noDevice ? "(2_more)" : "(1_more)";
    for (const auto end = Clock::now() + std::chrono::milliseconds(kStartMs);
         entryOf("notice-line-count:" + count).height == 0 && Clock::now() < end;)
        sleepMs(50);
    std::vector<std::string> seen;
    for (std::string shown = messageLine(); !shown.empty() && seen.size() < 20; shown = nextLine(seen.back())) {
        seen.push_back(shown);
        MapEntry cross;
        ASSERT_TRUE(findRect("notice-line-close", cross, 30000)) << widgetMap();
        click(window, cross.left + cross.width / 2, cross.top + cross.height / 2);
    }
    std::string order;
    for (const std::string& s : seen)
        order += s + "\n";
    ASSERT_GE(seen.size(), 2u) << order;
    EXPECT_EQ(seen[0].rfind(damaged, 0), 0u) << "the damaged file's report is not first\n" << order;
    EXPECT_NE(seen[1].find(senderOff), std::string::npos) << "the sender's line does not follow the report\n" << order;
    if (noDevice) {
        ASSERT_GE(seen.size(), 3u) << order;
        EXPECT_EQ(seen[2].rfind(told, 0), 0u) << "the terminal's line does not come after the reports\n" << order;
    }

    ::kill(program->pid(), SIGTERM);
    EXPECT_NE(program->waitExit(kStartMs), -1) << program->output();
}
