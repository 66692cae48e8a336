// The slider of the numeric settings: the filled share of the bar for the six kinds of item,
// presses, drags, fine mode, the wheel and the keys, the last-loaded marker, typing a value and
// the value context menu's texts.

#include "ControlFixture.h"

#include "gui/controls/FloatDbItemBinding.h"
#include "gui/controls/FloatItemBinding.h"
#include "gui/controls/IntItemBinding.h"
#include "gui/controls/SliderControl.h"
#include "gui/controls/TiltItemBinding.h"
#include "gui/host/ImageSurface.h"
#include "params/FloatItem.h"
#include "params/Int64Item.h"
#include "params/NumericItem.h"
#include "params/TiltItem.h"
#include "params/WidgetKind.h"
#include "tests/gui/controls/WindowRootView.h"

#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace {

class SliderTest : public ControlFixture {
protected:
    void SetUp() override { Widget::setHostWindow(&window_); }
    void TearDown() override
    {
        ControlFixture::TearDown();
        Widget::setHostWindow(nullptr);
    }

    std::unique_ptr<NumericItem> numeric(int32_t kind, float lo, float hi, float initial, bool reversed = false,
                                         bool ratio = false, int32_t code = 0)
    {
        return opened(std::make_unique<NumericItem>(&host_, data_.get(), 3000, kind, lo, hi, 100.0f, initial, code,
                                                    1.0f, SettingsKey("Key"), LabelPair("Section"), LabelPair("Name"),
                                                    ItemLabels("Amount|%.1f"), 1.0f, reversed, ratio));
    }
    std::unique_ptr<Int64Item> integer(long long lo, long long hi, long long initial)
    {
        return opened(std::make_unique<Int64Item>(&host_, data_.get(), 3001, TYPE_INT, lo, hi, hi, initial,
                                                  SettingsKey("Key"), LabelPair("Section"), LabelPair("Name"),
                                                  ItemLabels("Count|%d units")));
    }

    // The width the bar runs along: the track without its region's spacing and border.
    static int32_t innerWidth(const SliderTrack& track)
    {
        const Insets in = track.regionInsets();
        return track.size().width - in.left - in.right;
    }
    // The window point at a share of the track's box.
    Point trackPoint(SliderTrack& track, float share)
    {
        const Rect box = track.outerRect();
        const auto x = box.left + static_cast<int32_t>(std::floor(share * static_cast<float>(box.width())));
        return Point {std::min(x, box.right - 1), (box.top + box.bottom) / 2};
    }
    // A left press of the pointer at a point of the track (the window's press step included).
    void press(SliderTrack& track, Point p)
    {
        pointAt(track, p);
        InputState::process().leftPressPoint = p;
        track.scroller().onPress(&window_);
    }
    void release(SliderTrack& track)
    {
        track.scroller().onRelease(&window_);
        InputState::process().leftPressPoint = kNoPoint;
        endEvent();
    }
    // A drag move of the pointer to a point (the window's drag step).
    void dragTo(SliderTrack& track, Point p)
    {
        InputState::process().pointerPosition = p;
        track.scroller().onDragMove(&window_);
    }
};

} // namespace

TEST_F(SliderTest, BarShowsTheValuesShareOfTheRangeForEveryKind)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<SettingsItem>()> item;
        std::function<std::unique_ptr<SliderControl>(SettingsItem*)> slider;
        float position;
    };
    auto ctx = context();
    const Case cases[] = {
        {"linear", [&] { return numeric(TYPE_FLOAT, 0.0f, 100.0f, 25.0f); },
         [&](SettingsItem* i) { return std::make_unique<FloatSlider>(ctx, i, true, nullptr); }, 0.25f},
        {"decibels: -12 dB of -24 .. 0 dB",
         [&] {
             return opened(std::make_unique<FloatItem>(&host_, data_.get(), 3002, 0.0630957f, 1.0f, 100.0f,
                                                       0.2511886f, 1, 1.0f, 1.0f, 100.0f, SettingsKey("Key"),
                                                       LabelPair("Section"), LabelPair("Name"),
                                                       ItemLabels("Level|%+.1f dB (%.0f%%)")));
         },
         [&](SettingsItem* i) { return std::make_unique<FloatDbSlider>(ctx, i, true, nullptr); }, 0.5f},
        {"reciprocal: 0.4 of 1/4 .. 4", [&] { return numeric(TYPE_FLOATINVDISP, 0.25f, 4.0f, 0.4f, false, true); },
         [&](SettingsItem* i) { return std::make_unique<FloatInvDispSlider>(ctx, i, true, nullptr); }, 0.25f},
        {"reversed", [&] { return numeric(TYPE_FLOATREV, 0.0f, 100.0f, 25.0f, true); },
         [&](SettingsItem* i) { return std::make_unique<FloatRevSlider>(ctx, i, true, nullptr); }, 0.75f},
        {"tilt: 1 s",
         [&] {
             return opened(std::make_unique<TiltItem>(&host_, data_.get(), 458, 5.0f, 50.0f, 1.0f, 6,
                                                      SettingsKey("Key"), LabelPair("Section"), LabelPair("Name"),
                                                      ItemLabels("Tilt|%s")));
         },
         [&](SettingsItem* i) { return std::make_unique<TiltSlider>(ctx, i, true, nullptr); }, 0.6411908f},
        {"integer", [&] { return integer(0, 1000, 250); },
         [&](SettingsItem* i) { return std::make_unique<IntSlider>(ctx, i, true, nullptr); }, 0.25f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SettingsItem> item = c.item();
        std::unique_ptr<SliderControl> slider = c.slider(item.get());
        place(*slider, Size {400, 32});
        SliderTrack& track = slider->track();
        EXPECT_NEAR(track.fraction(), c.position, 1e-5f) << c.what;
        EXPECT_EQ(track.barWidth(), static_cast<int32_t>(std::floor(static_cast<float>(innerWidth(track)) * track.fraction())))
            << c.what;
        EXPECT_FALSE(slider->valueText().text().empty()) << c.what;
        unplace(*slider);
    }
}

// Each slider's binding is its instance's own: it answers with the whole item for the kinds the
// instance takes, and with nothing for any other kind.
TEST_F(SliderTest, EachInstancesBindingAnswersOnlyForItsKinds)
{
    std::unique_ptr<SettingsItem> linear = numeric(TYPE_FLOAT, 0.0f, 100.0f, 25.0f);
    std::unique_ptr<SettingsItem> whole = integer(0, 1000, 250);
    auto* numericItem = dynamic_cast<NumericItem*>(linear.get());
    auto* integerItem = dynamic_cast<Int64Item*>(whole.get());
    EXPECT_EQ(FloatItemBinding(linear.get(), nullptr).valueItem(), numericItem);
    EXPECT_EQ(FloatItemBinding(whole.get(), nullptr).valueItem(), nullptr);
    EXPECT_EQ(FloatDbItemBinding(linear.get(), nullptr).valueItem(), nullptr) << "a linear item is no decibel item";
    EXPECT_EQ(TiltItemBinding(linear.get(), nullptr).item(), nullptr);
    EXPECT_EQ(IntItemBinding(whole.get(), nullptr).valueItem(), integerItem);
    EXPECT_EQ(IntItemBinding(linear.get(), nullptr).item(), nullptr);

    IntSlider slider(context(), whole.get(), true, nullptr);
    EXPECT_NE(dynamic_cast<IntItemBinding*>(&slider.binding()), nullptr);
}

TEST_F(SliderTest, TrackIsADisplayOfItsFillBarDrawnFromTheLeftInTheContentColour)
{
    auto item = integer(0, 100, 25);
    IntSlider slider(context(), item.get(), true, nullptr);
    place(slider, Size {400, 32});
    SliderTrack& track = slider.track();
    const DisplayWidget& display = track;
    ASSERT_EQ(display.renderer(), &track.fillBar());
    const int32_t fill = static_cast<int32_t>(std::floor(0.25 * innerWidth(track)));
    EXPECT_EQ(track.fillBar().width(), fill);
    EXPECT_EQ(track.fillBar().height(), track.contentSize().height);
    ASSERT_GT(fill, 2);
    ASSERT_NE(track.borderColour() >> 24, 0u) << "the theme draws the bar";

    // The widget's alpha byte, when below 255, replaces the bar colour's own.
    const struct {
        uint8_t alpha;
        bool painted;
    } cases[] = {{255, true}, {0, false}};
    const Rect box = track.outerRect();
    const Point origin {box.left + track.regionInsets().left, box.top + track.regionInsets().top};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alpha));
        track.setAlphaOverride(c.alpha);
        ImageSurface surface;
        ASSERT_TRUE(surface.resize(Size {box.right + 10, box.bottom + 10}));
        track.draw(surface);
        const auto at = [&](int32_t x) { return surface.pixels()[origin.y * surface.width() + x]; };
        EXPECT_EQ(at(origin.x + fill / 2) != 0u, c.painted) << "inside the filled part";
        EXPECT_EQ(at(origin.x + fill + 1), 0u) << "beyond the value position";
    }
}

TEST_F(SliderTest, PressMovesTheValueToThePointedShareAndDraggingFollowsThePointer)
{
    auto item = integer(0, 100, 50);
    IntSlider slider(context(), item.get(), true, nullptr);
    place(slider, Size {400, 32});
    SliderTrack& track = slider.track();
    const Rect box = track.outerRect();
    ASSERT_GT(box.width(), 100);

    const struct {
        float share;
        long long value;
    } presses[] = {{0.0f, 0}, {0.25f, 25}, {0.8f, 80}};
    for (const auto& p : presses) {
        item->setValue(50);
        slider.update();
        press(track, trackPoint(track, p.share));
        release(track);
        EXPECT_EQ(item->current(), p.value) << p.share;
    }
    // The rightmost pixel aims at (width - 1) / width of the range; the end itself is reached
    // by dragging on past it.
    item->setValue(50);
    slider.update();
    press(track, Point {box.right - 1, (box.top + box.bottom) / 2});
    const auto expected = static_cast<long long>(std::lround(100.0 * (box.width() - 1) / box.width()));
    EXPECT_EQ(item->current(), expected);
    slider.update();
    dragTo(track, Point {box.right + 40, (box.top + box.bottom) / 2});
    EXPECT_EQ(item->current(), 100);
    release(track);

    // A drag from the middle follows the pointer: a quarter of the track to the left.
    item->setValue(50);
    slider.update();
    const Point middle = trackPoint(track, 0.5f);
    press(track, middle);
    slider.update();
    dragTo(track, Point {middle.x - innerWidth(track) / 4, middle.y});
    slider.update();
    EXPECT_NEAR(static_cast<double>(item->current()), 25.0, 1.0);
    release(track);
}

TEST_F(SliderTest, TrackTakesThePointerOnlyWhileEnabledAndHoveredAndLeavesTheCaptureAlone)
{
    auto item = integer(0, 100, 50);
    IntSlider slider(context(), item.get(), true, nullptr);
    place(slider, Size {400, 32});
    SliderTrack& track = slider.track();
    const struct {
        bool hovered, holdsCapture, enabled, takes;
    } cases[] = {
        {true, false, true, true},
        {false, true, true, false},
        {true, false, false, false},
        {false, false, true, false},
    };
    for (const auto& c : cases) {
        slider.setEnabled(c.enabled);
        if (c.hovered) {
            pointAt(track, trackPoint(track, 0.5f));
        } else {
            window_.input().setHoveredWidget(nullptr);
            window_.input().setCursorOwner(nullptr);
        }
        window_.input().requestCapture(c.holdsCapture ? &track : nullptr);
        SliderTrack::setActiveTrack(&track);
        EXPECT_EQ(track.scroller().acceptsEvent(&window_), c.takes)
            << c.hovered << c.holdsCapture << c.enabled;
        EXPECT_EQ(SliderTrack::activeTrack(), c.takes ? &track : nullptr);
        EXPECT_EQ(window_.input().captureHolder(), c.holdsCapture ? &track : nullptr)
            << "the pointer test does not take the capture";
        window_.input().requestCapture(nullptr);
        endEvent();
    }
    slider.setEnabled(true);
}

// The track the wheel and the arrow keys go to is the window's cursor claim: another widget that
// takes the cursor as the hovered widget lets it go, the track itself keeps it.
TEST_F(SliderTest, TheActiveTrackIsLetGoWhenAnotherWidgetTakesTheCursor)
{
    auto item = integer(0, 100, 50);
    IntSlider slider(context(), item.get(), true, nullptr);
    place(slider, Size {400, 32});
    SliderTrack& track = slider.track();
    Widget& other = slider; // the control around the track, another widget
    SliderTrack::setActiveTrack(&track);
    EXPECT_EQ(ScrollState::process().cursorClaimWidget, &track);
    pointAt(track, trackPoint(track, 0.5f));
    track.applyCursor(&window_);
    EXPECT_EQ(SliderTrack::activeTrack(), &track) << "the track's own cursor keeps its claim";
    window_.input().setHoveredWidget(&other);
    other.applyCursor(&window_);
    EXPECT_EQ(SliderTrack::activeTrack(), nullptr);
    endEvent();
}

TEST_F(SliderTest, HoverLookFollowsTheTracksEnabledByteAndThePointerDimmedOrNot)
{
    auto item = integer(0, 100, 50);
    IntSlider slider(context(), item.get(), true, nullptr);
    place(slider, Size {400, 32});
    SliderTrack& track = slider.track();
    const struct {
        bool trackEnabled, itemEnabled, hovered, look;
    } cases[] = {
        {true, true, true, true},
        {true, false, true, true},
        {false, true, true, false},
        {true, true, false, false},
    };
    for (const auto& c : cases) {
        item->setEnabled(c.itemEnabled);
        slider.childrenChanged();
        slider.setEnabled(c.trackEnabled);
        if (c.hovered)
            pointAt(track, trackPoint(track, 0.5f));
        else {
            window_.input().setHoveredWidget(nullptr);
            window_.input().setCursorOwner(nullptr);
        }
        track.updateHoverState(&window_);
        EXPECT_EQ(track.hasState(1), c.look) << c.trackEnabled << c.itemEnabled << c.hovered;
        EXPECT_EQ(track.hasState(2), !c.itemEnabled) << "a dimmed bar keeps its inactive look";
        endEvent();
    }
    item->setEnabled(true);
    slider.setEnabled(true);
}

TEST_F(SliderTest, SlidersHoverReportReappliesTheMarkerAndTakesNoHoverLookOfItsOwn)
{
    auto item = integer(0, 100, 30);
    IntSlider slider(context(), item.get(), true, nullptr);
    place(slider, Size {400, 32});
    ASSERT_NE(slider.marker(), nullptr);
    IconWidget& marker = *slider.marker();
    item->setValue(70);
    slider.update();
    ASSERT_FALSE(marker.forcedHidden());

    pointAt(marker, Point {marker.outerRect().left + 1, marker.outerRect().top + 1});
    EXPECT_TRUE(slider.onMarkerHover(&window_));
    EXPECT_EQ(marker.contentAlpha(), 255);
    // The slider's own hover report takes the marker's look from the marker's hover byte again.
    marker.setContentAlpha(127);
    pointAt(slider, Point {slider.outerRect().left + 1, slider.outerRect().top + 1});
    slider.updateHoverState(&window_);
    EXPECT_EQ(marker.contentAlpha(), 255) << "the marker's hover byte still says hovered";
    EXPECT_FALSE(slider.hasState(1)) << "the track shows the hover look, not the slider";
    endEvent();
}

TEST_F(SliderTest, FineModeHidesTheCursorOnlyWhileAPressRuns)
{
    auto item = integer(0, 100, 50);
    IntSlider slider(context(), item.get(), true, nullptr);
    place(slider, Size {400, 32});
    SliderTrack& track = slider.track();
    EXPECT_FALSE(track.enterFineMode(&window_)) << "no press: nothing to refine";
    EXPECT_FALSE(InputState::process().cursorHiddenForDrag);
    press(track, trackPoint(track, 0.25f));
    EXPECT_TRUE(track.dispatchMessage(EVENT_LONG_PRESS, &window_));
    EXPECT_TRUE(InputState::process().cursorHiddenForDrag);
    EXPECT_TRUE(track.hasState(8)) << "the pressed look";
    release(track);
    EXPECT_FALSE(InputState::process().cursorHiddenForDrag);
    EXPECT_FALSE(track.hasState(8));
}

TEST_F(SliderTest, RightPressOnTheSliderEntersTheTracksFineModeDuringAPress)
{
    auto item = integer(0, 100, 50);
    IntSlider slider(context(), item.get(), true, nullptr);
    place(slider, Size {400, 32});
    SliderTrack& track = slider.track();
    EXPECT_FALSE(slider.dispatchMessage(EVENT_RIGHT_PRESS, &window_)) << "no press: nothing to refine";
    press(track, trackPoint(track, 0.25f));
    EXPECT_TRUE(slider.dispatchMessage(EVENT_RIGHT_PRESS, &window_));
    EXPECT_TRUE(InputState::process().cursorHiddenForDrag);
    EXPECT_TRUE(track.hasState(8));
    release(track);
}

TEST_F(SliderTest, KeysAndWheelStepTheValueOnlyOverAnEnabledEditableTrack)
{
    // 0 .. 100 with one decimal: 1000 units, steps 10, 10 and 100 units.
    auto item = numeric(TYPE_FLOAT, 0.0f, 100.0f, 50.0f, false, false, 1);
    FloatSlider slider(context(), item.get(), true, nullptr);
    place(slider, Size {400, 32});
    SliderTrack& track = slider.track();
    const struct {
        int key;
        bool ctrl;
        float from, expected;
    } keys[] = {
        {EVENT_ARROW_RIGHT, false, 50.0f, 51.0f}, {EVENT_ARROW_LEFT, false, 50.0f, 49.0f},
        {EVENT_ARROW_RIGHT, true, 50.0f, 50.1f},  {EVENT_ARROW_UP, false, 50.0f, 60.0f},
        {EVENT_ARROW_DOWN, false, 50.0f, 40.0f},  {EVENT_ARROW_RIGHT, false, 100.0f, 100.0f},
        {EVENT_ARROW_DOWN, false, 5.0f, 0.0f},
    };
    for (const auto& k : keys) {
        item->setValue(k.from);
        slider.update();
        pointAt(track, trackPoint(track, 0.5f));
        InputState::process().ctrlHeld = k.ctrl;
        EXPECT_TRUE(track.dispatchMessage(k.key, &window_)) << k.key;
        InputState::process().ctrlHeld = false;
        endEvent();
        EXPECT_NEAR(item->current(), k.expected, 1e-4f) << k.key << " from " << k.from;
    }

    // The wheel: a notch forward is one step up, and nothing at the end it pushes towards.
    item->setValue(50.0f);
    slider.update();
    pointAt(track, trackPoint(track, 0.5f));
    ASSERT_TRUE(track.scroller().acceptsEvent(&window_)) << "the track the pointer is over takes the wheel";
    ScrollState::process().scrollAmount[1] = 1.0f;
    EXPECT_TRUE(track.scroller().onWheel(&window_));
    EXPECT_NEAR(item->current(), 51.0f, 1e-4f);
    item->setValue(100.0f);
    slider.update();
    ScrollState::process().reset();
    ScrollState::process().scrollAmount[1] = 1.0f;
    track.scroller().onWheel(&window_);
    EXPECT_NEAR(item->current(), 100.0f, 1e-4f);
    EXPECT_EQ(track.scroller().pendingFraction, 0.0f) << "nothing left pending at the end";

    // Neither keys nor the wheel reach a disabled or a locked item.
    for (int way = 0; way < 2; ++way) {
        item->setValue(50.0f);
        slider.update();
        if (way == 0)
            slider.setEnabled(false);
        else
            item->setOverrideEditable(false);
        pointAt(track, trackPoint(track, 0.5f));
        EXPECT_FALSE(track.dispatchMessage(EVENT_ARROW_UP, &window_));
        ScrollState::process().reset();
        ScrollState::process().scrollAmount[1] = 1.0f;
        EXPECT_FALSE(track.scroller().onWheel(&window_));
        endEvent();
        EXPECT_NEAR(item->current(), 50.0f, 1e-4f) << (way == 0 ? "disabled" : "locked");
        slider.setEnabled(true);
        item->setOverrideEditable(true);
    }
}

TEST_F(SliderTest, StepButtonsMoveOneUnitAndShowOnlyWhereTheDisplaySettingsAskForThem)
{
    auto item = integer(0, 100, 50);
    IntSlider slider(context(), item.get(), true, nullptr);
    place(slider, Size {400, 32});
    EXPECT_TRUE(slider.stepUpButton().forcedHidden());
    host_.sliderParts = true;
    slider.childrenChanged();
    EXPECT_FALSE(slider.stepUpButton().forcedHidden());
    EXPECT_FALSE(slider.stepDownButton().forcedHidden());
    slider.track().stepUp();
    EXPECT_EQ(item->current(), 51);
    slider.update();
    slider.track().stepDown();
    slider.track().stepDown();
    EXPECT_EQ(item->current(), 49);
}

TEST_F(SliderTest, MarkerShowsTheLastLoadedValueWhileItDiffersAndClickingItRestoresIt)
{
    auto item = integer(0, 100, 30);
    IntSlider slider(context(), item.get(), true, nullptr);
    place(slider, Size {400, 32});
    ASSERT_NE(slider.marker(), nullptr) << "the item offers its last loaded value";
    IconWidget& marker = *slider.marker();
    EXPECT_TRUE(marker.forcedHidden()) << "last loaded equals current";

    item->setValue(70);
    slider.update();
    EXPECT_FALSE(marker.forcedHidden());
    const int32_t w = slider.track().size().width;
    const int32_t glyph = marker.measuredPreferred().width;
    EXPECT_EQ(marker.position().x, static_cast<int32_t>(std::lround(0.3 * w - 0.5 * glyph)));
    EXPECT_EQ(marker.position().y, slider.track().size().height - marker.measuredPreferred().height);
    unplace(slider);
    place(slider, Size {400, 32});
    EXPECT_EQ(marker.size(), marker.measuredPreferred()) << "the marker keeps its glyph's size over the track";

    pointAt(marker, Point {marker.outerRect().left + 1, marker.outerRect().top + 1});
    EXPECT_TRUE(slider.onMarkerPress(&window_));
    endEvent();
    EXPECT_EQ(item->current(), 30);
    slider.update();
    EXPECT_TRUE(marker.forcedHidden());

    // An item without the last-loaded entry has no marker.
    auto plain = integer(0, 100, 30);
    plain->setClassBits(2);
    IntSlider noMarker(context(), plain.get(), true, nullptr);
    EXPECT_EQ(noMarker.marker(), nullptr);
}

TEST_F(SliderTest, MarkerOfTheLowestLastLoadedValueIsCentredOnTheTrackStart)
{
    // Half the marker lies left of the track; its position rounds to nearest, halves away from
    // zero, on that side too.
    auto item = integer(0, 100, 0);
    IntSlider slider(context(), item.get(), true, nullptr);
    place(slider, Size {400, 32});
    ASSERT_NE(slider.marker(), nullptr);
    item->setValue(70);
    slider.update();
    IconWidget& marker = *slider.marker();
    ASSERT_FALSE(marker.forcedHidden());
    const int32_t glyph = marker.measuredPreferred().width;
    ASSERT_GT(glyph, 0);
    EXPECT_EQ(marker.position().x, static_cast<int32_t>(std::lround(-0.5 * glyph)));
}

TEST_F(SliderTest, TypingAValueUsesTheEditViewOfOneSliderAtATime)
{
    auto first = integer(0, 100, 10);
    auto second = integer(0, 100, 20);
    IntSlider a(context(), first.get(), true, nullptr);
    IntSlider b(context(), second.get(), true, nullptr);
    EXPECT_EQ(a.current(), &a.sliderView());
    EXPECT_TRUE(a.beginTyping(nullptr));
    EXPECT_EQ(SliderControl::editingSlider(), &a);
    EXPECT_EQ(a.current(), &a.editView());
    EXPECT_FALSE(a.confirmButton().forcedHidden()) << "without an on-screen keypad the buttons confirm";

    EXPECT_TRUE(b.beginTyping(nullptr));
    EXPECT_EQ(SliderControl::editingSlider(), &b);
    EXPECT_EQ(a.current(), &a.sliderView()) << "the first slider's edit view closed";
    EXPECT_FALSE(a.entry().editModeActive());

    // Typed text, confirmed: the value; the slider view comes back.
    b.entry().setCodePoints({'4', '2'});
    b.confirmButton().onClick(nullptr);
    EXPECT_EQ(second->current(), 42);
    EXPECT_EQ(b.current(), &b.sliderView());
    EXPECT_EQ(SliderControl::editingSlider(), nullptr);

    // Refused text leaves the value.
    b.beginTyping(nullptr);
    b.entry().setCodePoints({'5', '0', '0'});
    b.confirmButton().onClick(nullptr);
    EXPECT_EQ(second->current(), 42);
    EXPECT_EQ(b.entry().text(), "42") << "the field shows the item's value again";
}

// The edit view's two buttons are the entry's own commit and cancel: confirm applies the typed
// text as Enter does, cancel drops it as Escape does, and either way the slider view comes back.
TEST_F(SliderTest, TheEditViewsButtonsRunTheEntrysCommitAndCancel)
{
    auto item = integer(0, 100, 20);
    IntSlider slider(context(), item.get(), true, nullptr);
    EXPECT_EQ(slider.confirmButton().click(), slider.entry().commitDelegate());
    EXPECT_EQ(slider.cancelButton().click(), slider.entry().cancelDelegate());
    const struct {
        const char* what;
        DelegateButton& button;
        std::vector<int32_t> typed;
        long long value;
    } cases[] = {
        {"confirm", slider.confirmButton(), {'4', '2'}, 42},
        {"cancel", slider.cancelButton(), {'7'}, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(slider.beginTyping(&window_));
        slider.entry().setCodePoints(c.typed);
        EXPECT_TRUE(c.button.onClick(&window_));
        EXPECT_EQ(item->current(), c.value);
        EXPECT_FALSE(slider.entry().editModeActive());
        EXPECT_EQ(slider.current(), &slider.sliderView());
        EXPECT_EQ(SliderControl::editingSlider(), nullptr);
        endEvent();
    }
}

// In a window, the press of a click on an edit view button reaches the entry too, as a press
// outside it; the button's click decides how the edit ends: cancel keeps the value, confirm
// applies the typed text. A press off the slider still applies what was typed.
TEST_F(SliderTest, AClickInTheWindowOnAnEditViewButtonEndsTheEditAsThatButtonSays)
{
    auto item = integer(0, 100, 20);
    // The item measures its text (what lets the entry take typed digits) once given its pins;
    // the default low pin changes nothing else.
    item->pinLow(LLONG_MIN, nullptr);
    IntSlider slider(context(), item.get(), true, nullptr);
    const Size room {400, 32};
    place(slider, room);
    WindowRootView view(root_, window_);
    window_.setRoot(&view);
    const struct {
        const char* what;
        Widget* target; // null: a point below the slider
        std::vector<int32_t> typed;
        long long value;
    } cases[] = {
        {"cancel", &slider.cancelButton(), {'7'}, 20},
        {"confirm", &slider.confirmButton(), {'4', '2'}, 42},
        {"a press elsewhere", nullptr, {'9'}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(slider.beginTyping(&window_));
        root_.resize(room, false);
        root_.refreshCoveredAreas();
        for (int32_t ch : c.typed)
            window_.input().onCharacter(ch);
        ASSERT_TRUE(slider.entry().modified());
        const Rect box = slider.outerRect();
        const Point at = c.target != nullptr ? centreOf(*c.target) : Point {box.left + 10, box.bottom + 10};
        window_.recordPointerMove(at);
        window_.flushPointerMove();
        window_.dispatchPointerEvent(EVENT_LEFT_PRESS);
        window_.dispatchPointerEvent(EVENT_LEFT_RELEASE);
        EXPECT_EQ(item->current(), c.value);
        EXPECT_FALSE(slider.entry().editModeActive());
        EXPECT_EQ(slider.current(), &slider.sliderView());
        EXPECT_EQ(SliderControl::editingSlider(), nullptr);
        item->setValue(20);
    }
    window_.setRoot(nullptr);
}

TEST_F(SliderTest, ContextMenuTextsAreTheValuesTheResetsWouldRestore)
{
    auto item = integer(0, 100, 30);
    IntSlider slider(context(), item.get(), true, nullptr);
    item->setValue(70);
    struct Case {
        const char* name;
        std::function<std::string()> text;
    };
    const Case cases[] = {
        {"factory default", slider.factoryDefaultText()},
        {"last loaded", slider.lastLoadedText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.text) << "the slider keeps the text of the value the reset restores";
        EXPECT_EQ(c.text(), "30 units");
    }
    EXPECT_TRUE(slider.resetToFactory());
    EXPECT_EQ(item->current(), 30);
}
