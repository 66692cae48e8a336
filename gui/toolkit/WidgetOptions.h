#pragma once

#include <cstdint>
#include <string_view>

class SettingsItem;
class Widget;

// Where a widget made for a settings item stands and how it fits its container.
struct WidgetPlacement {
    // The widget under which the new widget's popups and overlays open.
    Widget* popupLayer = nullptr;
    // 1 when the row the widget stands in lays out horizontally (and in title rows).
    uint8_t vertical = 0;
    // The compact form: sliders, entries and drop-downs leave out their own text label.
    uint8_t compact = 0;
    // The style code of the place: 0 ordinary, 2 top bar, 3 section title row, 4 page title row.
    int16_t style = 0;
    // A second item the widget is bound to (the companion of a "scaled" group, the check item
    // of a "checkbox" group).
    SettingsItem* pairedItem = nullptr;
    // The widget's share when its container distributes space; -1 unset.
    float weight = -1.0f;
    // Added after the fields above, which keep their order: the item of the widget beside a
    // compact check box (the second widget of a "checkbox" group, whose caption stands for
    // both); while that widget is hidden, the check box shows its own caption, so that it never
    // stands there without one.
    SettingsItem* captionPartner = nullptr;

    // Stores the weight only while it is unset.
    void setDefaultWeight(float w)
    {
        if (weight == -1.0f)
            weight = w;
    }
};

// The glyph and the per-kind options of one widget.
struct WidgetOptions {
    int32_t iconFace = 14;
    uint8_t hasIcon = 0;
    int32_t iconCode = -1;
    int32_t secondIconCode = -1;
    // From "sizePolicy": 1 for "fixed", 2 for any other text, 0 when not given (no widget reads it).
    int32_t sizePolicy = 0;
    uint8_t mono = 0;
    uint8_t plainButton = 0;
};

// How a page's navigation entry looks and where it stands.
struct NavigationOptions {
    int32_t iconFace = 14;
    uint8_t hasIcon = 0;
    int32_t iconCode = -1;
    int32_t secondIconCode = -1;
    // 0: a top-bar entry shows no caption.
    uint8_t renderAsText = 1;
    // 0 as the parent page, 1 none (the page tree), 2 the left navigator, 3 the right one.
    int32_t topBarPlacement = 0;
};

// The four icon fields of an icon name such as "fas fa-house": the face follows the style code
// of the place (2 gives 20, 3 gives 17, 4 gives 18, another non-zero code 14; code 0 gives 15
// for "fab", 12 for "far", 14 otherwise); the code point comes from the icon-name table (-1
// when the name does not resolve); secondIconCode equals iconCode.
struct IconFields {
    int32_t iconFace = 14;
    uint8_t hasIcon = 0;
    int32_t iconCode = -1;
    int32_t secondIconCode = -1;
};
IconFields parseIconName(std::string_view name, int32_t styleCode);
