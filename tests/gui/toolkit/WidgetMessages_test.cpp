// A handler that fails while a message is delivered: the fault is reported under the handler's
// own stage, the message counts as not handled, and the delivery and the window go on.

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

TEST(WidgetMessages, AFailingHandlerIsReportedAndLeavesTheMessageUnhandled)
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
    MessageChannel& channel = MessageChannel::process();
    channel.clearPending();

    // Alone, the failing widget answers the message as not handled.
    topmost.fails = true;
    EXPECT_FALSE(Widget::invokeHandler(&topmost.take, &input.window()));
    EXPECT_EQ(channel.text().rfind("Widget message handler\n(Exception 0x", 0), 0u) << channel.text();
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_ERROR);
    EXPECT_TRUE(channel.errorFlag());
    channel.clearPending();

    // Through the window's input: nothing escapes, and as the failed widget did not take the
    // key, the delivery goes on to the widget behind it.
    EXPECT_NO_THROW(input.key(OsKeyEnter));
    EXPECT_EQ(topmost.calls, 2);
    EXPECT_EQ(earlier.calls, 1);
    EXPECT_EQ(channel.text().rfind("Widget message handler\n", 0), 0u) << channel.text();
    channel.clearPending();

    // The next message is handled as usual.
    topmost.fails = false;
    EXPECT_TRUE(screen.sendMessage(EVENT_ENTER, &input.window()));
    EXPECT_EQ(topmost.calls, 3);
    EXPECT_EQ(earlier.calls, 1);
    EXPECT_EQ(channel.text(), "");
    screen.removeChild(&topmost);
    screen.removeChild(&earlier);
}
