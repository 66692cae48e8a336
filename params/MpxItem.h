#pragma once

#include "params/PlotSource.h"
#include "params/SettingsItem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class RealFft;

// The item behind a composite-signal display (TYPE_MPX): the magnitude spectrum of the newest
// window of a captured composite signal, from 0 Hz up to the item's upper display frequency.
// The item reads its capture (a ring of samples that the producer writes, with the producer's
// write position), turns a window into a spectrum with a Blackman-Nuttall taper and a real FFT,
// says how many spectrum points the display shows, and keeps per display slot the two byte
// planes and the plotting record of its renderer. Whether the picture persists from pass to
// pass is fixed when the item is built.
//
// It is an item of its own rather than a waveform scope item of another kind: its window length,
// top frequency and persistence are fixed when it is built (nothing in the settings tree builds
// one yet), so it has no window value to change, no followers and no clear request per slot. A
// frame is due once more new samples than the window holds have arrived (and on the first tick,
// which shows the window for the first time), and the persistence answer is the flag alone.
//
// GUI thread only. The ring is read without a lock and without the scope capture's reader count
// (a plain ring that never grows has no storage to hold): a window the producer overwrites while
// it is read shows a torn spectrum for one frame, nothing worse. While the capture is frozen the
// ring is not copied and the item transforms the window it read last.
class MpxItem : public SettingsItem {
public:
    // Longest window the slot update hands on, and the longest the transform takes (order 16).
    static constexpr int32_t kMaxWindow = 7'680'000;
    static constexpr int32_t kMaxTransformWindow = 92'681;

    // windowSamples: samples per spectrum; upperFrequency: Hz at the right edge of the display;
    // persistent: the picture fades over later passes instead of starting afresh.
    MpxItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t windowSamples, int32_t upperFrequency,
            bool persistent);
    ~MpxItem() override;

    // The capture the item shows (not owned; null detaches): ringLength samples, of which the
    // producer has written up to *writePosition (taken modulo the length); the ring holds every
    // step-th sample of a signal of sampleRate. frozen, when given, is the capture's frozen flag
    // (not owned): while it is set the ring is left alone.
    void setCapture(const float* ring, int32_t ringLength, const int32_t* writePosition, float sampleRate,
                    int32_t step, const std::atomic<bool>* frozen = nullptr);

    // Slot s's planes (the glow plane and the band plane of the renderer); null before the first
    // ensureCapacity, or when their memory could not be had.
    uint8_t* bufferA(int slot) const;
    uint8_t* bufferB(int slot) const;
    int32_t capacity(int slot) const;
    // Makes slot s's planes hold n bytes: replaced by zeroed ones when too small (the length last
    // cleared stays as it was); otherwise zeroed when n differs from that length or a clear is
    // pending (as from construction), which n then becomes. A plane that cannot be had leaves
    // the capacity 0 and a line on standard error.
    void ensureCapacity(int slot, int32_t n);

    // The display keeps its picture from pass to pass, faded.
    bool isShortWindow() const { return persistent_; }
    int32_t upperFrequency() const { return upperFrequency_; }
    PlotSource& plotSource(int slot) { return sources_[clampSlot(slot)]; }

    // Reads the newest n samples before delay seconds (256 ring steps further back when the delay
    // is exactly 0; while the capture is frozen, the samples read last instead) and leaves in dest: 0, then the magnitudes of bins 0 .. n/2 - 1 of their
    // transform of the nearest power-of-two length, then three zeros. dest must hold
    // max(n, 2^round(log2 n), n/2 + 4) floats. False, with dest untouched, without a capture or
    // for n < 1; a window the transform cannot take (below 2 or above kMaxTransformWindow, or
    // of an order whose process-wide set-up is not had) reads as silence.
    bool readSamples(int slot, float delay, float* dest, int32_t n);
    // Spectrum points from 0 Hz to the upper display frequency for a window of n samples:
    // trunc(0.5 + n x min(0.5, upper / effective rate)), 0 for an upper frequency of 0 or below.
    int32_t binCount(int32_t n) const;

    // Ticked once per frame while a display shows the item. When a frame is due (the first tick,
    // or more new samples than the window holds since the last due one), slot 0's record takes
    // the display delay of the frame and the window length, and the display is told to draw;
    // otherwise the record stays as the display last took it.
    bool wantsTicks() const override { return true; }
    void tick(float displayDelay) override;

private:
    static int clampSlot(int slot) { return slot < 0 ? 0 : (slot >= kSlotCount ? kSlotCount - 1 : slot); }
    // Takes the process-wide transform of an order and builds its taper; false when the
    // transform cannot be had.
    bool prepareOrder(int order);

    struct PlaneFree {
        void operator()(uint8_t* p) const;
    };
    using Plane = std::unique_ptr<uint8_t[], PlaneFree>;

    int32_t windowSamples_;
    int32_t upperFrequency_;
    bool persistent_;
    const float* ring_ = nullptr;
    int32_t ringLength_ = 0;
    const int32_t* writePosition_ = nullptr;
    const std::atomic<bool>* frozen_ = nullptr;
    float sampleRate_ = 0.0f;
    int32_t step_ = 1;
    // The ring position of the last due frame (-1: none yet), and the window value it was due
    // for (-1.0 until the first tick).
    int32_t lastPosition_ = -1;
    float lastWindowValue_ = -1.0f;

    int order_ = 0;
    // The process-wide set-up of order_ (not owned); null while none is had.
    const RealFft* fft_ = nullptr;
    std::vector<float> taper_;
    // The window last copied from the ring, zero-padded to the transform length: what a frozen
    // capture shows again.
    std::vector<float> window_;
    std::vector<float> work_;
    std::vector<float> scratch_;

    Plane planeA_[kSlotCount];
    Plane planeB_[kSlotCount];
    int32_t capacity_[kSlotCount] = {};
    int32_t length_[kSlotCount] = {};
    bool clearPending_ = true;
    PlotSource sources_[kSlotCount];
};
