#include "WindowDriver.h"
#include <iostream>
namespace { using namespace windowtest; class Explore : public WindowTestBase {}; }
TEST_F(Explore, Pages)
{
    screen_ = std::make_unique<VirtualDisplay>(xvfb_);
    display_ = XOpenDisplay(screen_->name().c_str());
    ASSERT_NE(display_, nullptr);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    auto program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u);
    sleepMs(2000);
    std::set<std::string> seen;
    const char* only = std::getenv("EXPLORE_PAGE");
    for (int round = 0; round < 40; ++round) {
        std::string p;
        for (const MapEntry& e : readMap())
            if (e.key.rfind("page:", 0) == 0 && seen.insert(e.key).second) { p = e.key; break; }
        if (p.empty()) break;
        if (only != nullptr && p != only) continue;
        int x = 0, y = 0;
        ASSERT_TRUE(findWidget(p, x, y, 5000));
        click(window, x, y);
        sleepMs(1500);
        std::cout << "== " << p << "\n";
        for (const MapEntry& e : readMap())
            if (e.key.rfind("page:", 0) != 0)
                std::cout << e.key << " " << e.left << " " << e.top << " " << e.width << " " << e.height << " " << e.kind << "\n";
        Capture c = capture(window);
        writePng("/tmp/i30/" + p.substr(5) + ".png", c.pixels, c.width, c.height);
    }
    ::kill(program->pid(), SIGTERM);
    program->waitExit(kStartMs);
    std::cout << program->output() << "\n";
}
