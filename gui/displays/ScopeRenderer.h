#pragma once

#include "gui/displays/ScopeFrame.h"
#include "gui/host/DrawingTables.h"

#include <array>
#include <cstdint>
#include <optional>

class ImageSurface;

// The picture-making of the waveform scope. The picture lives from frame to frame in one or two
// 8-bit intensity bitmaps of the scope item's display slot ((width + 5) x (height + 1) bytes: one
// spill column, three save columns and a spare column per row, one spill row). Each frame it
// moves the still-valid part of the picture left by the width of the new samples (or, for a
// short window, lets the old picture persist and fade), draws the new columns as a min/max
// envelope supersampled four times across (more than four samples per column) or as an
// anti-aliased trace through the samples, rebuilds the scope's colour tables from the theme,
// colours the bitmaps into the canvas and brightens three reference rows. The second bitmap,
// drawn only when the slot carries a gated second channel, shows the gated samples; the brighter
// of the two bitmaps wins at every pixel.
//
// The envelope's span arrays are the draw context's (ImageSurface::reserveSpans), shared by every
// display drawn through it. Single precision throughout, float-to-integer conversions truncate
// toward zero. GUI thread only; no locks; nothing is allocated once the span arrays have grown to
// the widest display of the window. The renderer keeps no state of its own.
class ScopeRenderer {
public:
    // Intensities of one to four quarter spans covering a row; the trace kernel caps at 207 too.
    static constexpr uint8_t kCoverage[4] = {52, 104, 156, 207};
    // The start values of a min/max search, and the mark of a quarter that no sample reached.
    static constexpr float kEmptyMin = 10'000'000.0f;
    static constexpr float kEmptyMax = -10'000'000.0f;
    // The orange-red of the gated samples' palette.
    static constexpr uint32_t kGatedColour = 0xFFFF4000u;
    // Theme entries of the background and the trace colour.
    static constexpr int kBackgroundEntry = 119;
    static constexpr int kTraceEntry = 126;

    // The scales of one frame, as the column and trace steps take them (the frame carries the
    // same values from its prologue and dense set-up on).
    struct Geometry {
        float pixelsPerSample = 0.0f;
        int32_t margin = 0;
        int32_t usableHeight = 0;
        float rowScale = 0.0f;
        float centreRow = 0.0f;
        int32_t scrollEdge = 0;
    };

    // One quarter column's extremes: low the smallest sample, high the largest.
    using Span = SpanEntry;

    static Geometry geometry(int32_t width, int32_t height, int32_t sampleCount, int32_t startSample,
                             float marginArgument);

    // The two builds of the frame: one for the baseline instruction set and a wide one for
    // processors with AVX2 and FMA. The wide build keeps every product rounded before the sum
    // that follows it, as the baseline does, so both draw the same bytes and pixels.
    enum class Build : uint8_t { Baseline, Wide };
    // The build for a processor with these features: the wide one only with both.
    static Build buildFor(bool avx2, bool fma);
    // The build the running processor takes (its feature word, as the compiler's run time reads it).
    static Build processorBuild();

    // One whole frame through the build the processor takes; the bitmaps have been sized (and
    // cleared when due) by the scope item. A growth of the span arrays that fails throws
    // std::bad_alloc out of the frame, which then has drawn no envelope and left the colour
    // tables as they were.
    static void render(ScopeFrame& frame);
    // One whole frame through the given build; the wide one only where processorBuild() allows it.
    static void render(ScopeFrame& frame, Build build);

    // --- The steps of a frame, in their order ---

    // The prologue past what the layer fills: the second channel only with its bitmap and gate
    // array, a start sample outside 0 .. sampleCount drawn from 0, and the frame's stride,
    // pixelsPerSample, scrollEdge, margin, rowScale and usableHeight (as geometry() gives them).
    static void prologue(ScopeFrame& frame);
    // The scroll stage of a frame: keeps the columns of the samples that stay in the window,
    // moved to the left edge, and clears the rest (the second bitmap too in two-plane mode); or
    // clears the whole picture (a start sample of 0); or, in short-window state, leaves the
    // picture alone. It may set the frame's start sample to 0.
    static void scrollBitmap(ScopeFrame& frame);
    // The set-up after the scroll. In every frame, one without rows too, it sets lastRow,
    // centreRow, the trace's start point (anchorX, anchorRow: the sample max(startSample - 1, 0),
    // its row held to the bitmap, or the middle of height + 1 for a row beyond +-400000 or not a
    // number) and takes gateShift modulo 32. It returns false when pixelsPerSample is not below
    // 0.25 (the trace is drawn). Otherwise it sets firstColumn and endColumn (the rounded
    // positions of the start sample and of the window's end, the latter not held to the width),
    // reserves the span arrays and primes the five entries from 4 x firstColumn, sets
    // samplesPerQuarter and the span pointers, and returns true. A growth of the arrays that
    // fails throws std::bad_alloc.
    static bool prepareDensePass(ScopeFrame& frame);
    // Moves the kept picture of every row left (saving the last three columns in the save area)
    // and clears the columns drawn anew; keptColumns is the frame's scrollEdge - 4, and 0 clears
    // them all.
    static void scroll(uint8_t* bitmap, int32_t width, int32_t height, int32_t keptColumns);
    // Sets columns 0 .. width - 1 of every row to 0.
    static void clearColumns(uint8_t* bitmap, int32_t width, int32_t height);
    // The anti-aliased trace through samples startSample .. sampleCount - 1 (four or fewer
    // samples per column), max-blended into the bitmaps from the given start point. A plot without
    // rows is left alone.
    static void drawLineTrace(const ScopeFrame& frame, const Geometry& g, float startX, float startY);
    // One point of the trace: the 2 x 2 kernel of its sub-pixel position, by maximum.
    static void stampKernel(uint8_t* bitmap, int32_t width, int32_t height, const uint8_t* kernel, float x, float y);
    // One quarter column k of the dense pass: the samples nearest to its two edges (k x s and
    // (k + 1) x s, s = samplesPerQuarter), both included, the upper one cut to the last sample;
    // and the least and the greatest of them, samples that are not numbers left out. Neighbours
    // share their edge sample. An empty range (first above last), or one of non-numbers only,
    // gives low 1e7 and high -1e7.
    struct QuarterExtremes {
        int32_t firstSample;
        int32_t lastSample;
        float low;
        float high;
    };
    static QuarterExtremes quarterExtremes(const ScopeFrame& frame, int32_t k);
    // The gated samples of the same range split by sign, for the second bitmap: only samples
    // whose gate value (gate[i >> gateShift]) is not zero count (-0.0 closes, a NaN gate opens);
    // those below zero give negativeSpan, the others (0.0 and -0.0 among them) nonNegativeSpan.
    // A group without a sample, and both for an empty range (which reads neither array), keep
    // low 1e7 and high -1e7. A gated sample that is not a number widens neither group.
    struct GatedSpans {
        Span negativeSpan;
        Span nonNegativeSpan;
    };
    static GatedSpans gatedExtremes(const ScopeFrame& frame, int32_t firstSample, int32_t lastSample);
    // The quarter-column loop of the dense pass over the frame's firstColumn .. endColumn - 1
    // (nothing for an empty range): per quarter its extremes, its gated extremes (with
    // secondChannel), then the span window step, in rising order.
    static void quarterColumnLoop(const ScopeFrame& frame);
    // The dense set-up's span part: reserves and primes the span arrays for the frame's
    // firstColumn .. endColumn, then sets its samples per quarter column (from pixelsPerSample)
    // and its span pointers, taken after the reservation, which may have replaced the arrays.
    static void reserveQuarterSpans(ScopeFrame& frame);
    // The span window step of quarter j of the frame's range (counted from the frame's span
    // pointers): with secondChannel, negativeSpan into spansB and then nonNegativeSpan into
    // spansC; then, in every frame, the quarter's low and high into spansA. In each array entries
    // j .. j + 4 widen to take the pair in and entry j + 5 starts anew with it. Each comparison
    // puts the entry's value first, so where either value is not a number the new extreme is
    // taken: a non-number passes into the five entries, and an entry that holds one takes the
    // next pair's value. Of the extremes only low and high are read.
    static void mergeSpanWindow(const ScopeFrame& frame, uint32_t j, const QuarterExtremes& extremes,
                                const Span& negativeSpan, const Span& nonNegativeSpan);
    // Draws span entries 4x .. 4x + 3 of columns startColumn .. endColumn - 1 as coverage runs,
    // each column through columnBoundaries and fillCoverageRuns.
    static void drawMainSpans(uint8_t* bitmap, const Span* spans, int32_t width, int32_t height, const Geometry& g,
                              int32_t startColumn, int32_t endColumn);

    // The boundary rows of one graded column: the rows of its four highs (top, B0 .. B3) and of
    // its four lows (bottom, B4 .. B7), each group sorted ascending by itself, every row within
    // 0 .. max(lastRow, 0).
    struct ColumnBoundaries {
        std::array<int32_t, 4> top {};
        std::array<int32_t, 4> bottom {};
        bool operator==(const ColumnBoundaries&) const = default;
    };
    // Stores the seven graded bands of one column, top down from B0: 52 up to B1, 104 up to B2,
    // 156 up to B3, 207 from B3 to B4 both included, then 156, 104 and 52 down to B5, B6 and B7.
    // Each band begins where the one before it ended; an empty band (equal boundaries, or the
    // full band when B3 > B4) writes nothing. The bytes are stored, not blended. Rows beyond
    // height - 1 and the five bytes at the end of a row are never written.
    static void fillGradedColumn(uint8_t* bitmap, int32_t width, int32_t height, int32_t column,
                                 const ColumnBoundaries& b);
    // The fill of one column of the main trace from its boundaries: the graded bands, except for
    // a column whose spans share no row (B3 > B4 + 1), whose bottoms are not all equal (B4 < B7)
    // and which holds the rows of an empty entry or of a low that has no row (a top after the
    // first on the last row, a bottom before the last on row 0), which takes fillApartColumn.
    static void fillCoverageRuns(uint8_t* bitmap, int32_t width, int32_t height, int32_t column,
                                 const ColumnBoundaries& b);
    // A column whose spans share no row: it first loses the rows of its empty entries and its
    // unorderable lows, and its tops are capped by its first bottom (see the source); a column
    // whose tops all lie below its lowest low is left alone.
    static void fillApartColumn(uint8_t* bitmap, int32_t width, int32_t height, int32_t column,
                                const ColumnBoundaries& b);

    // Row of a value: centreRow - v x rowScale truncated toward zero; a value that is not a
    // number, or whose row an int32 cannot hold, gives -2^31. Not limited to the bitmap.
    static int32_t integerRow(float centreRow, float rowScale, float v);
    // The row of a value in the bitmap: integerRow, then lastRow when it is lastRow or more, then
    // 0 when it is below 0 (so with lastRow below 0 the row is 0).
    static int32_t rowOfValue(float centreRow, float rowScale, int32_t lastRow, float v);
    // The boundaries of one column from its four span entries: the rows of their highs and of
    // their lows (rowOfValue), each group sorted by itself. Reads nothing else, writes nothing.
    static ColumnBoundaries columnBoundaries(const Span* entries, float centreRow, float rowScale, int32_t lastRow);
    // The bounds of one column of the gated trace from its four span entries, or nothing when the
    // column is skipped. The eight rows (integerRow, not held to the bitmap) are sorted in two
    // groups; the column is skipped when its first top lies below its last bottom (all four
    // entries empty). Otherwise an empty entry's top (emptyMaxRow) takes the top before it and
    // its bottom (emptyMinRow) the bottom after it, the tops are capped by the first bottom, and
    // last every row is held to 0 .. height - 1, so B0 <= ... <= B7. Reads nothing else.
    static std::optional<ColumnBoundaries> gatedColumnBounds(const Span* entries, float centreRow, float rowScale,
                                                             int32_t height, int32_t emptyMaxRow, int32_t emptyMinRow);
    // The gated trace of a frame into bitmap B: the rows of an empty entry's extremes worked out
    // once, then two passes over columns startColumn .. endColumn - 1, the spans of the gated
    // samples below zero and then those at or above zero, which stand where the two meet; each
    // column not skipped by gatedColumnBounds takes fillGradedColumn.
    static void drawGatedSpans(uint8_t* bitmap, const Span* negative, const Span* nonNegative, int32_t width,
                               int32_t height, const Geometry& g, int32_t startColumn, int32_t endColumn);
    // The main trace's column pass over columns startColumn .. endColumn - 1 in rising order:
    // columnBoundaries, then fillCoverageRuns, for each column.
    static void fillColumns(uint8_t* bitmap, const Span* spans, int32_t width, int32_t height, const Geometry& g,
                            int32_t startColumn, int32_t endColumn);
    // Rewrites paletteA, paletteAFade, paletteBFade and the level table from the two colours.
    static void buildTraceRamps(ImageSurface& tables, uint32_t background, uint32_t traceColour);
    // Puts the saved columns back after a scroll: columns k and k + 1 from the save area, column
    // k + 2 half new and half saved.
    static void restoreEdgeColumns(uint8_t* bitmap, int32_t width, int32_t height, int32_t keptColumns);
    // Colours rows 0 .. height - 1, columns 0 .. width - 1 of the bitmaps into the canvas;
    // with fade each byte is replaced by its faded value once it is coloured.
    static void colour(const ScopeFrame& frame, bool fade);
    // Brightens the top, bottom and middle reference rows to at least dark grey.
    static void drawReferenceLines(uint32_t* canvas, int32_t width, int32_t height, float marginArgument);
    // The three reference rows (top, bottom, middle) for a height and margin argument.
    static std::array<int32_t, 3> referenceRows(int32_t height, float marginArgument);
};
