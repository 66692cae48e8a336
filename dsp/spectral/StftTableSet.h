#pragma once

#include <cstdint>
#include "platform/ProcessorBuild.h"

struct StftGeometry;

// The per-sample weight tables of a chain slot's overlapping frames: the slot's analysis window,
// its reciprocals and regularised reciprocals, three tables stored as pairs, fade and tail
// weights, and a few sums. The chain bodies weight the overlapping head and tail of each frame
// they capture by softWindowInv(), and the tone detector shapes its tone by window(); each chain
// slot keeps one set for its chain geometry (its worker owns it; the body's banded block works
// on it).
//
// updateWindows keeps the set matched to the slot's geometry: with the same frame length,
// overlaps and order it returns at once; after a change it rebuilds all 25 tables in one pass,
// borrowing three scratch arrays from the slot's pool. Made when the chain slot is set up (it
// allocates); afterwards only the slot's thread touches it, and a rebuild allocates nothing.
class StftTableSet {
public:
    // Capacities of framework A's and framework B's slots.
    static constexpr int32_t kSmallCapacity = 256;
    static constexpr int32_t kLargeCapacity = 4096;
    // Shortest frame the tables are built for (the edge guards are 32 entries each).
    static constexpr int32_t kShortestFrame = 32;
    // Entries of the crossfade window kept in the set.
    static constexpr int32_t kCrossfadeFloats = 24576;
    // Entries of the fade ramp kept in the set.
    static constexpr int32_t kFadeRampFloats = 1024;
    // Entries muted at each end of edgeMutedSoftWindowInv.
    static constexpr int32_t kEdgeGuard = 32;

    // The tables, in the order in which they lie in the table block. The first three are pair
    // tables: entry k stored at floats 2k and 2k + 1.
    enum class Table : int32_t {
        SoftWindowInvPairs, SoftWindowPairs, WindowPairs,
        Window, WindowRatio, SoftWindowInv, ModeWindowInv, TailWindowInv, WindowOverRaised,
        RaisedOverWindow, SoftWindow, WindowInv, NearWindowInv, BlendedWindow, BlendedWindowInv,
        RaisedWindow, WindowFloored, RaisedSoftInv, RaisedFloorInv, RaisedWindowInv,
        EdgeMutedSoftWindowInv, TailWeightInv, TailWeightSquareFloorInv, TailWeightSoftInv,
        FadeCurve,
        Count
    };
    static constexpr int32_t kTableCount = static_cast<int32_t>(Table::Count);
    static constexpr int32_t kPairTableCount = 3;

    // Tables for frames of up to kSmallCapacity samples when small, else kLargeCapacity, in one
    // zero-filled block of the 25 tables. Not on the audio path. When the block cannot be had
    // (the allocation message gives its size) the capacity stays set, the set holds no tables and
    // refuses every geometry.
    explicit StftTableSet(bool small);
    // A capacity is not a size flag: every capacity would turn silently into one of the two.
    explicit StftTableSet(int32_t) = delete;
    ~StftTableSet();
    StftTableSet(const StftTableSet&) = delete;
    StftTableSet& operator=(const StftTableSet&) = delete;

    // Rebuilds the tables when frame length, overlap, tail length (the second overlap) or order
    // differ from the last rebuild, or a rebuild was requested. Returns 1 when the set was
    // already current, 0 after a rebuild or a refusal. A geometry outside what the tables hold
    // (a frame below 32 or above the capacity, too short for the order's edge fade, an overlap or
    // tail outside 0 .. frame length) is refused with one run-time check per change and leaves
    // the set not ready. The slot's thread.
    int32_t updateWindows(const StftGeometry& geometry);
    // updateWindows in a given build of ProcessorBuild (tests compare them; Wide must only be
    // asked for where ProcessorBuild::wideRuns()); updateWindows runs this processor's build. Both
    // write the same tables bit for bit.
    int32_t updateWindowsAs(ProcessorBuild::Build build, const StftGeometry& geometry);

    // False when the table block could not be had: the set then never holds tables.
    bool hasTables() const { return tableBlock_ != nullptr; }
    // True when the tables hold a rebuild for cachedFrameLength().
    bool ready() const { return ready_; }
    // Asks for a rebuild at the next update, whatever the geometry.
    void requestRebuild() { rebuildRequested_ = true; }

    // A table (cachedFrameLength() entries; pair tables twice that many floats).
    const float* table(Table which) const { return tables_[static_cast<int32_t>(which)]; }
    // The analysis window p: the Hann window lifted by the scaled taper weight.
    const float* window() const { return table(Table::Window); }
    // 1 / (A + (1 - A) p): the capture weights of the chain bodies.
    const float* softWindowInv() const { return table(Table::SoftWindowInv); }
    // The raised-cosine fade ramp (fadeLength() entries).
    const float* fadeRamp() const { return fadeRamp_; }
    // The crossfade window of the last rebuild.
    const float* crossfadeWindow() const { return crossfadeWindow_; }

    int32_t capacity() const { return capacity_; }
    int32_t cachedFrameLength() const { return cachedFrameLength_; }
    int32_t cachedOverlap() const { return cachedOverlap_; }
    int32_t cachedSecondOverlap() const { return cachedSecondOverlap_; }
    int32_t cachedFrameOrder() const { return cachedFrameOrder_; }
    int32_t fadeLength() const { return fadeLength_; }
    int32_t fadeStart() const { return fadeStart_; }
    // 0.025 x the mode factor, in single precision.
    float softFloor() const { return softFloor_; }
    // Sum of window() over the frame.
    float windowSum() const { return windowSum_; }
    // Root mean square of the fade curve over the frame, and over its second half.
    float fadeCurveRms() const { return fadeCurveRms_; }
    float fadeTailRms() const { return fadeTailRms_; }
    // The taper weight of the last rebuild (0 up to half overlap, 1 at a quarter hop) and the
    // exponent of its squared Hann part (1 off the tapered path).
    float taperWeight() const { return taperWeight_; }
    float taperExponent() const { return taperExponent_; }

private:
    friend struct StftTableSetLayout;

    // The floors of one frame order.
    struct Mode {
        float K;
        double D;
        double A;
        double B;
        double C;
        float E;
    };
    static Mode modeFor(int32_t order);
    static int32_t fadeLengthFor(int32_t order);

    bool geometryFits(int32_t N, int32_t O, int32_t V, int32_t order) const;
    float* mutableTable(Table which) { return tables_[static_cast<int32_t>(which)]; }
    float buildWindows(float* W0, float* W1, int32_t N, int32_t O, bool overlapFlag, bool taperFlag);
    void writeWeightTables(const float* W0, const float* W1, int32_t N, float scaledTaper, bool overlapFlag, const Mode& mode);
    void blendEdges(int32_t N, int32_t order);
    void writeEdgeMutedAndPrefill();
    void writeTailWeights(float scaledTaper, bool overlapFlag, double softFloor);

    // The record's own fields come first, in this order; the table pointers lie back to back in
    // the order of enum Table, which is also the order of the tables in the block.
    float* tableBlock_ = nullptr;
    float* tables_[kTableCount] = {};
    float fadeCurveRms_ = 0.0f;
    float fadeTailRms_ = 0.0f;
    float softFloor_ = 0.0f;
    float windowSum_ = 0.0f;
    int32_t capacity_ = 0;
    int32_t cachedFrameLength_ = -1;
    int32_t cachedOverlap_ = -1;
    int32_t cachedSecondOverlap_ = -1;
    int32_t cachedFrameOrder_ = -1;
    bool rebuildRequested_ = false;
    int32_t fadeLength_ = -1;
    int32_t fadeStart_ = -1;
    // The ramp lives in the set itself, on a cache line of its own; only its first fadeLength
    // entries are used.
    alignas(64) float fadeRamp_[kFadeRampFloats] = {};
    // So does the crossfade window, outside the table block; its first cachedFrameLength entries
    // are used.
    alignas(64) float crossfadeWindow_[kCrossfadeFloats] = {};
    // Beside the record's own fields: the taper read-outs of the last rebuild and whether the
    // tables hold one.
    float taperWeight_ = 0.0f;
    float taperExponent_ = 1.0f;
    bool ready_ = false;

    int32_t updateWindowsBaseline(const StftGeometry& geometry);
    int32_t updateWindowsWide(const StftGeometry& geometry);
    int32_t updateWindowsBody(const StftGeometry& geometry);
};
