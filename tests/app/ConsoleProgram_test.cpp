#include "app/ConsoleProgram.h"
#include "core/ExceptionsLog.h"
#include "core/MessageChannel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The console program with recording hooks; its idle wait reports a termination signal on
// the given pass.
class ConsoleProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageChannel::process().clearPending();
        ExceptionsLog::process().setFolder("");
        hooks.startInstance = [this](bool runningAsService) {
            events.push_back(runningAsService ? "start as the service" : "start");
            return startSucceeds;
        };
        hooks.stopInstance = [this] { events.push_back("stop"); };
        hooks.saveSettings = [this] {
            events.push_back("save");
            return saveSucceeds;
        };
        hooks.mainLoop.idleWait = [this](int) {
            events.push_back("wait");
            return ++waits == signalOnWait ? 15 : 0;
        };
    }
    int runProgram(ConsoleProgramOptions options = {})
    {
        ConsoleProgram program(options, hooks, out);
        return program.run();
    }

    InstanceHooks hooks;
    std::vector<std::string> events;
    std::ostringstream out;
    bool startSucceeds = true;
    bool saveSucceeds = true;
    int waits = 0;
    int signalOnWait = 2;
};

TEST_F(ConsoleProgramTest, TerminationSignal_StopsTheInstanceThenSavesAndEndsWithZero)
{
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "wait", "wait", "stop", "save"}));
    std::string text = out.str();
    EXPECT_NE(text.find("Zorvik Rurez 10.11 BETA003 is running as a console program"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Press Ctrl+C to stop."), std::string::npos);
    EXPECT_NE(text.find("Stopped."), std::string::npos);
}

TEST_F(ConsoleProgramTest, FailedSaveAtTheStop_EndsWithOne)
{
    saveSucceeds = false;
    EXPECT_EQ(runProgram(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "wait", "wait", "stop", "save"}));
    EXPECT_NE(out.str().find("Stopped."), std::string::npos);
}

TEST_F(ConsoleProgramTest, ServiceMode_SaysSoAndOffersNoCtrlC)
{
    ConsoleProgramOptions options;
    options.serviceMode = true;
    EXPECT_EQ(runProgram(options), 0);
    EXPECT_EQ(events.front(), "start as the service");
    EXPECT_NE(out.str().find("is running as the service"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("Ctrl+C"), std::string::npos);
}

TEST_F(ConsoleProgramTest, InstanceThatCannotStart_EndsWithOneAndNothingToStop)
{
    startSucceeds = false;
    EXPECT_EQ(runProgram(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    EXPECT_NE(out.str().find("The instance could not be started."), std::string::npos);
}

TEST_F(ConsoleProgramTest, MessagesAreShownOnTheConsole)
{
    hooks.mainLoop.idleWait = [this](int) {
        if (++waits == 1)
            post_warning_message("Input: device lost");
        return waits == 3 ? 15 : 0;
    };
    EXPECT_EQ(runProgram(), 0);
    EXPECT_NE(out.str().find("\nInput: device lost\n"), std::string::npos) << out.str();
}

TEST_F(ConsoleProgramTest, StopBeforeTheCrashTestFails_EndsTheCrashTestQuietly)
{
    ConsoleProgramOptions options;
    options.crashTest = true;
    options.crashTestDelayMs = 600000;
    EXPECT_EQ(runProgram(options), 0);
    EXPECT_EQ(events.back(), "save");
}

} // namespace
