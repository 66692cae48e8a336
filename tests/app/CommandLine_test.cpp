#include "app/CommandLine.h"
#include "app/util/ServiceDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// The command line as this program reads it, with its own service description.
CommandLineOptions parse(const Words& words)
{
    return parseCommandLine(words, ServiceDescription::forThisProgram());
}

TEST(CommandLine, EveryWord_SelectsItsMode)
{
    struct Case {
        Words words;
        CommandMode mode;
    };
    const Case cases[] = {
        {{}, CommandMode::Gui},
        {{"GUI"}, CommandMode::Gui},
        {{"gui"}, CommandMode::Gui},
        {{"RUN"}, CommandMode::ConsoleRun},
        {{"run"}, CommandMode::ConsoleRun},
        {{"-RUN"}, CommandMode::ConsoleRun},
        {{"-Run"}, CommandMode::ConsoleRun},
        {{"SERVICERUN"}, CommandMode::ServiceRun},
        {{"servicerun"}, CommandMode::ServiceRun},
        {{"-I"}, CommandMode::Install},
        {{"-i"}, CommandMode::Install},
        {{"-U"}, CommandMode::Uninstall},
        {{"-u"}, CommandMode::Uninstall},
        {{"-H"}, CommandMode::Help},
        {{"-?"}, CommandMode::Help},
        {{"-HELP"}, CommandMode::Help},
        {{"--HELP"}, CommandMode::Help},
        {{"--help"}, CommandMode::Help},
    };
    for (const Case& c : cases) {
        CommandLineOptions o = parse(c.words);
        std::string shown = c.words.empty() ? "(none)" : c.words[0];
        EXPECT_TRUE(o.valid()) << shown << ": " << o.error;
        EXPECT_EQ(o.mode, c.mode) << shown;
        EXPECT_FALSE(o.crashTest) << shown;
        EXPECT_EQ(o.delaySeconds, 0.0) << shown;
    }
}

TEST(CommandLine, ErrorAndDelay_CombineWithTheRunningModes)
{
    struct Case {
        Words words;
        CommandMode mode;
        bool crashTest;
        double delay;
    };
    const Case cases[] = {
        {{"ERROR"}, CommandMode::Gui, true, 0.0},
        {{"error", "-RUN"}, CommandMode::ConsoleRun, true, 0.0},
        {{"-DELAY5.0"}, CommandMode::Gui, false, 5.0},
        {{"-delay2.5"}, CommandMode::Gui, false, 2.5},
        {{"-DELAY", "7"}, CommandMode::Gui, false, 7.0},
        {{"-DELAY0"}, CommandMode::Gui, false, 0.0},
        {{"-DELAY30"}, CommandMode::Gui, false, 30.0},
        {{"-DELAY.5"}, CommandMode::Gui, false, 0.5},
        {{"SERVICERUN", "-DELAY3.5", "ERROR"}, CommandMode::ServiceRun, true, 3.5},
    };
    for (const Case& c : cases) {
        CommandLineOptions o = parse(c.words);
        EXPECT_TRUE(o.valid()) << c.words[0] << ": " << o.error;
        EXPECT_EQ(o.mode, c.mode) << c.words[0];
        EXPECT_EQ(o.crashTest, c.crashTest) << c.words[0];
        EXPECT_DOUBLE_EQ(o.delaySeconds, c.delay) << c.words[0];
    }
}

TEST(CommandLine, BadCommandLines_AreRefusedWithAReason)
{
    struct Case {
        Words words;
        const char* reasonPart;
    };
    const Case cases[] = {
        {{"FOO"}, "Unknown command line word \"FOO\""},
        {{"-X"}, "Unknown command line word \"-X\""},
        {{""}, "Unknown command line word \"\""},
        {{"RUN", "extra"}, "Unknown command line word \"extra\""},
        {{"-DELAY"}, "needs a number"},
        {{"-DELAYabc"}, "\"abc\" is not a delay"},
        {{"-DELAY-1"}, "\"-1\" is not a delay"},
        {{"-DELAY5s"}, "\"5s\" is not a delay"},
        {{"-DELAYnan"}, "\"nan\" is not a delay"},
        {{"-DELAYinf"}, "\"inf\" is not a delay"},
        {{"-DELAY1e3"}, "\"1e3\" is not a delay"},
        // Longer than the longest delay: refused, not waited for 30 seconds without a word.
        {{"-DELAY30.1"}, "\"30.1\" seconds is too long a delay; -DELAY needs a number from 0 to 30"},
        {{"-DELAY31"}, "\"31\" seconds is too long a delay"},
        {{"-DELAY100"}, "\"100\" seconds is too long a delay"},
        {{"-DELAY", "45"}, "\"45\" seconds is too long a delay"},
        {{"-DELAY", "RUN"}, "\"RUN\" is not a delay"},
        {{"-I", "-U"}, "Only one command"},
        {{"RUN", "GUI"}, "Only one command"},
        {{"-I", "ERROR"}, "cannot be combined"},
        {{"-U", "-DELAY5"}, "cannot be combined"},
        {{"-H", "ERROR"}, "cannot be combined"},
        // A word given twice: which of two delays would be meant?
        {{"-DELAY1", "-delay", "2"}, "\"-DELAY\" may be given only once."},
        {{"RUN", "ERROR", "error"}, "\"ERROR\" may be given only once."},
    };
    for (const Case& c : cases) {
        CommandLineOptions o = parse(c.words);
        EXPECT_FALSE(o.valid()) << c.words[0];
        EXPECT_NE(o.error.find(c.reasonPart), std::string::npos) << o.error;
    }
}

// A description that does not allow the console's "run" or "gui" word knows no such word; the
// other words, and no word at all, are read as before.
TEST(CommandLine, TheRunAndGuiWordsAreKnownOnlyWhileTheDescriptionAllowsThem)
{
    struct Case {
        bool allowRun;
        bool allowGui;
        Words words;
        bool valid;
    };
    const Case cases[] = {
        {false, true, {"RUN"}, false},  {false, true, {"-run"}, false}, {false, true, {"GUI"}, true},
        {true, false, {"gui"}, false},  {true, false, {"RUN"}, true},   {false, false, {}, true},
        {false, false, {"SERVICERUN"}, true}, {false, false, {"-H"}, true},
    };
    for (const Case& c : cases) {
        ServiceDescription d = ServiceDescription::forThisProgram();
        d.allowRunCommand = c.allowRun;
        d.allowGuiCommand = c.allowGui;
        const CommandLineOptions o = parseCommandLine(c.words, d);
        const std::string shown = c.words.empty() ? "(none)" : c.words[0];
        EXPECT_EQ(o.valid(), c.valid) << shown << " run " << c.allowRun << " gui " << c.allowGui;
        if (!c.valid) {
            EXPECT_NE(o.error.find("Unknown command line word"), std::string::npos) << o.error;
        }
    }
}

TEST(CommandLine, Help_ShowsTheServiceLinesItsDescriptionAllows)
{
    ServiceDescription d = ServiceDescription::forThisProgram();
    d.helpLines = {"first extra line", "second extra line"};
    std::string help = commandLineHelp(d, "zorvikrurez");
    EXPECT_NE(help.find("\nTo run as-if service from command line:       zorvikrurez run \n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("To run with GUI (normally) from command line: zorvikrurez\n"),
              std::string::npos);
    std::size_t gui = help.find("To run with GUI");
    std::size_t first = help.find("first extra line\n");
    std::size_t second = help.find("second extra line\n");
    EXPECT_LT(gui, first);
    EXPECT_LT(first, second);
    for (const char* word : {"-I", "-U", "-RUN", "SERVICERUN", "-DELAY", "ERROR", "--HELP"})
        EXPECT_NE(help.find(word), std::string::npos) << word;

    ServiceDescription plain;
    std::string bare = commandLineHelp(plain, "zr");
    EXPECT_NE(bare.find("To run as-if service"), std::string::npos);
    EXPECT_EQ(bare.find("To run with GUI"), std::string::npos);
}

} // namespace
