// The CPU & Latency page in the real window, the program running on a JACK server of the test's
// own (dummy backend) so that its loads move the bars: the meters of "Percentage of time in
// processing" (one per processing thread and the whole CPU usage) and of "... GUI display" each
// draw their caption over their bar, read from the widget map where it is drawn, and the whole CPU
// usage its value as the status panel's meter gives one; seconds later, the bars drawn anew many
// times over, the captions and values still stand in the pixels.

#include "WindowDriver.h"
#include "tests/jack/JackServer.h"

#include <regex>

namespace {

using namespace windowtest;

constexpr int kConfigurationPage = 10178;
constexpr int kCpuPage = 10181;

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
    // The text a meter draws over its bar under the map's name ("meter-caption", "meter-value"),
    // and where it stands; "" when the map lists none.
    std::string meterText(const std::string& name, int id, MapEntry* place = nullptr)
    {
        const std::string start = name + ":" + std::to_string(id) + ":";
        for (const MapEntry& e : readMap())
            if (e.key.rfind(start, 0) == 0 && e.width > 0 && e.height > 0) {
                if (place != nullptr)
                    *place = e;
                return e.key.substr(start.size());
            }
        return {};
    }
    // The columns of a rectangle of a capture whose pixels are not all alike from its top to its
    // bottom. A level bar is drawn of rectangles the bar's height (the level, the grid lines, the
    // marker): under a text line it gives none, and the letters of a text give one for most of
    // the text's width.
    static int textColumns(const Capture& c, const MapEntry& e)
    {
        int columns = 0;
        for (int x = std::max(e.left, 0); x < std::min(e.left + e.width, c.width); ++x) {
            const uint32_t first = c.pixels[static_cast<size_t>(std::max(e.top, 0) * c.width + x)];
            for (int y = std::max(e.top, 0); y < std::min(e.top + e.height, c.height); ++y)
                if (c.pixels[static_cast<size_t>(y * c.width + x)] != first) {
                    ++columns;
                    break;
                }
        }
        return columns;
    }
    // The pixels of the rectangles of a capture, one after the other.
    static std::vector<uint32_t> pixelsOf(const Capture& c, const std::vector<MapEntry>& places)
    {
        std::vector<uint32_t> pixels;
        for (const MapEntry& e : places)
            for (int y = std::max(e.top, 0); y < std::min(e.top + e.height, c.height); ++y)
                for (int x = std::max(e.left, 0); x < std::min(e.left + e.width, c.width); ++x)
                    pixels.push_back(c.pixels[static_cast<size_t>(y * c.width + x)]);
        return pixels;
    }
};

} // namespace

TEST_F(CpuPageWindowTest, EveryMeterDrawsItsCaptionAndTheCpuUsageItsValue)
{
    if (::system("command -v jackd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "jackd is not installed (scripts/install-deps.sh installs it); the CPU page's window test "
                        "did not run";
    const std::string server = "zrcpupage" + std::to_string(::getpid());
    JackServer jack(server);
    extraEnvironment_ = {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_AUDIO_RESERVATION=1"};
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    // The page's foot stands below the message line's notices otherwise.
    closeMessageLine(window, true);
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kConfigurationPage, kCpuPage}));

    const struct {
        int id;
        const char* caption;
    } meters[] = {
        {11046, "Thread_1"},
        {11047, "Thread_2"},
        {10665, "CPU_usage"},
        {10667, "CPU_usage_(GUI)"},
    };
    // The meters stand at the page's foot: the wheel over the page's lower part brings them into
    // view, each whole (the page clips a meter at its edge: it is then lower than the others).
    const XWindowAttributes size = geometry(window);
    const auto allShown = [&] {
        MapEntry e;
        int height = -1;
        for (const auto& m : meters) {
            if (!pageMeter(std::to_string(m.id), e) || (height >= 0 && e.height != height))
                return false;
            height = e.height;
        }
        return true;
    };
    for (int notch = 0; notch < 40 && !allShown(); ++notch) {
        moveTo(window, size.width / 2, size.height - 40);
        sleepMs(100);
        XTestFakeButtonEvent(display_, 5, True, CurrentTime);
        XTestFakeButtonEvent(display_, 5, False, CurrentTime);
        XSync(display_, False);
        sleepMs(300);
    }
    ASSERT_TRUE(allShown()) << widgetMap();

    for (const auto& m : meters) {
        SCOPED_TRACE(m.id);
        MapEntry meter, caption;
        ASSERT_TRUE(pageMeter(std::to_string(m.id), meter));
        std::string text;
        for (int i = 0; i < 100 && (text = meterText("meter-caption", m.id, &caption)).empty(); ++i)
            sleepMs(100);
        EXPECT_EQ(text, m.caption) << "the meter draws no caption\n" << widgetMap();
        if (text.empty())
            continue;
        EXPECT_GE(caption.left, meter.left);
        EXPECT_LE(caption.left + caption.width, meter.left + meter.width) << "the caption stands outside its meter";
        EXPECT_GE(caption.top, meter.top);
        EXPECT_LE(caption.top + caption.height, meter.top + meter.height) << "the caption stands outside its meter";
    }

    // The status panel's meter gives the CPU usage a value: the page's meter of it shows one too.
    const std::regex percent("[0-9]+\\.[0-9]_%");
    std::string value;
    for (int i = 0; i < 100 && !std::regex_match(value = meterText("meter-value", 10665), percent); ++i)
        sleepMs(100);
    EXPECT_TRUE(std::regex_match(value, percent)) << "the CPU usage shows no value: \"" << value << "\"\n"
                                                  << widgetMap();

    // The processing runs once the GUI's load shows (without a server every load stays at 0.0 %):
    // from then on each meter draws its bar anew as its load moves, under the texts.
    std::string guiLoad;
    for (const auto end = Clock::now() + std::chrono::seconds(30);
         ((guiLoad = meterText("meter-value", 10667)).empty() || guiLoad == "0.0_%") && Clock::now() < end;)
        sleepMs(100);
    ASSERT_NE(guiLoad, "0.0_%") << "the loads do not move: the program does not run on the test's JACK server ("
                                << (jack.running() ? "running" : "not running") << ")\n"
                                << program->output();
    // Where the meters and their texts are drawn now. The page moves while it is watched when a
    // notice comes up in the message line above it (on a loaded machine the JACK server may drop
    // a period, and the program says so), so the places are read at each sample.
    struct Places {
        std::vector<MapEntry> bars, captions, values;
        bool operator==(const Places& o) const
        {
            const auto same = [](const std::vector<MapEntry>& a, const std::vector<MapEntry>& b) {
                if (a.size() != b.size())
                    return false;
                for (size_t i = 0; i < a.size(); ++i)
                    if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].width != b[i].width
                        || a[i].height != b[i].height)
                        return false;
                return true;
            };
            return same(bars, o.bars) && same(captions, o.captions) && same(values, o.values);
        }
    };
    const auto placesNow = [&](Places& out) {
        out = Places {};
        for (const auto& m : meters) {
            MapEntry e;
            if (!pageMeter(std::to_string(m.id), e))
                return false;
            out.bars.push_back(e);
            if (meterText("meter-caption", m.id, &e).empty())
                return false;
            out.captions.push_back(e);
            if (meterText("meter-value", m.id, &e).empty())
                return false;
            out.values.push_back(e);
        }
        return true;
    };
    Places first;
    ASSERT_TRUE(placesNow(first)) << widgetMap();
    moveTo(window, 5, size.height - 5);
    // A bar once painted over the texts it lies under, so that they went within a second of the
    // page showing them, the value only while it did not change. Each text is looked for in
    // every sample taken while the page stood still (the places the same before and after the
    // capture); the first sample that lacks it is told.
    std::vector<uint32_t> firstBars;
    bool barsMoved = false;
    int judged = 0;
    std::vector<int> captionGoneAt(std::size(meters), -1), valueGoneAt(std::size(meters), -1);
    for (int ms = 500; ms <= 6000 && judged < 6; ms += 500) {
        sleepMs(500);
        Places before, after;
        if (!placesNow(before))
            continue;
        const Capture shot = capture(window);
        if (!placesNow(after) || !(after == before))
            continue;
        ++judged;
        const std::vector<uint32_t> barPixels = pixelsOf(shot, before.bars);
        if (firstBars.empty() || !(before == first)) {
            firstBars = barPixels;
            first = before;
        }
        barsMoved = barsMoved || barPixels != firstBars;
        for (size_t i = 0; i < std::size(meters); ++i) {
            if (captionGoneAt[i] < 0 && textColumns(shot, before.captions[i]) < before.captions[i].width / 2)
                captionGoneAt[i] = ms;
            // "0.0 %" and the like: a few letters at the label's right end.
            if (valueGoneAt[i] < 0 && textColumns(shot, before.values[i]) < 12)
                valueGoneAt[i] = ms;
        }
    }
    EXPECT_GE(judged, 4) << "the page did not stand still long enough to be watched\n" << widgetMap();
    for (size_t i = 0; i < std::size(meters); ++i) {
        SCOPED_TRACE(meters[i].id);
        EXPECT_EQ(captionGoneAt[i], -1) << "the caption is no longer drawn " << captionGoneAt[i] << " ms on";
        EXPECT_EQ(valueGoneAt[i], -1) << "the value is no longer drawn " << valueGoneAt[i] << " ms on";
    }
    EXPECT_TRUE(barsMoved) << "no bar was drawn anew while the texts were watched";

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
