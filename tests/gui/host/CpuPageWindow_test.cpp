// The CPU & Latency page in the real window: the meters of "Percentage of time in processing" (one
// per processing thread and the whole CPU usage) and of "... GUI display" each draw their caption
// over their bar, read from the widget map where it is drawn, and the whole CPU usage its value
// as the status panel's meter gives one.

#include "WindowDriver.h"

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
};

} // namespace

TEST_F(CpuPageWindowTest, EveryMeterDrawsItsCaptionAndTheCpuUsageItsValue)
{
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

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
