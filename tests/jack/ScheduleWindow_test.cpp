// A scheduled settings file that cannot be loaded, over a running processing (a JACK server of the
// test's own, dummy backend, drives the program, so its scheduler runs): the window's message line
// says which row's file failed, why, and ends the sentence.

#include "tests/gui/host/WindowDriver.h"
#include "tests/jack/JackServer.h"
#include "tests/jack/JackToneClient.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace windowtest;

constexpr int kServerStartMs = 15000;

class ScheduleWindow : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_schedule_load_"; }

    // The map's key that starts with the text, once it shows ("" when none does in the time).
    std::string keyStartingWith(const std::string& start, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (const MapEntry& e : readMap())
                if (e.key.rfind(start, 0) == 0)
                    return e.key;
            if (Clock::now() >= end)
                return {};
            sleepMs(100);
        }
    }
};

} // namespace

TEST_F(ScheduleWindow, AFailedScheduledLoadSaysWhyOnTheMessageLine)
{
    const std::string server = "zrschedule" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    JackServer jack(server);
    JackToneClient client;
    const auto serverUntil = Clock::now() + std::chrono::milliseconds(kServerStartMs);
    bool opened = false;
    while (!(opened = client.open("rurezschedule")) && jack.running() && Clock::now() < serverUntil)
        sleepMs(200);
    if (!opened)
        GTEST_SKIP() << "No JACK server could be started here: " << client.error();

    // One row, so it is in force whatever the time of the week; its file is not there.
    fs::create_directories(home_ / ".config" / "zorvikrurez");
    std::ofstream(home_ / ".config" / "zorvikrurez" / "ZorvikRurez.ini")
        << "[Quello Tone Dynamic Settings]\nScheduler Enabled=1\nScheduler items shown=1\nSchedule time 0=mon 10:30\n"
           "Schedule file 0=/nonexistent/missing.kps\n";

    ASSERT_NO_FATAL_FAILURE(openDisplay());
    extraEnvironment_ = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();

    // On a loaded machine the JACK server drops periods, and the program's notices of them come
    // before this one on the message line: those are closed as they show, one at a time.
    std::string said;
    for (const auto end = Clock::now() + std::chrono::seconds(60); said.empty() && Clock::now() < end;) {
        said = keyStartingWith("notice-line:The_settings_file_scheduled_for", 500);
        MapEntry cross;
        if (said.empty() && messageLine().rfind("Audio_dropouts", 0) == 0 && findRect("notice-line-close", cross, 100))
            click(window, cross.left + cross.width / 2, cross.top + cross.height / 2);
    }
    EXPECT_EQ(said, "notice-line:The_settings_file_scheduled_for_\"mon_10:30\"_could_not_be_loaded_because_it_does_not_"
                    "exist:_\"/nonexistent/missing.kps\".")
        << widgetMap() << program->output();

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
