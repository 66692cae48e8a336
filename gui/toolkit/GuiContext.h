#pragma once

#include "gui/host/RegionSet.h"

class ColourTheme;
class FontFace;
class LayoutRegion;
class RegionSet;
class Screen;
class Widget;
class WidgetStyle;

// What every widget constructor receives: the window's region set (layout regions and the 21
// font faces), its colour theme (the style records) and the screen the widget belongs to.
// Region and style numbers are those of the screen's own numbering: region n is the region
// set's entry n - 1 and style n the theme's style n - 3 (style 0 is the theme's first, plain
// style).
struct GuiContext {
    RegionSet* regions = nullptr;
    ColourTheme* theme = nullptr;
    Screen* screen = nullptr;

    // Style numbers of the named styles of the widget framework (the records of tree rows, tree
    // lists and text entries the theme names itself: themeStyle).
    static constexpr int kPlainStyle = 0;
    static constexpr int kCheckMarkStyle = 34;
    static constexpr int kHintStyle = 47;
    static constexpr int kCloseIconStyle = 69;
    static constexpr int kTitleCloseIconStyle = 70;
    // Popups: the base look (pages), the look of a popup standing on its own, and the look of
    // content set apart inside a popup.
    static constexpr int kPopupStyle = 75;
    static constexpr int kStandalonePopupStyle = 76;
    static constexpr int kPopupContentStyle = 84;
    static constexpr int kPopupLayerStyle = 77;
    static constexpr int kLegendStyle = 107;
    static constexpr int kCheckMarkArrowStyle = 110;
    static constexpr int kCheckMarkArrowCodedStyle = 111;
    static constexpr int kMenuPopupStyle = 123;
    static constexpr int kMenuSeparatorStyle = 124;
    static constexpr int kMenuEntryStyle = 125;
    static constexpr int kMenuEntryLabelStyle = 126;
    static constexpr int kScreenStyle = 144;
    // Looks of the page furniture: the page background, panels, text on panels, the dark bars
    // (top bar, title rows) and text on them, and clickable rows.
    static constexpr int kPageStyle = 12;
    static constexpr int kPanelStyle = 13;
    static constexpr int kPanelTextStyle = 26;
    static constexpr int kDarkTextStyle = 31;
    static constexpr int kClickableStyle = 24;
    static constexpr int kTopBarStyle = 79;
    static constexpr int kNavigationMenuStyle = 71;
    static constexpr int kNavigationMenuIconStyle = 72;

    // Layout region n (null without a region set or for a number outside 1 .. 94).
    LayoutRegion* region(int number) const;
    LayoutRegion* region(RegionId id) const;
    // Style record n (null without a theme or outside the table).
    WidgetStyle* style(int number) const;
    // A record the theme names by its use (null without a theme):
    // themeStyle(&ColourTheme::treeTextStyle).
    WidgetStyle* themeStyle(WidgetStyle& (ColourTheme::*record)()) const;
    // Font face by index 0 .. 20 (null without a region set).
    FontFace* font(int index) const;
    // The screen's popup overlay (null without a screen): the layer a drop-down opens its list on
    // when its place gives it none.
    Widget* popupOverlay() const;
};
