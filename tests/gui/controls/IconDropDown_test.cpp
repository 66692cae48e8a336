// The icon and caption drop-downs (the enum action buttons and the page navigator's entries):
// where their box sits by style code, the look their icon and caption take (which shows the
// accent while the control is marked), the caption's face, and the icon kept square.

#include "gui/controls/EnumActionButton.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/NavigatorEntry.h"
#include "gui/toolkit/PanelWidget.h"
#include "params/EnumItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A made face with its parts: the forms stand on different drop-downs (the action buttons on the
// option list's, the navigator entries on the page tree's), so a case keeps the parts it checks.
struct Face {
    std::unique_ptr<Widget> control;
    IconWidget* icon;
    TextLabel* caption;
    Widget* operator->() const { return control.get(); }
};

template <class Control>
Face faceOf(std::unique_ptr<Control> control)
{
    IconWidget* icon = control->icon();
    TextLabel* caption = control->caption();
    return Face {std::move(control), icon, caption};
}

class IconDropDownTest : public testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<HostWindow>(nullptr);
        Widget::setHostWindow(window_.get());
    }
    void TearDown() override { Widget::setHostWindow(nullptr); }

    WidgetPlacement placement(int16_t style)
    {
        WidgetPlacement p;
        p.popupLayer = &root_;
        p.style = style;
        return p;
    }

    FakeItemHost host_;
    std::unique_ptr<ItemData> data_ = makeItemData();
    const std::vector<OptionEntry> options_ {{0, "a", "Everything"}, {1, "b", "Processing"}};
    EnumItem item_ {&host_,          data_.get(),           9051,          TYPE_ENUMACTION,       options_.data(),
                    false,           2,                     10,            0,                     SettingsKey("Key"),
                    LabelPair("Sec"), LabelPair("Name"),    ItemLabels("Reset|%s"), false};
    RegionSet regions_;
    ColourTheme theme_;
    GuiContext context_ {&regions_, &theme_, nullptr};
    std::unique_ptr<HostWindow> window_;
    PanelWidget root_;
};

} // namespace

TEST_F(IconDropDownTest, TheBoxSitsInTheIconControlRegionAndItsPartsTakeTheIconControlLook)
{
    const struct {
        const char* what;
        int16_t style;
        bool navigator;
        bool iconForm;
        RegionId region;
        int32_t captionFont;
    } cases[] = {
        {"caption button", 0, false, false, RegionId::list, 2},
        {"caption button, code 1", 1, false, false, RegionId::list, 2},
        {"caption button in the top bar", 2, false, false, RegionId::controlSpacedExtra, 7},
        {"caption button in a section title", 3, false, false, RegionId::list, 4},
        {"icon button", 0, false, true, RegionId::list, -1},
        {"icon button in the top bar", 2, false, true, RegionId::controlSpacedExtra, -1},
        {"navigator entry", 2, true, false, RegionId::controlSpacedExtra, 7},
    };
    WidgetStyle* const partLook = context_.style(44);
    ASSERT_NE(partLook, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Face control;
        if (c.navigator)
            control = faceOf(std::make_unique<NavigatorEntry>(context_, placement(c.style), "Pages", 14, 0xF015));
        else if (c.iconForm)
            control = faceOf(std::make_unique<EnumActionButton>(context_, placement(c.style), &item_, 14, 0xF0C9));
        else
            control = faceOf(std::make_unique<EnumActionButton>(context_, placement(c.style), &item_));
        EXPECT_EQ(control->region(), context_.region(c.region));
        if (c.captionFont >= 0) {
            ASSERT_NE(control.caption, nullptr);
            EXPECT_EQ(control.caption->style(), partLook);
            EXPECT_EQ(control.caption->face(), context_.font(c.captionFont));
        }
        if (c.iconForm || c.navigator) {
            ASSERT_NE(control.icon, nullptr);
            EXPECT_EQ(control.icon->style(), partLook);
        }
    }
}

TEST_F(IconDropDownTest, AMarkedEntryShowsItsPartsInTheAccentAndKeepsItsIconSquare)
{
    NavigatorEntry entry(context_, placement(2), "Pages", 14, 0xF015);
    ASSERT_NE(entry.icon(), nullptr);
    ASSERT_NE(entry.caption(), nullptr);
    WidgetStyle* look = entry.caption()->style();
    ASSERT_NE(look, nullptr);
    // The navigator marks its current level with state 4: the parts' look gives that state a
    // colour of its own (the accent), apart from the plain one.
    EXPECT_NE(look->text().resolve(4, 0), look->text().resolve(0, 0));
    EXPECT_NE(look->text().resolve(8, 0), look->text().resolve(0, 0));

    // The icon is as wide as it is high (one more when their parities differ): the width follows
    // the height the icon has when the next size is proposed.
    entry.icon()->resize(Size {60, 20}, false);
    const int32_t height = entry.icon()->size().height;
    entry.icon()->resize(Size {60, height + 6}, false);
    const int32_t width = entry.icon()->fixedSize().width;
    EXPECT_EQ(width, height + ((height & 1) != (entry.icon()->drawableSize().width & 1) ? 1 : 0)) << width;
}

TEST_F(IconDropDownTest, TheCaptionFormHasACaptionLabelEvenForAnEmptyCaptionAndTheIconFormHasNone)
{
    const struct {
        const char* what;
        Face control;
        bool caption;
    } cases[] = {
        {"caption form, empty caption, no icon",
         faceOf(std::make_unique<EnumControlBase<OptionListView::Router>>(context_, 0, &root_, std::string(), 14, 0)),
         true},
        {"navigator entry, empty caption",
         faceOf(std::make_unique<NavigatorEntry>(context_, placement(2), std::string(), 14, 0xF015)), true},
        {"navigator entry, icon only", faceOf(NavigatorEntry::iconOnly(context_, placement(2), 14, 0xF015)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.control.caption != nullptr, c.caption);
        std::vector<Widget*> parts;
        if (c.control.icon != nullptr)
            parts.push_back(c.control.icon);
        if (c.control.caption != nullptr) {
            parts.push_back(c.control.caption);
            EXPECT_EQ(c.control.caption->text(), "");
        }
        EXPECT_EQ(c.control->children(), parts) << "icon first, then the caption";
    }
}
