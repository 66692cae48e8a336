// The buttons that open a web page, through the real window under a virtual X server, with a
// stand-in for the desktop's browser launcher that runs until the test lets it end and then
// fails: while it runs the window goes on answering (Escape closes the About popup), and once it
// has failed the message line says which page could not be opened and the program has reaped it.

#include "WindowDriver.h"

#include <dirent.h>
#include <sys/stat.h>

namespace {

using namespace windowtest;

constexpr int kAboutButton = 10375;
constexpr int kWebsiteButton = 14172;
constexpr int kButtonsPage = 10361;
constexpr int kHelpButton = 10376;

class AddressOpenerWindow : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_address_opener_"; }

    // The launcher notes the address it is given, waits for the release file and exits with 3
    // (what xdg-open answers when no browser could be found).
    void installSlowFailingOpener()
    {
        const fs::path bin = home_ / "bin";
        fs::create_directories(bin);
        const fs::path script = bin / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened().string() << "'\n"
                              << "while [ ! -e '" << release().string() << "' ]; do sleep 0.05; done\nexit 3\n";
        ::chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        extraEnvironment_.push_back("PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    }
    fs::path opened() const { return home_ / "opened.txt"; }
    fs::path release() const { return home_ / "release"; }

    // The last address the launcher was given, once it has been given any.
    std::string lastOpened(int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string last;
        do {
            std::ifstream in(opened());
            for (std::string line; std::getline(in, line);)
                last = line;
            if (!last.empty())
                return last;
            sleepMs(50);
        } while (Clock::now() < end);
        return last;
    }

    // The states ('S', 'R', 'Z', ...) of the processes whose parent is pid.
    static std::vector<char> childStates(pid_t pid)
    {
        std::vector<char> states;
        DIR* proc = ::opendir("/proc");
        if (proc == nullptr)
            return states;
        while (dirent* entry = ::readdir(proc)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
                continue;
            std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
            std::string stat;
            std::getline(in, stat);
            // "pid (name) state parent ...": the name may hold blanks and parentheses.
            const size_t close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(stat.substr(close + 1));
            char state = 0;
            long parent = 0;
            if (rest >> state >> parent && parent == pid)
                states.push_back(state);
        }
        ::closedir(proc);
        return states;
    }
};

} // namespace

TEST_F(AddressOpenerWindow, TheWindowAnswersWhileAnOpenerRunsAndTheMessageLineSaysWhenItFailed)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    installSlowFailingOpener();
    extraEnvironment_.push_back("ZORVIKRUREZ_HOME_PAGE=https://example.invalid/home");
    extraEnvironment_.push_back("ZORVIKRUREZ_PROFILE_PAGE=https://example.invalid/profile");
    extraEnvironment_.push_back("ZORVIKRUREZ_HASHTAG_PAGE=https://example.invalid/hashtag");
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);

    // Every button of the About popup that opens an address.
    const struct {
        std::string button;
        std::string address;
    } buttons[] = {
        {std::to_string(kWebsiteButton), "https://example.invalid/home"},
        {"about:profile", "https://example.invalid/profile"},
        {"about:hashtag", "https://example.invalid/hashtag"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        fs::remove(release());
        ASSERT_TRUE(clickWidget(window, std::to_string(kAboutButton))) << widgetMap();
        ASSERT_TRUE(clickWidget(window, b.button)) << "the About popup shows no " << b.button << "\n" << widgetMap();
        ASSERT_EQ(lastOpened(30000), b.address);

        // The launcher runs: the window still takes the keys.
        pressKey(XK_Escape);
        EXPECT_TRUE(gone(b.button, 30000)) << "the window did not answer while the launcher ran";
        const std::vector<char> running = childStates(program->pid());
        EXPECT_EQ(running.size(), 1u) << "the launcher is not running beside the window";

        // It fails: the message line says so, and nothing of it is left.
        std::ofstream(release()).put('\n');
        const std::string said = "notice-line:The_web_page_" + b.address + "_could_not_be_opened:_xdg-open_ended_with_exit_code_3.";
        EXPECT_TRUE(shown(said, 30000)) << widgetMap();
        EXPECT_TRUE(childStates(program->pid()).empty()) << "the ended launcher was not reaped";
    }

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}

TEST_F(AddressOpenerWindow, TheHelpButtonOpensTheConfiguredHelpPage)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    installSlowFailingOpener();
    extraEnvironment_.push_back("ZORVIKRUREZ_HELP_PAGE=https://example.invalid/help");
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);

    ASSERT_NO_FATAL_FAILURE(openPage(window, {kButtonsPage}));
    // The page may stand taller than the window: the wheel over it brings the button into view.
    ASSERT_TRUE(wheelUntilShown(window, geometry(window).width - 20, geometry(window).height / 2,
                                std::to_string(kHelpButton)))
        << widgetMap();
    ASSERT_TRUE(clickWidget(window, std::to_string(kHelpButton))) << widgetMap();
    ASSERT_EQ(lastOpened(30000), "https://example.invalid/help") << program->output();
    std::ofstream(release()).put('\n');
    EXPECT_TRUE(shown("notice-line:The_web_page_https://example.invalid/help_could_not_be_opened:_xdg-open_ended_with_exit_code_3.",
                      30000))
        << widgetMap();

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
