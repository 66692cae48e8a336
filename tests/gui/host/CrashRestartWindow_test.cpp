// The restart after a crash, as an operator meets it: "Restart on unsolvable crashes" is on and
// the window program, started with its crash test, fails; after the restart delay the program runs
// again in the same process. The new program writes to the output the first one was started with
// (while the first one ran, that output was captured for the TCP console through a pipe that died
// with it), and its window says once that it was restarted after a crash.

#include "WindowDriver.h"

#include <csignal>

namespace {

using namespace windowtest;

class CrashRestartWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_crash_restart_"; }

    void writeSettings(bool restartOnCrashes)
    {
        const fs::path folder = home_ / ".config" / "zorvikrurez";
        fs::create_directories(folder);
        std::ofstream(folder / "ZorvikRurez.ini", std::ios::binary)
            << "[Quello Tone Configuration]\r\nBuilt-in Watchdog: Restart on creates and timeouts="
            << (restartOnCrashes ? 1 : 0) << "\r\n";
    }

    // The process number the n-th start of the program announced (0 when it did not).
    static pid_t announcedProcess(const std::string& output, size_t n)
    {
        const std::string running = "is running with its window (process ";
        size_t at = std::string::npos;
        for (size_t i = 0; i < n; ++i) {
            at = output.find(running, at == std::string::npos ? 0 : at + 1);
            if (at == std::string::npos)
                return 0;
        }
        return static_cast<pid_t>(std::atoi(output.c_str() + at + running.size()));
    }
};

} // namespace

TEST_F(CrashRestartWindowTest, TheRestartedProgramKeepsItsOutputAndSaysItWasRestarted)
{
    writeSettings(true);
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    Child program({kProgram, "ERROR"}, programEnvironment(home_, screen_->name().c_str()));
    ASSERT_TRUE(program.waitForOutput("is running with its window", kStartMs)) << program.output();
    ASSERT_NE(findWindow(kStartMs), 0u) << program.output();

    // The crash test fails five seconds after the start.
    ASSERT_TRUE(program.waitForOutput("(Exception 0xc0000005", 30000)) << program.output();
    ASSERT_TRUE(program.waitForOutput("starts again after a crash in 15.0 seconds", 30000)) << program.output();
    // The restart runs with the same command line, crash test included: the restarted program
    // must not start yet another one.
    writeSettings(false);

    // After the restart delay the new program says on the same output that it runs, and why.
    const std::string notice = "Zorvik Rurez was restarted after a crash; the crash is reported in "
                             + (home_ / ".config" / "zorvikrurez" / "Quellotone_Exceptions_Log.txt").string() + ".";
    ASSERT_TRUE(program.waitForOutput(notice, kStartMs))
        << "the restarted program wrote nothing to the output the first one was started with\n"
        << program.output();
    EXPECT_EQ(announcedProcess(program.output(), 2), program.pid()) << program.output();

    // Its window is there, and it ends on a stop signal to the process before its own crash test fails.
    EXPECT_NE(findWindow(kStartMs), 0u) << program.output();
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitExit(30000), 0) << program.output();
    EXPECT_EQ(occurrences(program.output(), notice), 1u) << program.output();
    EXPECT_EQ(occurrences(program.output(), "(Exception 0xc0000005"), 1u) << "the restarted program crashed too";
}
