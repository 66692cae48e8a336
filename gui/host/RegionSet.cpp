#include "gui/host/RegionSet.h"

#include "gui/host/FontFace.h"
#include "gui/host/FontFile.h"
#include "gui/host/FontFileTable.h"
#include "gui/host/GuiSettings.h"
#include "gui/host/NumberLabelCache.h"
#include "platform/FontLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The face table: font-file kind and size, the size an index into the seven font sizes
// (0 tiny, 1 medium, 2 normal, 3 header, 4 page header, 5 huge, 6 top bar) plus points.
struct FaceRow {
    int kind;
    int sizeIndex;
    float extraPoints;
};
constexpr FaceRow kFaces[RegionSet::kFaceCount] = {
    {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}, {1, 3, 0},  {1, 4, 0}, {0, 5, 0},
    {0, 6, 0}, {5, 2, 0}, {6, 2, 2}, {6, 6, 0}, {2, 1, 2},  {3, 2, 0}, {2, 2, 0},
    {2, 2, 4}, {4, 2, 4}, {2, 3, -2}, {2, 3, 2}, {2, 4, 0}, {2, 5, 0}, {2, 6, 0},
};

// Ceiling and floor to whole pixels, by truncation and one step.
int32_t ceilPx(float x)
{
    int32_t t = static_cast<int32_t>(x);
    return static_cast<float>(t) < x ? t + 1 : t;
}

int32_t floorPx(float x)
{
    int32_t t = static_cast<int32_t>(x);
    return x < static_cast<float>(t) ? t - 1 : t;
}

int32_t even(int32_t n)
{
    return n + (n & 1);
}

bool sameParity(int32_t a, int32_t b)
{
    return (a & 1) == (b & 1);
}

float f(int32_t v)
{
    return static_cast<float>(v);
}

} // namespace

RegionSet::RegionSet(const FontFile* const* files)
{
    // The program's own files are taken from the font table when update() first gives the faces
    // their files (sizeFonts); that first request builds the table.
    if (files != nullptr)
        std::copy(files, files + files_.size(), files_.begin());
    library_ = std::make_unique<FontLibrary>();
    if (library_->error() != 0) {
        std::fprintf(stderr, "%d (%X)\n", library_->error(), static_cast<unsigned>(library_->error()));
        std::exit(1);
    }
    for (auto& face : fonts_)
        face = std::make_unique<FontFace>(library_.get());
    numberLabels_ = std::make_unique<NumberLabelCache>(this);
    update(nullptr);
}

RegionSet::~RegionSet()
{
    numberLabels_.reset();
    for (auto& face : fonts_)
        face.reset();
    library_.reset();
}

void RegionSet::update(const GuiSettings* settings)
{
    if (settings != nullptr)
        readSettings(*settings);
    sizeFonts();
    computeMeasures();
    writeRegions();
}

void RegionSet::setDpi(int32_t dpi)
{
    if (dpi == dpi_)
        return;
    dpi_ = dpi;
    update(nullptr);
}

void RegionSet::readSettings(const GuiSettings& settings)
{
    for (size_t i = 0; i < fontSizes_.size(); ++i)
        settings.readPlausibleFloat(kFontSizeIds[i], fontSizes_[i]);
    settings.readPlausibleFloat(kZoomId, zoom_);
    settings.readPlausibleFloat(kCompactId, compact_);
    GuiSettings::FloatSetting spacing;
    if (settings.readFloat(kBlockSpacingId, spacing))
        blockSpacing_ = spacing.current;
    int64_t perLine = 0;
    if (settings.readInt(kBlocksPerLineId, perLine))
        blocksPerLine_ = static_cast<int32_t>(perLine);
}

void RegionSet::sizeFonts()
{
    if (files_[0] == nullptr) {
        const FontFileTable& table = FontFile::table();
        for (size_t i = 0; i < files_.size(); ++i)
            files_[i] = table.entries[i].get();
    }
    for (int i = 0; i < kFaceCount; ++i) {
        const FaceRow& row = kFaces[i];
        const float points = fontSizes_[static_cast<size_t>(row.sizeIndex)] + row.extraPoints;
        fonts_[static_cast<size_t>(i)]->setSize(*files_[static_cast<size_t>(row.kind)], points, zoom_,
                                                static_cast<float>(dpi_), fontVerticalStretch_);
    }
}

void RegionSet::computeMeasures()
{
    auto lh = [this](int k) { return fonts_[static_cast<size_t>(k)]->lineHeight(); };
    auto glyphH = [this](int k, int32_t c) { return fonts_[static_cast<size_t>(k)]->glyph(c)->bitmap().height; };
    const float c = compact_;
    Measures m;
    scale_ = (0.010416667f * zoom_) * static_cast<float>(dpi_);
    m.scale = scale_;
    m.unit = c * scale_;
    m.gap = ceilPx(blockSpacing_ * m.unit);
    m.u1 = ceilPx(m.unit);
    m.u2 = ceilPx(2.0f * m.unit);
    m.u5 = ceilPx(5.0f * m.unit);
    m.u7 = ceilPx(7.0f * m.unit);
    m.wide = ceilPx(referenceWidth_ * scale_);
    m.extra = ceilPx(extraPadding_ * m.unit);

    int32_t r = ceilPx(f(std::max({lh(2), lh(14), lh(8)}) + 2) * (1.0f + 0.2f * c));
    m.rowH = sameParity(r, lh(14)) ? r : r + 1;
    m.tall = m.gap + 2 * m.rowH;
    m.headerH = even(floorPx(f(lh(4)) * (1.0f + 0.5f * c)));
    m.iconLineH = even(floorPx(f(lh(13)) * (1.0f + 0.2f * c)));

    const int32_t power18 = glyphH(18, 0xF011);
    r = ceilPx(f(std::max(lh(18), power18)) * (1.0f + 0.2f * c));
    m.bigIcon = ((r & 1) != 0 && (power18 & 1) == 0) ? r + 1 : r;
    const int32_t power17 = glyphH(17, 0xF011);
    r = ceilPx(f(std::max(lh(4), power17)) * (1.0f + 0.3f * c));
    m.smallIcon = sameParity(r, power17) ? r : r + 1;
    m.keyH = even(floorPx(1.5f * f(m.rowH)));
    r = ceilPx(f(std::max(lh(2), lh(13))) * (1.0f + 0.5f * c));
    m.textH = sameParity(r, lh(13)) ? r : r + 1;
    m.meterPairH = even(floorPx(f(ceilPx(referenceHeight_ * scale_)) * fontVerticalStretch_));
    m.rdsH = m.rowH >= 2 + 2 * m.u2 + std::max(lh(0) + lh(1), lh(9)) ? m.rowH : m.tall;
    r = ceilPx(f(std::max({lh(7) + 2 * m.extra, lh(20) + 2 * m.extra, lh(10)})) * (1.0f + 0.2f * c)) + 2 * m.u2;
    m.topBarH = sameParity(r, lh(20)) ? r : r + 1;
    measures_ = m;
}

void RegionSet::writeRegions()
{
    const Measures& m = measures_;
    // The new values are built on member-less regions first and then laid over the shared ones,
    // so a region that a merge and a later setting both touch tells its widgets only of a net
    // change, and an update that changes nothing tells nobody.
    auto next = std::make_unique<std::array<LayoutRegion, kRegionCount>>();
    auto R = [&next](RegionId id) -> LayoutRegion& { return (*next)[static_cast<size_t>(id)]; };
    using enum RegionId;
    auto both = [](int32_t v) { return Size {v, v}; };
    auto padH = [](LayoutRegion& r, int32_t a, int32_t b) { r.setPaddingPair(0, a, b); };
    auto padV = [](LayoutRegion& r, int32_t a, int32_t b) { r.setPaddingPair(1, a, b); };

    R(blockGapBase).setLayoutParam(m.gap);
    R(gapPadded).setPadding(Insets::uniform(m.gap));
    R(gapSpaced).setUniformSpacing(m.gap);
    R(blockGrid).mergeFrom(R(gapSpaced)).setLayoutParam(blocksPerLine_ <= 5 ? blocksPerLine_ : 0);
    R(wideSpaced).setUniformSpacing(m.u7);
    padH(R(controlInset), m.u5, m.u5);
    R(sliderRow).mergeFrom(R(wideSpaced)).mergeFrom(R(controlInset));
    R(messagePanel).setPadding(Insets::uniform(m.u2));
    R(framed).setMargins(Insets::uniform(1));
    R(buttonCell).setSize(both(m.rowH));
    R(framedCell).mergeFrom(R(framed)).mergeFrom(R(buttonCell));
    R(rowBandWidth).setSizeComponent(0, m.rowH);
    R(rowBandHeight).setSizeComponent(1, m.rowH);
    R(panelBox).mergeFrom(R(gapPadded)).mergeFrom(R(gapSpaced));
    R(headerLine).setSizeComponent(1, m.headerH);
    padH(R(gapSides), m.gap, m.gap);
    padH(R(indentedRow), m.gap + m.u5 + 1, m.gap + m.u5 + 1);
    R(iconLine).setSizeComponent(1, m.iconLineH);
    R(dropListBody).setUniformSpacing(m.u5);
    R(dropListBody).setPadding(Insets::uniform(m.u5));
    R(itemGroup).mergeFrom(R(blockGapBase)).setLayoutParam(m.gap);
    R(itemGroup).setSizeHintComponent(0, m.wide);
    padH(R(itemGroup), m.gap, m.gap);
    R(halfWideFramed).mergeFrom(R(framed)).mergeFrom(R(blockGapBase)).setSizeHint(Size {m.wide / 2, 0});
    R(scrollArea).setUniformSpacing(3 * m.u7);
    R(popupBody).mergeFrom(R(panelBox)).mergeFrom(R(framed)).setSizeComponent(0, m.wide);
    R(pageBody).mergeFrom(R(blockGapBase)).setSizeHint(Size {0, 0});
    R(closeButton).mergeFrom(R(gapPadded)).setPaddingComponent(0, 1, 2 * m.gap);
    R(messageColumn).mergeFrom(R(blockGapBase)).setSizeHint(Size {0, m.wide});
    R(messageColumn).setUniformSpacing(m.u2);
    R(popupButtons).setUniformSpacing(ceilPx(f(m.gap) * (1.0f + compact_)));
    R(popupContent).mergeFrom(R(gapPadded)).mergeFrom(R(popupButtons));
    R(popupViewport).mergeFrom(R(blockGapBase)).setSizeHint(Size {m.wide, m.wide});
    for (RegionId id : {largeIconButton, iconButton}) {
        R(id).setUniformSpacing(m.gap);
        R(id).setSize(both(id == largeIconButton ? m.bigIcon : m.smallIcon));
        padH(R(id), m.gap, m.gap);
    }
    R(controlSpaced).setUniformSpacing(m.u5);
    padH(R(labelCell).mergeFrom(R(controlSpaced)), m.u5, m.u5);
    R(textButton).mergeFrom(R(controlSpaced)).setPadding(Insets {m.u5, m.u5, m.extra, m.extra});
    R(controlSpacedPlus).setUniformSpacing(m.u5 + 1);
    R(framedControl).mergeFrom(R(framedCell)).setUniformSpacing(m.u5 + 2);
    R(innerCell).setSize(both(m.rowH - 2));
    R(insetCorner).setMarginComponent(0, 0, m.u2);
    R(insetCorner).setMarginComponent(1, 0, m.u2);
    R(insetCorner).setPaddingComponent(0, 1, m.u2);
    R(insetCorner).setPaddingComponent(1, 1, m.u2);
    R(sideButton).mergeFrom(R(framedCell)).mergeFrom(R(insetCorner));
    R(sideButtonIcon).setSize(both(m.rowH - 2 * m.u2));
    R(controlGroupBox).mergeFrom(R(gapSpaced)).setLayoutParam(2 * m.wide);
    padH(R(labelsRow), m.u5, m.u5);
    padV(R(labelsRow), m.u2, m.u2);
    R(labelsRow).setUniformSpacing(m.u5);
    R(controlGroupColumn).mergeFrom(R(blockGapBase)).setSizeHintComponent(0, m.wide);
    R(underHeader).setPaddingComponent(1, 0, m.headerH);
    R(headerColumn).mergeFrom(R(underHeader)).setSizeComponent(0, m.wide);
    R(keypadKey).mergeFrom(R(sideButton)).setSize(both(m.keyH));
    R(legend).mergeFrom(R(framed)).setPadding(Insets::uniform(1));
    R(textEntry).setMargins(Insets::uniform(1));
    padH(R(textEntry), m.u5 - 1, m.u5 - 1);
    R(textEntry).setGap(ceilPx(2.0f * m.scale));
    R(entryControl).mergeFrom(R(framedCell)).setUniformSpacing(m.u5);
    padH(R(entryText), m.u5 - m.u2, m.u5 - m.u2);
    padH(R(framedCellPadded).mergeFrom(R(framedCell)), m.u5, m.u5);
    R(displayText).setSize(both(m.textH));
    R(list).setUniformSpacing(1);
    R(meterPairWide).mergeFrom(R(framed)).setSize(Size {m.wide, m.rowH});
    R(meterPairTall).mergeFrom(R(framed)).setSize(Size {m.u7, m.meterPairH});
    R(displayGroup).mergeFrom(R(framed)).setSizeComponent(0, m.wide);
    R(azimuth).mergeFrom(R(meterPairTall)).setSizeComponent(0, m.tall);
    R(meterStrip).mergeFrom(R(meterPairTall)).setSizeComponent(1, m.u7);
    R(scope).setSize(both(m.tall));
    R(scope).setLayoutParam(m.wide);
    R(scopeInset).setPadding(Insets {2, 2, 1, 1});
    R(curveEditor).mergeFrom(R(framed)).setSize(Size {2 * m.wide, m.wide});
    R(rdsPanel).mergeFrom(R(framed)).mergeFrom(R(gapSpaced)).setSize(both(m.rdsH));
    R(rdsPanel).setLayoutParam(2 * m.wide);
    R(rdsText).setPadding(Insets::uniform(m.u2));
    R(rdsTextLeft).mergeFrom(R(rdsText)).setPaddingComponent(0, 1, 0);
    R(rdsTextRight).setPaddingComponent(0, 1, m.u2);
    padV(R(rdsTextRight), m.u2, m.u2);
    R(rdsDigits).setSize(Size {even(3 * font(9)->ellipsisWidth()), 0});
    R(rdsDigitsLarge).setSize(Size {even(3 * font(10)->ellipsisWidth()), 0});
    R(sliderTrack).mergeFrom(R(buttonCell)).setSizeComponent(0, m.wide);
    R(sliderTrack).setLayoutParam(m.wide);
    R(levelBar).mergeFrom(R(blockGapBase)).setPadding(Insets::uniform(m.u2));
    R(levelBar).setSizeHint(Size {0, 0});
    R(dropDownList).setLayoutParam(m.wide);
    R(dropDownButton).mergeFrom(R(dropDownList)).mergeFrom(R(framedCell));
    R(controlSpacedExtra).mergeFrom(R(controlSpaced)).setPadding(Insets::uniform(m.extra));
    R(scrollBar).setPadding(Insets::uniform(m.gap / 4));
    R(scrollBar).setSize(both(m.gap));
    R(tabBar).setUniformSpacing(m.u5);
    padH(R(tabBar), m.u5, m.u5);
    padV(R(tabBar), m.u2, m.u2);
    R(tabBar).setMargins(Insets::uniform(1));
    R(tabBar).setMarginComponent(1, 1, 0);
    R(browserList).setUniformSpacing(m.u1);
    R(browserPanel).mergeFrom(R(panelBox)).mergeFrom(R(popupViewport));
    R(presetsControl).mergeFrom(R(labelCell)).setLayoutParam(2 * m.wide);
    R(dialogEntry).mergeFrom(R(textEntry)).setPadding(Insets::uniform(m.u2));
    R(dialogField).mergeFrom(R(framedCell)).mergeFrom(R(gapPadded)).setUniformSpacing(m.u2);
    R(dialogBox).mergeFrom(R(framedCell)).mergeFrom(R(gapPadded)).mergeFrom(R(gapSpaced));
    R(aboutBody).mergeFrom(R(blockGapBase)).setSizeHintComponent(1, m.wide);
    R(contextMenu).setUniformSpacing(m.u2);
    R(contextMenu).setPadding(Insets::uniform(m.u2));
    R(contextMenu).setMargins(Insets::uniform(1));
    R(menuEntry).setSize(both(1));
    R(meterBar).mergeFrom(R(panelBox)).mergeFrom(R(blockGapBase)).setSizeHintComponent(0, m.wide);
    R(meterBar).setSize(both(m.rowH));
    R(tight).setPadding(Insets::uniform(m.u1));
    R(tight).setUniformSpacing(m.u1);
    R(pageBar).setUniformSpacing(1);
    padH(R(pageBar), m.u5, m.u5);
    R(pageBar).setPaddingComponent(1, 1, m.u2);
    R(pageBarButton).mergeFrom(R(framed)).setSize(both(ceilPx(10.0f * m.scale)));
    R(pageBarLinks).setUniformSpacing(m.u1);
    R(knobBase).setLayoutParam(ceilPx(5.0f * m.scale));
    R(navigatorPage).mergeFrom(R(knobBase)).setUniformSpacing(m.u2);
    R(sliderKnob).mergeFrom(R(framed)).mergeFrom(R(knobBase));
    R(readout).setLayoutParam(m.u1);
    R(topBarItem).setUniformSpacing(m.u2);
    R(topBar).mergeFrom(R(topBarItem)).setPadding(Insets::uniform(m.u2));
    R(topBar).setSize(both(m.topBarH));

    for (size_t i = 0; i < regions_.size(); ++i)
        regions_[i].mergeFrom((*next)[i]);
}

std::string RegionSet::missingFontsNotice() const
{
    return FontFile::missingNotice(files_.data());
}
