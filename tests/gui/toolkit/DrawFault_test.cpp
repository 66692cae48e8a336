// A widget whose draw throws: the frame's drawing is abandoned and reported, and the next frame
// draws the whole window again, outside the failed widget's box as well as inside it.

#include "gui/host/ImageSurface.h"
#include "gui/host/LayoutRegion.h"
#include "gui/host/WidgetStyle.h"
#include "gui/toolkit/BoxContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A root that counts as shown, as the screen does.
class ShownRoot : public BoxContainer {
public:
    ShownRoot() : BoxContainer(1) { effectivelyHidden_ = false; }
    bool isEffectivelyHidden() const override { return hidden_; }
};

// A leaf of a fixed size that throws from its draw while told to.
class Block : public Widget {
public:
    explicit Block(Size size) : size_(size) { setSizePolicy(0, 0); }
    Size minimumSize() const override { return size_; }
    Size maximumSize() const override { return size_; }
    void draw(ImageSurface& surface) override
    {
        (void)surface;
        if (throwNext) {
            throwNext = false;
            throw std::runtime_error("draw failed");
        }
    }
    bool throwNext = false;

private:
    Size size_;
};

std::unique_ptr<WidgetStyle> styleOf(uint32_t colour)
{
    auto style = std::make_unique<WidgetStyle>();
    style->setColour(colour, 0, 0, false);
    style->setContentColour(colour, 0, 0, false);
    return style;
}

} // namespace

TEST(DrawFault, TheFrameAfterAThrowingDrawDrawsOutsideTheFailedWidget)
{
    constexpr uint32_t kRoot = 0xFF203040u;
    constexpr uint32_t kFirst = 0xFF90A0B0u;
    constexpr uint32_t kSecond = 0xFF10F010u;
    const std::unique_ptr<WidgetStyle> rootStyle = styleOf(kRoot);
    const std::unique_ptr<WidgetStyle> firstStyle = styleOf(kFirst);
    const std::unique_ptr<WidgetStyle> secondStyle = styleOf(kSecond);
    LayoutRegion region;
    region.setSpacing(Size {4, 4});
    ShownRoot root;
    root.setStyle(rootStyle.get());
    root.attachToRegion(&region);
    Block first(Size {80, 20});
    Block second(Size {80, 20});
    first.setStyle(firstStyle.get());
    second.setStyle(secondStyle.get());
    root.addChild(&first);
    root.addChild(&second);
    const Size size {80, 60};
    root.setForcedShown(true);
    root.resize(size, false);
    root.refreshCoveredAreas();
    ImageSurface surface;
    surface.resize(size);
    const Rect all {0, size.width, 0, size.height};
    ASSERT_EQ(surface.clip(), all);
    const Rect below = second.outerRect();
    ASSERT_FALSE(below.empty());
    ASSERT_FALSE(below.intersects(first.outerRect()));

    first.throwNext = true;
    EXPECT_THROW(root.drawAt(surface, all, 3, true), std::runtime_error);
    EXPECT_EQ(surface.clip(), all) << "the failed draw left the clip narrowed to the widget's box";

    root.drawAt(surface, all, 3, true);
    const Point p {below.left + below.width() / 2, below.top + below.height() / 2};
    EXPECT_EQ(surface.pixels()[p.y * surface.width() + p.x], kSecond) << "the next frame missed the second widget";
    root.removeAllChildren();
}
