// A handler that fails while a key is delivered: the fault leaves the delivery for the window's
// event stage to report, so it ends that event and no other widget gets the event in its place.

#include "ScreenInput.h"

#include "core/MessageChannel.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Delegate.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Takes Return, or fails on it when asked.
class ReturnHandler : public Widget {
public:
    int calls = 0;
    bool fails = false;
    bool onReturn()
    {
        ++calls;
        if (fails)
            throw std::runtime_error("handler fault");
        return true;
    }
    MemberDelegate<ReturnHandler> take {this, &ReturnHandler::onReturn};
};

} // namespace

TEST(WidgetMessages, AFailingHandlerEndsTheEventAndNoEarlierSiblingGetsIt)
{
    RegionSet regions;
    ColourTheme theme;
    Screen screen(regions, theme, nullptr, nullptr);
    ScreenInput input(screen);
    ReturnHandler earlier, topmost;
    screen.addChild(&earlier);
    screen.addChild(&topmost);
    earlier.subscribeMessage(EVENT_ENTER, &earlier.take);
    topmost.subscribeMessage(EVENT_ENTER, &topmost.take);
    topmost.fails = true;
    MessageChannel::process().clearPending();

    // The fault leaves the delivery; the window's event stage is the one that reports it.
    EXPECT_THROW(screen.sendMessage(EVENT_ENTER, &input.window()), std::runtime_error);

    EXPECT_EQ(topmost.calls, 1);
    EXPECT_EQ(earlier.calls, 0) << "the failed event went on to another widget";
    EXPECT_EQ(MessageChannel::process().text(), "") << "the fault was reported inside the delivery";
    MessageChannel::process().clearPending();
    screen.removeChild(&topmost);
    screen.removeChild(&earlier);
}
