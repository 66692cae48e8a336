// The GUI host times every frame it builds: the instance's hooks come right before and right
// after each frame, in pairs, around the frame's own work, so the GUI load read-out measures the
// frames and not the time between them.

#include "WindowDriver.h"
#include "gui/host/GuiHost.h"
#include "tests/support/EnvironmentOverride.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace windowtest;

TEST(FrameTiming, EveryFrameTheWindowBuildsIsBracketedByTheTimingHooks)
{
    const std::string xvfb = findXvfb();
    if (xvfb.empty())
        GTEST_SKIP() << "no Xvfb";
    VirtualDisplay screen(xvfb);
    ASSERT_FALSE(screen.name().empty()) << "Xvfb did not start";
    // The window on the virtual screen; no session bus, so no tray (as on a desktop without one).
    const EnvironmentOverride display("DISPLAY", screen.name());
    const EnvironmentOverride bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zr-no-bus");

    int starts = 0, ends = 0, changesInside = 0, changesOutside = 0;
    bool paired = true;
    GuiHostSetup setup;
    setup.title = "Zorvik Rurez frame timing";
    setup.frameStarts = [&] {
        paired = paired && starts == ends;
        ++starts;
    };
    setup.frameEnds = [&] {
        paired = paired && starts == ends + 1;
        ++ends;
    };
    setup.frameChanges = [&] { ++(starts == ends + 1 ? changesInside : changesOutside); };
    {
        GuiHost host(setup);
        std::string reason;
        ASSERT_TRUE(host.prepare(reason) && host.open(reason)) << reason;
        const auto end = Clock::now() + std::chrono::milliseconds(500);
        while (Clock::now() < end) {
            if (!host.pumpEvents())
                host.waitForEvents(20);
        }
        host.stop();
    }

    EXPECT_GT(starts, 5) << "frames in half a second";
    EXPECT_EQ(starts, ends);
    EXPECT_TRUE(paired) << "a start before the last frame ended, or an end without a start";
    EXPECT_EQ(changesInside, starts) << "the frame's own work runs between the hooks";
    EXPECT_EQ(changesOutside, 0);
}

} // namespace
