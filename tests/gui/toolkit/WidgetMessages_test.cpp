// How a window event reaches the widgets: the delivery down the subscribing subtrees, the
// pointer target it sets on the way, the wheel's record, and a handler that fails while a message
// is delivered (the fault is reported under the handler's own stage, the message counts as not
// handled, and the delivery and the window go on).

#include "ScreenInput.h"

#include "core/MessageChannel.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/ScrollState.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

// How the window's events travel down the tree: only into subtrees that subscribe to them,
// topmost child first; a key stops at its first taker, a pointer event reaches every subscriber
// under way, and the pointer target follows the hit tests.
namespace {

// A root that counts as shown, so its subtree has window rectangles to hit.
class ShownPanel : public PanelWidget {
public:
    ShownPanel() { effectivelyHidden_ = false; }
    bool isEffectivelyHidden() const override { return hidden_; }
};

// A freely placed widget of a fixed size that notes, each time its delegate runs, who was the
// window's pointer target then and whether it could take the capture.
class Subscriber : public Widget {
public:
    Subscriber(std::vector<std::string>& log, std::string name, Point at, Size size)
        : log_(log), name_(std::move(name)), size_(size)
    {
        setFreePlacement(true);
        setPosition(at);
    }
    Size minimumSize() const override { return size_; }
    Size maximumSize() const override { return size_; }

    bool answer = true;
    bool capture = false;
    const PointerClient* targetSeen = nullptr;
    bool captured = false;
    bool onEvent(HostWindow* window)
    {
        log_.push_back(name_);
        targetSeen = window->input().pointerTarget();
        if (capture)
            captured = tryCapturePointer(window);
        return answer;
    }
    MemberDelegate<Subscriber> handler {this, &Subscriber::onEvent};
    MemberDelegate<Subscriber> other {this, &Subscriber::onOther};

private:
    bool onOther()
    {
        log_.push_back(name_ + " (second)");
        return true;
    }
    std::vector<std::string>& log_;
    std::string name_;
    Size size_;
};

class WidgetDelivery : public testing::Test {
protected:
    void SetUp() override { InputState::process() = InputState {}; }
    void TearDown() override
    {
        root_.removeAllChildren();
        window_.input().forgetAllClients();
        InputState::process() = InputState {};
        ScrollState::process().reset();
    }
    void layOut() { root_.resize(Size {200, 200}, false); }
    // One event from the window: the pointer target lives for that event only.
    bool send(int kind, Point pointer)
    {
        InputState::process().pointerPosition = pointer;
        window_.input().setHoveredWidget(nullptr);
        return root_.sendMessage(kind, &window_);
    }

    HostWindow window_ {nullptr};
    ShownPanel root_;
    std::vector<std::string> log_;
};

} // namespace

TEST_F(WidgetDelivery, AKindNothingSubscribesIsNotDeliveredAndHitsNothing)
{
    Subscriber a(log_, "a", Point {0, 0}, Size {100, 100});
    root_.addChild(&a);
    layOut();
    a.subscribeMessage(EVENT_ENTER, &a.handler);
    EXPECT_FALSE(send(EVENT_LEFT_PRESS, Point {50, 50}));
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(window_.input().pointerTarget(), nullptr) << "no hit test for an event nobody takes";
}

TEST_F(WidgetDelivery, AKeyGoesToTheTopmostSiblingAndOnToTheEarlierOneOnlyWhenRefused)
{
    const struct {
        bool topmostTakes;
        std::vector<std::string> reached;
    } cases[] = {
        {true, {"topmost"}},
        {false, {"topmost", "earlier"}},
    };
    for (const auto& c : cases) {
        Subscriber earlier(log_, "earlier", Point {0, 0}, Size {100, 100});
        Subscriber topmost(log_, "topmost", Point {0, 0}, Size {100, 100});
        root_.addChild(&earlier);
        root_.addChild(&topmost);
        layOut();
        earlier.subscribeMessage(EVENT_ENTER, &earlier.handler);
        topmost.subscribeMessage(EVENT_ENTER, &topmost.handler);
        topmost.answer = c.topmostTakes;
        log_.clear();
        EXPECT_TRUE(send(EVENT_ENTER, Point {50, 50}));
        EXPECT_EQ(log_, c.reached) << "topmost takes: " << c.topmostTakes;
        root_.removeAllChildren();
    }
}

TEST_F(WidgetDelivery, APressOverOverlappingSiblingsReachesBothAndOnlyTheTopmostIsItsTarget)
{
    Subscriber earlier(log_, "earlier", Point {0, 0}, Size {100, 100});
    Subscriber topmost(log_, "topmost", Point {50, 50}, Size {100, 100});
    root_.addChild(&earlier);
    root_.addChild(&topmost);
    layOut();
    for (Subscriber* s : {&earlier, &topmost}) {
        s->subscribeMessage(EVENT_LEFT_PRESS, &s->handler);
        s->capture = true;
    }
    EXPECT_TRUE(send(EVENT_LEFT_PRESS, Point {75, 75}));
    EXPECT_EQ(log_, (std::vector<std::string> {"topmost", "earlier"})) << "every subscriber, the topmost first";
    EXPECT_EQ(topmost.targetSeen, &topmost);
    EXPECT_EQ(earlier.targetSeen, &root_) << "after the topmost the common parent is the target";
    EXPECT_TRUE(topmost.captured);
    EXPECT_FALSE(earlier.captured);
    EXPECT_EQ(window_.input().captureHolder(), &topmost);
}

TEST_F(WidgetDelivery, APointerTransparentContainerIsNeverHitItselfButItsChildIs)
{
    ShownPanel container;
    container.setFreePlacement(true);
    container.setPointerTransparent(true);
    Subscriber inner(log_, "inner", Point {0, 0}, Size {40, 40});
    container.addChild(&inner);
    root_.addChild(&container);
    layOut();
    struct Probe : Widget {
        const PointerClient* seen = nullptr;
        bool onEvent(HostWindow* window)
        {
            seen = window->input().pointerTarget();
            return false;
        }
        MemberDelegate<Probe> handler {this, &Probe::onEvent};
    };
    // The container listens through a delegate of its own: what it sees as the target.
    Probe probe;
    container.subscribeMessage(EVENT_LEFT_PRESS, &probe.handler);
    inner.subscribeMessage(EVENT_LEFT_PRESS, &inner.handler);
    inner.answer = false;

    send(EVENT_LEFT_PRESS, Point {20, 20});
    EXPECT_EQ(inner.targetSeen, &inner) << "the child under the pointer is the target";
    send(EVENT_LEFT_PRESS, Point {150, 150});
    EXPECT_NE(probe.seen, &container) << "the container's own area does not make it the target";
    EXPECT_FALSE(container.isPointerInside());
    InputState::process().pointerPosition = Point {20, 20};
    EXPECT_TRUE(container.isPointerInside()) << "through its child";
    container.removeAllChildren();
}

TEST_F(WidgetDelivery, ASecondSubscriptionToAKindReplacesTheFirst)
{
    Subscriber a(log_, "a", Point {0, 0}, Size {100, 100});
    root_.addChild(&a);
    layOut();
    a.subscribeMessage(EVENT_ENTER, &a.handler);
    a.subscribeMessage(EVENT_ENTER, &a.other);
    EXPECT_TRUE(send(EVENT_ENTER, Point {50, 50}));
    EXPECT_EQ(log_, (std::vector<std::string> {"a (second)"}));
    EXPECT_EQ(a.ownMask(), uint64_t {1} << EVENT_ENTER);
}

// A re-parented widget takes the window's kinds it or its subtree listens to up its new chain
// (kinds beyond the window's, 52 and above, stay its own), and the new chain delivers them.
TEST_F(WidgetDelivery, AReparentedSubscriberIsReachedThroughItsNewChain)
{
    ShownPanel first, second;
    for (ShownPanel* p : {&first, &second}) {
        p->setFreePlacement(true);
        root_.addChild(p);
    }
    Subscriber moved(log_, "moved", Point {0, 0}, Size {40, 40});
    first.addChild(&moved);
    moved.subscribeMessage(EVENT_ENTER, &moved.handler);
    moved.subscribeMessage(55, &moved.other);
    first.removeChild(&moved);
    second.addChild(&moved);
    layOut();
    const uint64_t enter = uint64_t {1} << EVENT_ENTER;
    EXPECT_EQ(second.descendantMask() & enter, enter);
    EXPECT_EQ(second.descendantMask() & (uint64_t {1} << 55), 0u) << "not a window event kind";
    EXPECT_EQ(first.descendantMask() & enter, enter) << "a bit stays set where the subscriber was";
    EXPECT_TRUE(send(EVENT_ENTER, Point {20, 20}));
    EXPECT_EQ(log_, (std::vector<std::string> {"moved"}));
    second.removeAllChildren();
}

// A pointer that moved away from where the wheel gesture began ends it only when more than 20
// pixels lie between them.
TEST(ScrollInterrupt, APointerMoreThanTwentyPixelsFromTheGesturesStartEndsIt)
{
    const struct {
        Point pointer;
        bool kept;
    } cases[] = {
        {{120, 100}, true}, {{112, 116}, true}, {{121, 100}, false}, {{100, 79}, false},
    };
    for (const auto& c : cases) {
        ScrollState state;
        state.scrollAnchor = Point {100, 100};
        state.scrollAmount[1] = 1.0f;
        state.interrupt(1, c.pointer, 0);
        EXPECT_EQ(state.scrollAnchor == (Point {100, 100}), c.kept) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(state.scrollAmount[1] == 1.0f, c.kept);
    }
}

// The wheel's amounts are there for the scrollers when the turn reaches them; the gesture's start
// and the time of its last turn are noted after the turn was delivered, so while it travels they
// are those of the turns before it.
TEST_F(WidgetDelivery, AWheelTurnIsStoredBeforeItsDeliveryAndStampedAfterIt)
{
    struct Wheel : Widget {
        Point anchorSeen {};
        int64_t stampSeen = -1;
        float amountSeen = 0.0f;
        bool onWheel()
        {
            const ScrollState& s = ScrollState::process();
            anchorSeen = s.scrollAnchor;
            stampSeen = s.lastEventNs[1];
            amountSeen = s.scrollAmount[1];
            return true;
        }
        MemberDelegate<Wheel> handler {this, &Wheel::onWheel};
    };
    Wheel root;
    root.subscribeMessage(EVENT_SCROLL, &root.handler);
    ScrollState::process().reset();
    ScrollState::process().lastEventNs[0] = ScrollState::process().lastEventNs[1] = 7;
    InputState::process().pointerPosition = Point {30, 40};
    EXPECT_TRUE(root.deliverScroll(&window_, 0.0f, -1.0f, 0));
    EXPECT_EQ(root.amountSeen, -1.0f);
    EXPECT_EQ(root.anchorSeen, (Point {-1000, -1000})) << "the gesture's start is noted after the delivery";
    EXPECT_EQ(root.stampSeen, 7);
    EXPECT_EQ(ScrollState::process().scrollAnchor, (Point {30, 40}));
    EXPECT_GT(ScrollState::process().lastEventNs[0], 7);
    EXPECT_GT(ScrollState::process().lastEventNs[1], 7);
}

// A wheel turn of the window reaches the scroller in the screen with its amounts in the scroll
// record, x turned round (a turn to the right scrolls towards the left edge).
TEST(WheelDelivery, AWindowsWheelTurnReachesTheScrollerWithItsAmounts)
{
    struct Wheel : Widget {
        std::vector<std::pair<float, float>> seen;
        bool onWheel()
        {
            const ScrollState& s = ScrollState::process();
            seen.emplace_back(s.scrollAmount[0], s.scrollAmount[1]);
            return true;
        }
        MemberDelegate<Wheel> handler {this, &Wheel::onWheel};
    };
    RegionSet regions;
    ColourTheme theme;
    Screen screen(regions, theme, nullptr, nullptr);
    ScreenInput input(screen);
    Wheel scroller;
    screen.addChild(&scroller);
    scroller.subscribeMessage(EVENT_SCROLL, &scroller.handler);
    ScrollState::process().reset();
    input.window().input().onWheel(0, -1);
    input.window().input().onWheel(2, 0);
    EXPECT_EQ(scroller.seen, (std::vector<std::pair<float, float>> {{0.0f, -1.0f}, {-2.0f, 0.0f}}));
    screen.removeChild(&scroller);
    ScrollState::process().reset();
}
