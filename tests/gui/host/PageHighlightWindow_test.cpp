// The page tree's highlight through the real window under a virtual X server: after Alt+Left
// and Alt+Right the highlighted row is the one of the page shown, also while the pointer still
// rests on the row that was clicked last.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

constexpr int kRurezPage = 13218;
constexpr int kIoPage = 11294;
constexpr int kConfigurationPage = 10178;

class PageHighlightWindow : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_page_highlight_"; }

    void altKey(KeySym key)
    {
        const KeyCode alt = XKeysymToKeycode(display_, XK_Alt_L);
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, alt, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XTestFakeKeyEvent(display_, alt, False, CurrentTime);
        XSync(display_, False);
    }

    // The colour most of a navigation row is drawn in (its background; the caption is a few
    // pixels), per row of the pages, once the picture has stayed the same over a few frames.
    std::map<int, uint32_t> rowColours(Window window, const std::vector<int>& pages)
    {
        const auto colours = [&] {
            std::map<int, uint32_t> out;
            const Capture c = capture(window);
            for (int page : pages) {
                MapEntry row;
                if (!findRect("page:" + std::to_string(page), row, 5000))
                    continue;
                std::map<uint32_t, int> count;
                for (int y = row.top; y < std::min(row.top + row.height, c.height); ++y)
                    for (int x = row.left; x < std::min(row.left + row.width, c.width); ++x)
                        ++count[c.pixels[static_cast<size_t>(y * c.width + x)]];
                out[page] = std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first;
            }
            return out;
        };
        std::map<int, uint32_t> last = colours();
        const auto end = Clock::now() + std::chrono::seconds(20);
        for (int same = 0; same < 3 && Clock::now() < end;) {
            sleepMs(300);
            std::map<int, uint32_t> now = colours();
            same = now == last ? same + 1 : 0;
            last = std::move(now);
        }
        return last;
    }
};

} // namespace

TEST_F(PageHighlightWindow, BackAndForwardTakeTheHighlightToThePageShownWhereverThePointerRests)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);

    // Rurez, then Configuration: the pointer stays on the Configuration row.
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kRurezPage, kConfigurationPage}));
    ASSERT_TRUE(shown("2799", 30000)) << "the Configuration page did not show\n" << widgetMap();
    const std::vector<int> rows = {kRurezPage, kIoPage, kConfigurationPage};

    // I/O is neither shown nor under the pointer: its row shows the plain look.
    const struct {
        KeySym key;
        const char* what;
        const char* content; // a widget of the page that shows
        int highlighted;
        int plain;
    } steps[] = {
        {XK_Left, "Alt+Left", "8091", kRurezPage, kConfigurationPage},
        {XK_Right, "Alt+Right", "2799", kConfigurationPage, kRurezPage},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        altKey(s.key);
        ASSERT_TRUE(shown(s.content, 30000)) << "the page did not change\n" << widgetMap();
        std::map<int, uint32_t> look = rowColours(window, rows);
        ASSERT_EQ(look.size(), rows.size()) << widgetMap();
        EXPECT_NE(look[s.highlighted], look[kIoPage]) << "the row of the page shown is not highlighted";
        EXPECT_EQ(look[s.plain], look[kIoPage]) << "the row of the page left keeps a highlight";
    }

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}
