// The post amplifier's limit switch through the real window, as a user sets it on the dynamics
// page: unticked, the post amplifier dragged above 0 dB, ticked again: the post amplifier stays
// where it was dragged and the switch goes off again, on screen and in the settings file; with
// the post amplifier back below 0 dB the switch stays on when ticked.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

constexpr int kProcessingPage = 10707;
constexpr int kDynamicsPage = 14108;
constexpr int kPostAmp = 7;
constexpr int kPostAmpLimit = 540;

class PostAmpLimitWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_postamp_limit_"; }

    // The pixels of the switch's box, once the frames after the last input are drawn; the
    // pointer rests on the box, as after a click.
    std::vector<uint32_t> boxLook(Window window, const MapEntry& box)
    {
        moveTo(window, box.left + 21, box.top + box.height / 2);
        // The look once it stays the same over a few frames (a loaded machine draws slowly).
        std::vector<uint32_t> last = boxPixels(window, box);
        const auto end = Clock::now() + std::chrono::seconds(20);
        for (int same = 0; same < 3 && Clock::now() < end;) {
            sleepMs(300);
            std::vector<uint32_t> now = boxPixels(window, box);
            same = now == last ? same + 1 : 0;
            last = std::move(now);
        }
        return last;
    }
    std::vector<uint32_t> boxPixels(Window window, const MapEntry& box)
    {
        const Capture c = capture(window);
        std::vector<uint32_t> pixels;
        for (int y = box.top + 6; y < box.top + box.height - 6; ++y)
            for (int x = box.left + 10; x < box.left + 32; ++x)
                pixels.push_back(c.pixels[static_cast<size_t>(y * c.width + x)]);
        return pixels;
    }
};

} // namespace

TEST_F(PostAmpLimitWindowTest, ASwitchTickedAbove0dBGoesOffAndThePostAmplifierKeepsItsValue)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    openPage(window, {kProcessingPage, kDynamicsPage});
    // The refused tick's answer on the message line moves the page: the switch and the slider
    // are looked up again before each input.
    MapEntry box, slider;
    int boxX = 0, boxY = 0, sliderY = 0;
    const auto place = [&] {
        int x = 0, y = 0;
        ASSERT_TRUE(settledWidget(std::to_string(kPostAmpLimit), x, y, 30000)) << widgetMap();
        ASSERT_TRUE(findRect(std::to_string(kPostAmpLimit), box, 30000)) << widgetMap();
        ASSERT_TRUE(findRect(std::to_string(kPostAmp), slider, 30000)) << widgetMap();
        boxX = box.left + 21;
        boxY = box.top + box.height / 2;
        sliderY = slider.top + slider.height / 2;
    };
    const auto tick = [&] {
        place();
        click(window, boxX, boxY);
    };
    const auto dragTo = [&](int from, int to) {
        place();
        drag(window, slider.left + from, sliderY, slider.left + to);
    };
    const auto switchLook = [&] {
        place();
        return boxLook(window, box);
    };
    ASSERT_NO_FATAL_FAILURE(place());
    const int middle = slider.width / 2, top = slider.width - 12, low = slider.width / 5;

    // The switch starts on; a click puts it off.
    const std::vector<uint32_t> on = switchLook();
    tick();
    const std::vector<uint32_t> off = switchLook();
    ASSERT_NE(on, off) << "the click did not change the switch";

    // Above 0 dB and ticked again: the switch goes back off, the post amplifier stays.
    dragTo(middle, top);
    tick();
    EXPECT_EQ(switchLook(), off) << "the switch shows on while the post amplifier is above 0 dB";

    // Back below 0 dB the switch can be ticked on. A drag or click that a loaded display lost
    // leaves the switch off (the tick above 0 dB goes off again): it is made once more.
    std::vector<uint32_t> look;
    for (int attempt = 0; attempt < 3 && look != on; ++attempt) {
        dragTo(top, low);
        tick();
        look = switchLook();
    }
    EXPECT_EQ(look, on) << "the switch did not go on below 0 dB";
    // Ticked off once more and the post amplifier dragged up: the values to be saved.
    tick();
    dragTo(low, top);
    tick();
    EXPECT_EQ(switchLook(), off);

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
    const std::string gain = settingsValue("Common", "Post amplifier");
    ASSERT_FALSE(gain.empty()) << "no post amplifier in the settings file";
    EXPECT_GT(std::stof(gain), 1.0f) << "the post amplifier did not keep its value above 0 dB";
    EXPECT_EQ(settingsValue("Common", "Post amplifier - Limit at 0 dB"), "0");
}
