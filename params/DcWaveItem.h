#pragma once

#include "params/PlotSource.h"
#include "params/SettingsItem.h"

#include <cstdint>
#include <memory>

// The item behind a DC-wave display (TYPE_DCWAVE): a short stretch of waveform centred on the
// largest value of a companion level series. Its producer hands it the series (a level array,
// the samples, one flag value per sample and, with four channels, two marker traces) and the
// number of valid entries; the item keeps per display slot the byte planes of its renderer and
// the plotting record that tells the renderer how long the window is.
//
// GUI thread only: the series are read without a lock (the producer is not synchronised with
// the display), the planes and records belong to the drawing side.
class DcWaveItem : public SettingsItem {
public:
    // The longest window the display shows (the renderer's marker traces hold this many values).
    static constexpr int32_t kMaxWindow = 512;

    // fourChannels: the item carries the two marker traces and a third plane per slot;
    // detailed: the renderer takes its finer step, as with the detailed-displays switch.
    DcWaveItem(ItemHost* model, ItemData* itemData, int32_t id, bool fourChannels, bool detailed);
    ~DcWaveItem() override;

    // The producer's series (not owned; any may be null, which leaves the display empty): levels
    // are searched for the peak, samples and flags go to the trace, the markers to the third
    // plane. length points to the number of valid entries of every array.
    void setSeries(const float* levels, const float* samples, const float* flags, const float* markerA,
                   const float* markerB, const int32_t* length);

    // Slot s's first, second and third byte plane (null before the first resizeBuffers, or when
    // its memory could not be had; the third only with four channels).
    uint8_t* bufferA(int slot) const;
    uint8_t* bufferB(int slot) const;
    uint8_t* bufferC(int slot) const;
    // Bytes each plane of slot s holds.
    int32_t capacity(int slot) const;
    // Makes slot s's planes hold n zero bytes: cleared in place when they are large enough, else
    // replaced. A plane that cannot be had leaves the capacity 0 and a line on standard error.
    void resizeBuffers(int slot, int32_t n);

    // Whether the item carries four channels: the second pair of series (the two marker traces)
    // and a third plane per slot.
    bool hasFourChannels() const { return secondPair_; }
    // A flag of the item's record; no display behaviour hangs on it, and it stays clear. One short
    // account of the item has the DC-wave renderer read it and use no result; the renderer's own
    // steps do not read it, and a read whose result is dropped would change nothing, so it is not
    // read there.
    bool modeFlag() const { return modeFlag_; }
    // Whether the renderer takes its finer step (wider margins), as the detailed-displays switch.
    bool detailed() const { return detailed_; }
    PlotSource& plotSource(int slot) { return sources_[clampSlot(slot)]; }

    // The data step: finds the centre of the window (the first largest level over the positions
    // that keep count / 2 points on either side, else the middle of the series) and copies count
    // samples and flags from the window's start into samples and flags, and the marker traces
    // into markerA and markerB when the item has them. The window is kept inside the series; a
    // series shorter than count fills only its length. Returns the number of points copied: 0
    // without a series. The count is this system's own addition: the DC wave renderer draws
    // exactly that many points, so a window cut to a short series never draws past what was
    // copied. The caller's form of this step also carries an integer and a pointer before the
    // buffers; neither has any effect, so they are not taken.
    int32_t render(float* samples, float* flags, float* markerA, float* markerB, int32_t count) const;

    // Ticked once per frame while a display shows the item: slot 0's record takes the window
    // length (the series length, at most kMaxWindow) and the display is told to draw.
    bool wantsTicks() const override { return true; }
    void tick(float displayDelay) override;

private:
    static int clampSlot(int slot) { return slot < 0 ? 0 : (slot >= kSlotCount ? kSlotCount - 1 : slot); }
    int32_t seriesLength() const;

    struct PlaneFree {
        void operator()(uint8_t* p) const;
    };
    using Plane = std::unique_ptr<uint8_t[], PlaneFree>;
    // A zeroed plane of n bytes; null (after the allocator's message) when it cannot be had.
    static Plane makePlane(int32_t n);

    // The producer's series: the level array searched for the peak; samples, flags and the two
    // marker traces (the last two only with the second pair); the length of all of them.
    const float* peakSource_ = nullptr;
    const float* waveSources_[4] = {};
    const int32_t* sourceLength_ = nullptr;
    // Per slot: the renderer's three byte planes (the third only with four channels) and the
    // bytes each holds.
    Plane planeA_[kSlotCount];
    Plane planeB_[kSlotCount];
    Plane planeC_[kSlotCount];
    int32_t capacity_[kSlotCount] = {};
    bool secondPair_;
    bool modeFlag_ = false;
    bool detailed_;
    PlotSource sources_[kSlotCount];
};
