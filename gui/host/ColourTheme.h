#pragma once

#include "gui/host/WidgetStyle.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class GuiSettings;

// Colour terms of the theme program, formed once per application from the six settings.
enum class ThemeTerm : uint8_t {
    Fixed, Dark, Light, Accent, Background, Panel, DarkShade, PanelShade, DeepRed, RedTint, InverseBackground,
    BlockFaded, InkPanel, InkBackground, InkDark, InkDarkShade,
};
enum class ThemeOp : uint8_t { SetColour, Inherit, InheritIfLight, FillAlpha };
enum class ThemeTarget : uint8_t { Fill, Content, Text };

// One step of the style program. SetColour: target colour, mask (0 = base), blend, term with its
// value (the fixed colour, or the alpha of an ink term). Inherit: merge style source. InheritIfLight:
// merge source when the term's colour is light, else otherSource. FillAlpha: set the fill alpha.
struct ThemeStep {
    uint8_t entry;
    ThemeOp op;
    ThemeTarget target;
    uint32_t mask;
    bool blend;
    ThemeTerm term;
    uint32_t value;
    uint8_t source;
    uint8_t otherSource;
    float alpha = 0.0f;
};

// A colour-table entry: a term and its value, as in ThemeStep.
struct ThemeColourRef {
    ThemeTerm term;
    uint32_t value;
};

// Every colour of the interface: 142 widget styles and a table of 28 colours, derived from five
// colours and a block weight (settings 8583 .. 8588). Dark ink is chosen on light colours and
// light ink on dark ones. applySettings rebuilds styles 5 .. 141 and the table; every setter tells
// its members at once. GUI thread only.
class ColourTheme {
public:
    static constexpr int kStyleCount = 142;
    static constexpr int32_t kSettingIds[6] = {8583, 8584, 8585, 8586, 8587, 8588};
    static const ThemeStep kProgram[];
    static const size_t kProgramSize;
    static const ThemeColourRef kColourTable[28];

    // Styles 0 .. 4 as built in, then the initial colours applied.
    ColourTheme();

    // With settings, takes the six settings first; then runs the style program and fills the
    // colour table. settings stands for the model: the window reads the model's items through
    // it (GuiSettings over the model's item host), which is all of the model the window code has.
    void applySettings(const GuiSettings* settings);

    // Style by its number, 0 .. 141, across the three runs of the record.
    WidgetStyle& style(int index)
    {
        const size_t i = static_cast<size_t>(index);
        if (i < kFirstRun)
            return firstStyles[i];
        if (i < kFirstRun + kMiddleRun)
            return middleStyles[i - kFirstRun];
        return lastStyles[i - kFirstRun - kMiddleRun];
    }
    uint32_t colour(int index) const { return colourTable[static_cast<size_t>(index)]; }

    // The records that tree rows, tree lists and text entries join, by their use. A row's
    // captions and chevrons take a text record and its line a line record, each in a plain, a
    // flagged and a coded look. A tree list's row box has no record of its own: it takes the
    // first, plain (see-through) record, so that each row keeps its own look over the list's
    // background. A text entry's alternate look is the record after its normal one.
    WidgetStyle& treeTextStyle() { return style(26); }
    WidgetStyle& treeTextStyleFlagged() { return style(25); }
    WidgetStyle& treeTextStyleCoded() { return style(30); }
    WidgetStyle& treeLineStyle() { return style(93); }
    WidgetStyle& treeLineStyleFlagged() { return style(94); }
    WidgetStyle& treeLineStyleCoded() { return style(98); }
    WidgetStyle& treeListStyle() { return style(0); }
    WidgetStyle& entryStyle() { return style(42); }
    WidgetStyle& entryStyleAlternate() { return style(43); }

    // The record's fields in their order: styles 0 .. 4, the six colour members, styles 5 .. 10,
    // the colour table, styles 11 .. 141. They share one access level so that the compiler keeps
    // this order in memory. Reach a style through style(n), which spans the three runs.
    static constexpr size_t kFirstRun = 5;
    static constexpr size_t kMiddleRun = 6;
    std::array<WidgetStyle, kFirstRun> firstStyles;
    uint32_t mainDark = 0x821E82;
    uint32_t mainLight = 0x00D2FF;
    uint32_t mainAccent = 0xFF6400;
    uint32_t backgroundColour = 0x000000;
    uint32_t blockColour = 0xFFFFFF;
    float blockFade = 0.15f;
    std::array<WidgetStyle, kMiddleRun> middleStyles;
    std::array<uint32_t, 28> colourTable {};
    std::array<WidgetStyle, kStyleCount - kFirstRun - kMiddleRun> lastStyles;

    // The derived colours of the last application.
    struct Terms {
        uint32_t dark, light, accent, background, blockFaded, panel, darkShade, panelShade, deepRed, redTint,
            inverseBackground;
        bool panelLight, backgroundLight, darkLight, darkShadeLight;
    };
    const Terms& terms() const { return terms_; }
    // The colour of a term with its value.
    uint32_t resolve(ThemeTerm term, uint32_t value) const;
    // The light-or-dark decision the last application made for a term: only panel, background,
    // dark and darkShade have one (nothing for any other term). The program's light-dependent
    // steps read it here, so the power functions run once per application, not once per style.
    std::optional<bool> lightDecision(ThemeTerm term) const;

private:
    Terms terms_ {};
};
