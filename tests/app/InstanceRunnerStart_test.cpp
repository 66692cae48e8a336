// The runner's start and stop around the main window: the order of the screen load, the frame
// ticker and the window's opening, the start's flags and GUI mutex, what a repeated start does,
// and what a throwing screen load leaves.

#include "app/InstanceRunner.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "tests/app/RunnerStarts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The main window as the start and the stop see it: each step writes down its name, with what the
// runner showed at that moment.
struct RecordedWindow {
    RecordedWindow(InstanceRunner& r, InstanceProcessor& p) : runner(r), processor(p) {}
    InstanceRunner& runner;
    InstanceProcessor& processor;
    std::vector<std::string> calls;
    bool throwOnLoad = false;
    int token = 0;

    std::string state() const
    {
        return std::string(runner.isRunning() ? " ticker" : "")
            + (processor.displayCapture().guiAttached.load() ? " attached" : "")
            + (runner.screenLoaded() ? " loaded" : "") + (runner.stopInProgress() ? " stopping" : "");
    }
    InstanceRunner::GuiSteps steps()
    {
        InstanceRunner::GuiSteps s;
        s.resetWindowPlacements = [this] { calls.push_back("placements" + state()); };
        s.loadScreen = [this] {
            calls.push_back("screen" + state());
            if (throwOnLoad)
                throw std::runtime_error("screen");
        };
        s.openWindow = [this]() -> const void* {
            calls.push_back("open" + state());
            return &token;
        };
        s.updateTitleText = [this] { calls.push_back("title" + state()); };
        s.closeWindow = [this] { calls.push_back("close" + state()); };
        return s;
    }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(RunnerStart, TheRecordStartsWithTheWindowToOpenAndNoInstance)
{
    InstanceRunner runner;
    EXPECT_EQ(runner.attachedProcessor(), nullptr);
    EXPECT_TRUE(runner.openWindowPending());
    EXPECT_EQ(runner.instanceNumber(), 0);
    EXPECT_FALSE(runner.guiEnabled());
    EXPECT_FALSE(runner.guiMode());
    EXPECT_FALSE(runner.screenLoaded());
    EXPECT_FALSE(runner.settingsReady());
    EXPECT_FALSE(runner.stopInProgress());
    EXPECT_FALSE(runner.runnerStopped());
    EXPECT_EQ(runner.guiMutex(), nullptr);
}

// With the GUI the screen is loaded before the ticker runs and the window opens once the ticker
// runs and the GUI counts as attached; the title comes last. Without it no window step runs, no
// ticker starts and guiAttached stays clear; the instance is enabled either way.
TEST(RunnerStart, TheScreenLoadsBeforeTheTickerAndTheWindowOpensAfterIt)
{
    const struct {
        bool withGui;
        Calls calls;
    } cases[] = {
        {true, {"placements", "screen", "open ticker attached loaded", "title ticker attached loaded"}},
        {false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withGui ? "with the GUI" : "console");
        InstanceProcessor processor;
        InstanceRunner runner;
        RecordedWindow window(runner, processor);
        runner.setGuiSteps(window.steps());
        startWith(runner, &processor, c.withGui);
        ASSERT_EQ(runner.attachedProcessor(), &processor);
        EXPECT_EQ(window.calls, c.calls);
        EXPECT_TRUE(processor.instanceEnabled.load());
        EXPECT_EQ(runner.isRunning(), c.withGui);
        EXPECT_EQ(processor.displayCapture().guiAttached.load(), c.withGui);
        EXPECT_EQ(processor.displayCapture().guiShown.load(), c.withGui);
        EXPECT_EQ(processor.displayCapture().windowHandle.load(), c.withGui ? &window.token : nullptr);
        EXPECT_EQ(runner.screenLoaded(), c.withGui);
        EXPECT_EQ(runner.settingsReady(), c.withGui);
        EXPECT_EQ(runner.openWindowPending(), !c.withGui);
        EXPECT_EQ(runner.guiEnabled(), c.withGui);
        EXPECT_EQ(runner.guiMutex() != nullptr, c.withGui);
        EXPECT_FALSE(runner.runnerStopped());
        runner.stop();
    }
}

// A start while the instance is attached: without the GUI it returns after the floating-point
// set-up; with it the screen is loaded only when none is (a first start without the GUI loaded
// none), without the placement reset of the first start, and the window is opened only while its
// opening is pending; the ticker runs, the start is marked finished and the title comes last.
TEST(RunnerStart, ARepeatedStartLoadsOnlyAMissingScreenAndOpensOnlyAPendingWindow)
{
    const struct {
        bool firstWithGui;
        bool withGui;
        Calls calls;
    } cases[] = {
        {true, false, {}},
        {true, true, {"title ticker attached loaded"}},
        {false, false, {}},
        {false, true, {"screen", "open ticker attached loaded", "title ticker attached loaded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.firstWithGui ? "GUI" : "console") + " then " + (c.withGui ? "GUI" : "console"));
        InstanceProcessor processor;
        InstanceRunner runner;
        RecordedWindow window(runner, processor);
        runner.setGuiSteps(window.steps());
        startWith(runner, &processor, c.firstWithGui);
        ASSERT_EQ(runner.attachedProcessor(), &processor);
        window.calls.clear();
        InstanceProcessor other;
        startWith(runner, &other, c.withGui);
        EXPECT_EQ(runner.attachedProcessor(), &processor) << "the instance stays";
        EXPECT_EQ(window.calls, c.calls);
        EXPECT_EQ(runner.isRunning(), c.firstWithGui || c.withGui);
        EXPECT_EQ(runner.settingsReady(), c.firstWithGui || c.withGui);
        EXPECT_EQ(runner.screenLoaded(), c.firstWithGui || c.withGui);
        runner.stop();
    }
}

// The stop in GUI mode closes the window while it runs (stopInProgress raised), after the ticker
// has stopped and the screen counts as gone (the GUI stays attached in the display record: nothing
// clears it); then the GUI mutex is closed and the next start with
// the GUI loads the screen and opens the window again. A console runner's stop closes nothing.
TEST(RunnerStart, TheStopClosesTheWindowAndTheNextStartReopensIt)
{
    const struct {
        bool withGui;
        Calls stopCalls;
    } cases[] = {
        {true, {"close attached stopping"}},
        {false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withGui ? "with the GUI" : "console");
        InstanceProcessor processor;
        InstanceRunner runner;
        RecordedWindow window(runner, processor);
        runner.setGuiSteps(window.steps());
        startWith(runner, &processor, c.withGui);
        window.calls.clear();
        runner.stop();
        EXPECT_EQ(window.calls, c.stopCalls);
        EXPECT_TRUE(runner.runnerStopped());
        EXPECT_FALSE(runner.stopInProgress());
        EXPECT_FALSE(runner.screenLoaded());
        EXPECT_EQ(runner.guiMutex(), nullptr);
        EXPECT_TRUE(runner.openWindowPending());
        if (!c.withGui)
            continue;
        window.calls.clear();
        startWith(runner, &processor, true);
        EXPECT_EQ(window.calls,
                  (Calls {"placements attached", "screen attached", "open ticker attached loaded",
                          "title ticker attached loaded"}));
        EXPECT_FALSE(runner.runnerStopped());
        EXPECT_NE(runner.guiMutex(), nullptr);
        runner.stop();
    }
}

// The stop takes the window for hidden before the instance shuts down (the engine's detach sees
// guiShown clear already), and with the GUI frees the tray icon once the instance is down, before
// the window closes; a console runner has no icon to free.
TEST(RunnerStart, TheStopHidesTheWindowFirstAndFreesTheTrayIconBeforeTheWindowCloses)
{
    const struct {
        bool withGui;
        Calls stopCalls;
    } cases[] = {
        {true, {"detach", "tray", "close"}},
        {false, {"detach"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withGui ? "with the GUI" : "console");
        InstanceProcessor processor;
        InstanceRunner runner;
        RecordedWindow window(runner, processor);
        InstanceRunner::GuiSteps steps = window.steps();
        const auto shown = [&processor] { return processor.displayCapture().guiShown.load() ? " shown" : ""; };
        steps.freeTrayIcon = [&] { window.calls.push_back(std::string("tray") + shown()); };
        steps.closeWindow = [&] { window.calls.push_back(std::string("close") + shown()); };
        runner.setGuiSteps(std::move(steps));
        startWith(runner, &processor, c.withGui);
        processor.displayCapture().guiShown.store(true);
        window.calls.clear();
        runner.stop([&] { window.calls.push_back(std::string("detach") + shown()); });
        EXPECT_EQ(window.calls, c.stopCalls);
        EXPECT_FALSE(processor.displayCapture().guiShown.load());
    }
}

// A screen load that throws ends the start where it is, without a word: the instance is there,
// but the ticker does not run, the window stays closed and the start never counts as finished.
TEST(RunnerStart, AThrowingScreenLoadLeavesTheTickerUnstartedAndTheWindowClosed)
{
    InstanceProcessor processor;
    InstanceRunner runner;
    RecordedWindow window(runner, processor);
    window.throwOnLoad = true;
    runner.setGuiSteps(window.steps());
    startWith(runner, &processor, true);
    EXPECT_EQ(runner.attachedProcessor(), &processor);
    EXPECT_EQ(window.calls, (Calls {"placements", "screen"}));
    EXPECT_FALSE(runner.hasHandle());
    EXPECT_FALSE(processor.displayCapture().guiAttached.load());
    EXPECT_EQ(processor.displayCapture().windowHandle.load(), nullptr);
    EXPECT_FALSE(runner.screenLoaded());
    EXPECT_FALSE(runner.settingsReady());
    EXPECT_TRUE(runner.openWindowPending());
    runner.stop();
}

// The start without an instance creates it through the runner's instance creation, once: with the
// start record, the instance number and the runner, while the processing thread already runs and
// before anything is bound; the processor it gives becomes the runner's. A start with the instance
// there creates none.
TEST(RunnerStart, TheStartCreatesTheInstanceWhenTheRunnerHasNone)
{
    struct Seen {
        const InstanceStartInfo* record;
        int32_t number;
        const InstanceRunner* runner;
        bool threadRan;
        const InstanceProcessor* bound;
    };
    InstanceProcessor processor;
    InstanceRunner runner;
    InstanceStartInfo record;
    std::vector<Seen> seen;
    runner.setInstanceCreation([&](const InstanceStartInfo* r, int32_t number, InstanceRunner& who) {
        seen.push_back({r, number, &who, who.processingThreadRunning(), who.attachedProcessor()});
        return &processor;
    });
    runner.start(false, &record);
    ASSERT_EQ(runner.attachedProcessor(), &processor);
    EXPECT_TRUE(processor.instanceEnabled.load());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].record, &record);
    EXPECT_EQ(seen[0].number, 0);
    EXPECT_EQ(seen[0].runner, &runner);
    EXPECT_TRUE(seen[0].threadRan) << "the processing thread runs before the instance is created";
    EXPECT_EQ(seen[0].bound, nullptr);
    runner.start(false, &record);
    EXPECT_EQ(seen.size(), 1u) << "the instance exists";
    runner.stop();
}

// A start whose creation makes no instance, or that has no creation, leaves the runner without a
// processor and ends before the instance's steps: the FM analysers are not set up.
TEST(RunnerStart, AStartThatCreatesNoInstanceLeavesTheRunnerWithoutOne)
{
    for (const bool withCreation : {true, false}) {
        SCOPED_TRACE(withCreation ? "a creation that gives none" : "no creation");
        InstanceRunner runner;
        int calls = 0;
        if (withCreation)
            runner.setInstanceCreation([&](const InstanceStartInfo*, int32_t, InstanceRunner&) -> InstanceProcessor* {
                ++calls;
                return nullptr;
            });
        runner.start();
        EXPECT_EQ(runner.attachedProcessor(), nullptr);
        EXPECT_EQ(calls, withCreation ? 1 : 0);
        EXPECT_FALSE(runner.fmAnalysers().isSetUp());
        runner.stop();
    }
}
