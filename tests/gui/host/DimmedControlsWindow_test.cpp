// Controls drawn dimmed, in the real window: with the Rurez switch off the Rurez page's entries,
// slider and drop-down stand dimmed, and with polling and the schedule off so do the polling
// group's check box and path entry and the schedule's list buttons. Such a control takes no
// click, no key and no wheel: each is clicked, typed into, stepped with the arrows and the wheel,
// and Tab is pressed, and each control looks afterwards as it did before. A toggle
// page's button (in a screen description of the user's) dimmed with the Rurez switch opens
// nothing, and neither does a menu's header dimmed with its settings ("Advanced synchronisation
// settings" without a sound card), where a lit one opens.

#include "WindowDriver.h"

#include <functional>

namespace {

using namespace windowtest;

constexpr int kRurezPage = 13218;
constexpr int kRurezSwitch = 8090;
constexpr int kHostEntry = 8091;
constexpr int kRepeatSlider = 8093;
constexpr int kMethodDropDown = 8523;
constexpr int kConfigurationPage = 10178;
constexpr int kSchedulerPage = 10183;
constexpr int kPollPath = 9047;
constexpr int kPollLoadAll = 8105;
constexpr int kScheduleList = 8140;
constexpr int kFirstRowTime = 11500;
constexpr int kRdsDataPage = 14105;
constexpr int kIoPage = 11294;
constexpr int kSoundCardsPage = 10185;
constexpr int kInputPage = 10188;
// The input page's menus: the driver workaround's (lit) and the advanced synchronisation's, dimmed
// while no sound card feeds the resampler, with a setting of each.
constexpr int kWorkaroundMenu = 14087;
constexpr int kWorkaroundSetting = 8049;
constexpr int kAdvancedSyncMenu = 13288;
constexpr int kRelativeAdjust = 534;
constexpr int kOpenPiCode = 8047;

// The Rurez page with the switch and a toggle page of the RDS data, which the switch dims.
constexpr const char* kToggleLayout = R"({"pages": [
  {"page": 13218, "url": "/rurez", "pageContents": [{"section": 14104, "sectionContents": [
    {"menu": 13045, "menuWidgets": [
      {"widget": 8090},
      {"togglePage": 14105, "togglePageContents": [{"section": 14105, "sectionContents": [
        {"menu": 14106, "menuWidgets": [{"widget": 8047}]}]}]}]}]}]}]})";

class DimmedControlsWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_dimmed_"; }

    struct Look {
        MapEntry place;
        std::vector<uint32_t> pixels;
        bool operator==(const Look& o) const
        {
            return place.left == o.place.left && place.top == o.place.top && place.width == o.place.width
                   && place.height == o.place.height && pixels == o.pixels;
        }
    };

    // The control's place and pixels, once they have stayed the same over a few frames (a
    // loaded machine draws slowly); the pointer rests away from every control.
    Look look(Window window, const std::string& key)
    {
        moveTo(window, 5, geometry(window).height - 5);
        const auto once = [&] { return lookNow(window, key); };
        Look last = once();
        const auto end = Clock::now() + std::chrono::seconds(20);
        for (int same = 0; same < 3 && Clock::now() < end;) {
            sleepMs(300);
            Look now = once();
            same = now == last ? same + 1 : 0;
            last = std::move(now);
        }
        return last;
    }

    // The control's place and pixels in one capture.
    Look lookNow(Window window, const std::string& key)
    {
        Look l;
        if (!findRect(key, l.place, 5000))
            return l;
        const Capture c = capture(window);
        for (int y = std::max(l.place.top, 0); y < std::min(l.place.top + l.place.height, c.height); ++y)
            for (int x = std::max(l.place.left, 0); x < std::min(l.place.left + l.place.width, c.width); ++x)
                l.pixels.push_back(c.pixels[static_cast<size_t>(y * c.width + x)]);
        return l;
    }

    void wheelUp(Window window, int x, int y, int notches)
    {
        moveTo(window, x, y);
        sleepMs(150);
        for (int i = 0; i < notches; ++i) {
            XTestFakeButtonEvent(display_, 4, True, CurrentTime);
            XTestFakeButtonEvent(display_, 4, False, CurrentTime);
            XSync(display_, False);
            sleepMs(80);
        }
    }

    // One try of input on a dimmed control: what is done to it (at its place in the map), and
    // what else it must not have brought (a key that must stay out of the map).
    struct Try {
        const char* what;
        std::string control;
        std::function<void(const MapEntry&)> act;
        std::string absent;
    };

    void expectNoEffect(Window window, const std::vector<Try>& tries)
    {
        // The look after one try is the look before the next on the same control.
        std::map<std::string, Look> last;
        for (const Try& t : tries) {
            SCOPED_TRACE(t.what);
            MapEntry now;
            const bool cached = last.count(t.control) != 0 && findRect(t.control, now, 5000)
                                && now.left == last[t.control].place.left && now.top == last[t.control].place.top;
            const Look before = cached ? last[t.control] : look(window, t.control);
            ASSERT_FALSE(before.pixels.empty()) << "no " << t.control << " in view\n" << widgetMap();
            int x = 0, y = 0;
            ASSERT_TRUE(settledWidget(t.control, x, y, 30000));
            MapEntry place;
            ASSERT_TRUE(findRect(t.control, place, 5000));
            t.act(place);
            sleepMs(500);
            if (!t.absent.empty()) {
                EXPECT_EQ(widgetMap().find(t.absent), std::string::npos) << "the dimmed control acted\n" << widgetMap();
            }
            last[t.control] = look(window, t.control);
            EXPECT_TRUE(last[t.control] == before) << t.control << " changed its look";
            // Whatever the try opened or began goes before the next one.
            pressKey(XK_Escape);
            sleepMs(200);
        }
    }
};

} // namespace

TEST_F(DimmedControlsWindowTest, ADimmedControlTakesNoClickNoKeyAndNoWheel)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);

    const auto clickAt = [&](const MapEntry& e, int numerator, int denominator) {
        click(window, e.left + e.width * numerator / denominator, e.top + e.height / 2);
    };
    const auto typeInto = [&](const MapEntry& e) {
        clickAt(e, 3, 4);
        sleepMs(300);
        typeText("9");
        pressKey(XK_Return);
    };

    // The Rurez switch off dims the page's settings.
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kRurezPage}));
    const std::string slider = std::to_string(kRepeatSlider);
    const Look lit = look(window, slider);
    ASSERT_TRUE(clickWidget(window, std::to_string(kRurezSwitch))) << widgetMap();
    ASSERT_FALSE(look(window, slider) == lit) << "the switch did not dim the page";
    const std::vector<Try> onRurezPage = {
        {"entry: a click and typing", std::to_string(kHostEntry), typeInto, ""},
        {"slider: a click on the bar", slider, [&](const MapEntry& e) { clickAt(e, 3, 4); }, ""},
        {"slider: the arrow keys under the pointer", slider,
         [&](const MapEntry& e) {
             moveTo(window, e.left + e.width / 2, e.top + e.height / 2);
             sleepMs(150);
             for (KeySym k : {XK_Right, XK_Up, XK_Up})
                 pressKey(k);
         },
         ""},
        {"slider: the wheel", slider, [&](const MapEntry& e) { wheelUp(window, e.left + e.width / 2, e.top + e.height / 2, 3); },
         ""},
        {"drop-down: a click", std::to_string(kMethodDropDown), [&](const MapEntry& e) { clickAt(e, 1, 2); }, "option:"},
    };
    expectNoEffect(window, onRurezPage);

    // Tab gives no control the keyboard focus, a dimmed one least of all (the focus frame would
    // show on it).
    {
        SCOPED_TRACE("Tab");
        // A press on the empty page beside the controls: no control holds the focus to begin with.
        click(window, geometry(window).width - 30, geometry(window).height - 30);
        std::vector<std::pair<std::string, Look>> dimmed;
        for (const int id : {kHostEntry, kRepeatSlider, kMethodDropDown})
            dimmed.emplace_back(std::to_string(id), look(window, std::to_string(id)));
        bool focused = false;
        for (int i = 0; i < 16 && !focused; ++i) {
            pressKey(XK_Tab);
            sleepMs(300);
            // A look that differs in one capture is taken again once it has settled (the page may
            // have been moving): a focus frame stays.
            for (const auto& [key, rest] : dimmed) {
                if (lookNow(window, key) == rest || look(window, key) == rest)
                    continue;
                ADD_FAILURE() << key << " took the keyboard focus at Tab " << i + 1;
                focused = true;
            }
        }
        pressKey(XK_Escape);
    }

    // Polling and the schedule are off: the polling group's box and path, the schedule's buttons.
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kConfigurationPage, kSchedulerPage}));
    const std::string list = std::to_string(kScheduleList);
    const std::vector<Try> onSchedulerPage = {
        {"check box: a click", std::to_string(kPollLoadAll), [&](const MapEntry& e) { clickAt(e, 1, 2); }, ""},
        {"check box: a click on its box", std::to_string(kPollLoadAll),
         [&](const MapEntry& e) { click(window, e.left + 16, e.top + e.height / 2); }, ""},
        {"entry: a click and typing", std::to_string(kPollPath), typeInto, ""},
        {"list: \"Add item\"", "add:" + list, [&](const MapEntry& e) { clickAt(e, 1, 2); },
         "\n" + std::to_string(kFirstRowTime + 1) + " "},
        {"list: a row's remove button", "remove:" + list + ":0", [&](const MapEntry& e) { clickAt(e, 1, 2); }, ""},
    };
    expectNoEffect(window, onSchedulerPage);
    EXPECT_TRUE(shown(std::to_string(kFirstRowTime), 0)) << "the schedule lost its row\n" << widgetMap();

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}

TEST_F(DimmedControlsWindowTest, ADimmedTogglePageButtonOpensNothing)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    // The program takes layout.json from the folder it is started in.
    workFolder_ = home_ / "work";
    const fs::path folder = workFolder_;
    fs::create_directories(folder);
    std::ofstream(folder / "layout.json") << kToggleLayout;
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    const std::string button = "toggle:" + std::to_string(kRdsDataPage);
    const std::string inside = "\n" + std::to_string(kOpenPiCode) + " ";

    // Lit, the button opens its page; Escape closes it again.
    ASSERT_TRUE(clickWidget(window, button)) << widgetMap();
    ASSERT_TRUE(shown(std::to_string(kOpenPiCode), 30000)) << "the lit button opened nothing\n" << widgetMap();
    pressKey(XK_Escape);
    ASSERT_TRUE(gone(std::to_string(kOpenPiCode), 30000)) << widgetMap();

    // The switch off dims it: a click, and Tab with Return, open nothing.
    const Look lit = look(window, button);
    ASSERT_TRUE(clickWidget(window, std::to_string(kRurezSwitch))) << widgetMap();
    ASSERT_FALSE(look(window, button) == lit) << "the switch did not dim the button";
    const std::vector<Try> tries = {
        {"a click", button, [&](const MapEntry& e) { click(window, e.left + e.width / 2, e.top + e.height / 2); },
         inside},
    };
    expectNoEffect(window, tries);
    // Tab never stops at it (the focus frame would show on it).
    click(window, geometry(window).width - 30, geometry(window).height - 30);
    const Look rest = look(window, button);
    bool focused = false;
    for (int i = 0; i < 8 && !focused; ++i) {
        pressKey(XK_Tab);
        sleepMs(300);
        focused = !(lookNow(window, button) == rest) && !(look(window, button) == rest);
        EXPECT_FALSE(focused) << "the dimmed button took the keyboard focus at Tab " << i + 1;
    }

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}

TEST_F(DimmedControlsWindowTest, ADimmedMenuHeaderOpensNothing)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kIoPage, kSoundCardsPage, kInputPage}));
    const std::string lit = "list-header:" + std::to_string(kWorkaroundMenu);
    const std::string dimmed = "list-header:" + std::to_string(kAdvancedSyncMenu);
    const XWindowAttributes size = geometry(window);
    ASSERT_TRUE(wheelUntilShown(window, size.width / 2, size.height - 60, dimmed)) << widgetMap();

    // A lit header opens its menu, and closes it again.
    ASSERT_TRUE(clickWidget(window, lit)) << widgetMap();
    ASSERT_TRUE(shown(std::to_string(kWorkaroundSetting), 30000)) << "the lit header opened nothing\n" << widgetMap();
    ASSERT_TRUE(clickWidget(window, lit)) << widgetMap();
    ASSERT_TRUE(gone(std::to_string(kWorkaroundSetting), 30000)) << widgetMap();

    // The dimmed one opens nothing, on its caption or on its chevron.
    const std::string inside = "\n" + std::to_string(kRelativeAdjust) + " ";
    const std::vector<Try> tries = {
        {"a click on its caption", dimmed,
         [&](const MapEntry& e) { click(window, e.left + e.width / 3, e.top + e.height / 2); }, inside},
        {"a click on its chevron", dimmed,
         [&](const MapEntry& e) { click(window, e.left + e.width - 12, e.top + e.height / 2); }, inside},
    };
    expectNoEffect(window, tries);

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
