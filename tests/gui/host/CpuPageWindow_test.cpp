// The CPU & Latency page in the real window: the meters of "Percentage of time in processing" (one
// per processing thread and the whole CPU usage) each carry a caption, and the captions differ, so
// the meters can be told apart.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

constexpr int kConfigurationPage = 10178;
constexpr int kCpuPage = 10181;
// The two processing threads' usage and the CPU usage.
constexpr int kMeters[] = {11046, 11047, 10665};

class CpuPageWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_cpu_page_"; }

    // The place of a meter of the page (the status panel shows the CPU usage too, in a meter of
    // another kind).
    bool pageMeter(const std::string& key, MapEntry& out)
    {
        for (const MapEntry& e : readMap())
            if (e.key == key && e.kind == "DisplayOneGroup" && e.width > 0 && e.height > 0) {
                out = e;
                return true;
            }
        return false;
    }
    // The pixels of the left part of a meter's bar (its upper half, above the scale's numbers),
    // where its caption stands, once they have stayed the same over a few frames.
    std::vector<uint32_t> captionPart(Window window, const std::string& key)
    {
        const auto once = [&] {
            std::vector<uint32_t> pixels;
            MapEntry e;
            if (!pageMeter(key, e))
                return pixels;
            const Capture c = capture(window);
            for (int y = std::max(e.top, 0); y < std::min(e.top + e.height / 2, c.height); ++y)
                for (int x = std::max(e.left, 0); x < std::min(e.left + e.width / 3, c.width); ++x)
                    pixels.push_back(c.pixels[static_cast<size_t>(y * c.width + x)]);
            return pixels;
        };
        std::vector<uint32_t> last = once();
        const auto end = Clock::now() + std::chrono::seconds(20);
        for (int same = 0; same < 3 && Clock::now() < end;) {
            sleepMs(300);
            std::vector<uint32_t> now = once();
            same = now == last ? same + 1 : 0;
            last = std::move(now);
        }
        return last;
    }
    // Pixels bright in every channel: the caption's letters.
    static size_t letterPixels(const std::vector<uint32_t>& pixels)
    {
        return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) {
            return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
        }));
    }
};

} // namespace

TEST_F(CpuPageWindowTest, TheProcessingMetersCarryCaptionsThatTellThemApart)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kConfigurationPage, kCpuPage}));
    // The meters stand at the page's foot: the wheel over the page brings them into view.
    const XWindowAttributes size = geometry(window);
    const auto allShown = [&] {
        MapEntry e;
        for (const int id : kMeters)
            if (!pageMeter(std::to_string(id), e))
                return false;
        return true;
    };
    for (int notch = 0; notch < 40 && !allShown(); ++notch) {
        moveTo(window, size.width * 3 / 4, size.height / 2);
        sleepMs(100);
        XTestFakeButtonEvent(display_, 5, True, CurrentTime);
        XTestFakeButtonEvent(display_, 5, False, CurrentTime);
        XSync(display_, False);
        sleepMs(300);
    }
    ASSERT_TRUE(allShown()) << widgetMap();
    sleepMs(500);
    moveTo(window, 5, size.height - 5);

    std::vector<std::vector<uint32_t>> captions;
    for (const int id : kMeters) {
        SCOPED_TRACE(id);
        captions.push_back(captionPart(window, std::to_string(id)));
        ASSERT_FALSE(captions.back().empty()) << widgetMap();
        EXPECT_GT(letterPixels(captions.back()), 20u) << "the meter has no caption";
    }
    EXPECT_TRUE(captions[0] != captions[1]) << "the two threads' meters look alike";
    EXPECT_TRUE(captions[0] != captions[2]) << "a thread's meter and the CPU usage look alike";

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
