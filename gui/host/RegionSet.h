#pragma once

#include "gui/host/LayoutRegion.h"

#include <array>
#include <cstdint>
#include <memory>

class FontFace;
class FontFile;
class FontLibrary;
class GuiSettings;
class NumberLabelCache;

// Names of the 94 shared layout regions, in the order the region set writes them; widgets ask for
// them by number too (GuiContext::region, number = position + 1). The value context menu stands
// in three of them: its popup in contextMenu, its entries and separators in the one-pixel
// menuEntry and each entry's row of action and value text in wideSpaced.
enum class RegionId : int32_t {
    blockGapBase, gapPadded, gapSpaced, blockGrid, wideSpaced, controlInset, sliderRow, messagePanel, framed,
    buttonCell, framedCell, rowBandWidth, rowBandHeight, panelBox, headerLine, gapSides, indentedRow, iconLine,
    dropListBody, itemGroup, halfWideFramed, scrollArea, popupBody, pageBody, closeButton, messageColumn,
    popupButtons, popupContent, popupViewport, largeIconButton, iconButton, controlSpaced, labelCell, textButton,
    controlSpacedPlus, framedControl, innerCell, insetCorner, sideButton, sideButtonIcon, controlGroupBox,
    labelsRow, controlGroupColumn, underHeader, headerColumn, keypadKey, legend, textEntry, entryControl,
    entryText, framedCellPadded, displayText, list, meterPairWide, meterPairTall, displayGroup, azimuth,
    meterStrip, scope, scopeInset, curveEditor, rdsPanel, rdsText, rdsTextLeft, rdsTextRight, rdsDigits,
    rdsDigitsLarge, sliderTrack, levelBar, dropDownList, dropDownButton, controlSpacedExtra, scrollBar, tabBar,
    browserList, browserPanel, presetsControl, dialogEntry, dialogField, dialogBox, aboutBody, contextMenu,
    menuEntry, meterBar, tight, pageBar, pageBarButton, pageBarLinks, knobBase, navigatorPage, sliderKnob,
    readout, topBarItem, topBar,
    count
};

// The window's store of everything that sizes the GUI: seven font sizes, zoom, compactness,
// block spacing and blocks per line (from the settings), the monitor DPI, the FreeType library,
// the 21 font faces all text is drawn with, the number label cache and the 94 shared layout
// regions. update() recomputes all of it; since faces and regions change (and tell their users)
// only on a real change, an update that changes nothing touches no widget. GUI thread only.
//
// Font faces by index: 0 tiny, 1 medium, 2 normal, 6 huge, 7 top bar (regular sans); 3 normal,
// 4 header, 5 page header (bold); 8 monospaced; 9 and 10 seven-segment; 11, 13, 14, 16 .. 20 solid
// icons, 12 regular icons, 15 brand icons.
class RegionSet {
public:
    static constexpr int kFaceCount = 21;
    static constexpr int kRegionCount = static_cast<int>(RegionId::count);
    // The regions asked for by number (1 .. 94): all of them.
    static constexpr int kNumberedRegionCount = kRegionCount;
    static_assert(kNumberedRegionCount == 94);
    // Settings read by update().
    static constexpr int32_t kFontSizeIds[7] = {8589, 8590, 8591, 8592, 8593, 8594, 8595};
    static constexpr int32_t kZoomId = 8400;
    static constexpr int32_t kCompactId = 8430;
    static constexpr int32_t kBlockSpacingId = 8596;
    static constexpr int32_t kBlocksPerLineId = 8597;

    // The measures of the last update (pixels, scale and unit as floats).
    struct Measures {
        float scale = 1.0f, unit = 1.0f;
        int32_t gap = 0, u1 = 0, u2 = 0, u5 = 0, u7 = 0, wide = 0, extra = 0, rowH = 0, tall = 0, headerH = 0,
                iconLineH = 0, bigIcon = 0, smallIcon = 0, keyH = 0, textH = 0, meterPairH = 0, rdsH = 0,
                topBarH = 0;
    };

    // Initialises FreeType (a failure writes "<e> (<E hex>)" to standard error and ends the
    // process with code 1), makes the faces and the label cache and runs update() on the
    // built-in defaults. files: the seven font files by kind; null takes the program's table,
    // which that first update asks for.
    explicit RegionSet(const FontFile* const* files = nullptr);
    ~RegionSet();
    RegionSet(const RegionSet&) = delete;
    RegionSet& operator=(const RegionSet&) = delete;

    // With settings, reads the eleven GUI settings first (font sizes, zoom and compactness after
    // the plausibility test); then sizes the faces and writes every region. settings stands for
    // the model, as in ColourTheme::applySettings (null: the built-in defaults, no model).
    void update(const GuiSettings* settings);
    // A new monitor DPI re-runs update() on the settings read last; the same DPI does nothing.
    void setDpi(int32_t dpi);
    // The two base lengths, in 96-dpi units, that update() scales by the window's scale: the one
    // behind the measure `wide` and the one behind the meter-pair height. No setting holds them;
    // the screen loader sets them for a product whose layout wants others. The next update()
    // applies them.
    void setBaseSizes(float width, float height)
    {
        referenceWidth_ = width;
        referenceHeight_ = height;
    }
    float referenceWidth() const { return referenceWidth_; }
    float referenceHeight() const { return referenceHeight_; }

    FontFace* font(int index) const { return fonts_[static_cast<size_t>(index)].get(); }
    // What the window says about font files that are missing ("" when none is).
    std::string missingFontsNotice() const;
    NumberLabelCache& numberLabels() { return *numberLabels_; }
    LayoutRegion& region(RegionId id) { return regions_[static_cast<size_t>(id)]; }
    // The two regions every page of the screen lays its parts out in: the content box (the
    // sections, spaced by the block gap, like the content of a popup dialog) and the scroll panel
    // around it (no size hint of its own: a page takes what the window gives it). All pages
    // share them, so one settings change re-lays out every page alike.
    LayoutRegion& pageContentRegion() { return region(RegionId::gapSpaced); }
    LayoutRegion& pageScrollPanelRegion() { return region(RegionId::pageBody); }
    const Measures& measures() const { return measures_; }
    int32_t dpi() const { return dpi_; }
    float zoom() const { return zoom_; }
    float compact() const { return compact_; }
    float scale() const { return scale_; }
    int32_t blocksPerLine() const { return blocksPerLine_; }
    float fontSize(int i) const { return fontSizes_[static_cast<size_t>(i)]; }

private:
    void readSettings(const GuiSettings& settings);
    void sizeFonts();
    void computeMeasures();
    void writeRegions();

    std::array<float, 7> fontSizes_ {6, 10, 12, 14, 18, 24, 12};
    float blockSpacing_ = 7.0f;
    float referenceWidth_ = 200.0f;
    float referenceHeight_ = 100.0f;
    float extraPadding_ = 0.0f;
    int32_t blocksPerLine_ = 3;
    int32_t dpi_ = 96;
    float scale_ = 1.0f;
    float zoom_ = 1.0f;
    float compact_ = 1.0f;
    float fontVerticalStretch_ = 1.0f;
    std::array<const FontFile*, 7> files_ {};
    std::unique_ptr<FontLibrary> library_;
    std::array<std::unique_ptr<FontFace>, kFaceCount> fonts_;
    std::unique_ptr<NumberLabelCache> numberLabels_;
    std::array<LayoutRegion, kRegionCount> regions_;
    Measures measures_;
};
