#pragma once

#include "params/ScopeItem.h"
#include "params/SpectrumAnalyser.h"

#include <cstdint>
#include <memory>

// The scope item of the composite-signal display (TYPE_MPX): the magnitude spectrum of the
// newest window of its capture ring, from 0 Hz up to the frequency its horizontal scale reaches.
// It is a ScopeItem whose value is the window as a count of samples (negative), so the slot
// update, the two byte planes per display slot (the glow plane and the band plane of its
// renderer) and the plot records are the scope item's; behind the scope item's fields it keeps
// its horizontal scale and its transform state (the spectrum analyser), and it adds the spectrum
// read, the horizontal position of a sample, and a persistence answer that is its construction
// flag alone. Its window, horizontal scale and persistence are fixed when it is built (nothing in
// the settings tree builds one yet).
//
// GUI thread only. The read takes the ring as every scope read does: it holds the ring's storage
// for the slot and copies inside an access mark, so a growth cannot free what it reads, and while
// a release of the ring runs nothing is copied and the item transforms the window it read last.
class MpxItem : public ScopeItem {
public:
    // Longest window the transform takes (order 16).
    static constexpr int32_t kMaxTransformWindow = 92'681;

    // windowSamples: samples per spectrum (0 .. the scope's longest window); horizontalScale:
    // horizontal units (spectrum points) per second of signal, see samplePosition; persistent: the
    // picture fades over later passes instead of starting afresh (the scope item's persistence
    // switch); capture: the capture block whose spectrum it shows (not owned; null for none);
    // taperShift: the analyser's taper covers (N / 2) >> taperShift entries at each end of an
    // N-point window. It has no second block.
    MpxItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t windowSamples, float horizontalScale,
            bool persistent, CaptureRing* capture = nullptr, int32_t taperShift = 0);
    // Deletes the analyser before the scope item's part goes.
    ~MpxItem() override;

    // The display keeps its picture from pass to pass, faded: the persistence switch alone.
    bool isShortWindow() const override { return shortWindowAllowed(); }
    // Always -1: the spectrum is transformed from the whole window at every pass, so there is
    // no count of new samples to scroll by. The ring's per-slot counters and the restart mark
    // are left alone, since a waveform display reading the same ring takes those counters.
    int32_t takeNewSampleCount(int32_t slotArgument) override
    {
        (void)slotArgument;
        return -1;
    }
    // The composite-signal kind alone.
    bool kindMatches() const override;
    // Horizontal units per second of signal, as built. A window of n samples at r samples a
    // second has its spectrum points r / n Hz apart, so the n x s / r points of a scale s reach
    // s Hz: the scale is, in number, the frequency at the display's right edge.
    float horizontalScale() const { return horizontalScale_; }

    // Reads the newest n samples of display slot s's window, delay seconds back (256 ring steps
    // further when the delay is exactly 0), and leaves in dest: 0, then the magnitudes of bins
    // 0 .. n/2 - 1 of their transform of the nearest power-of-two length, then three zeros. dest
    // must hold max(n, 2^round(log2 n), n/2 + 4) floats. False, with dest untouched, without a
    // capture or for n < 1; a window the transform cannot take (below 2 or above
    // kMaxTransformWindow, or of an order whose process-wide set-up is not had) reads as silence.
    bool readSamples(int slot, float delay, float* dest, int32_t n);
    // The horizontal position of sample index within the display: 0.5 + index x step. With s the
    // horizontal scale, the step per sample is min(s, 0.5) without a capture; with one, and r its
    // rate over its oversampling, min(s, 0.5) when r is below 1 and min(s / r, 0.5) otherwise, so
    // a position never advances more than half a unit per sample. A negative scale gives
    // positions below 0.5. The composite-signal renderer takes the position of its window's
    // sample count, truncated, as the number of spectrum points it shows (0 Hz to s Hz), and draws
    // nothing for fewer than one.
    float samplePosition(int32_t index) const;
    // The spectrum analyser, built with the item.
    const SpectrumAnalyser& analyser() const { return *analyser_; }

private:
    // Copies n samples of display index i's window into the analyser's window (the oldest
    // min(n, N) of them, the rest of the transform length zero); nothing while a release of the
    // ring runs.
    void copyWindow(int32_t index, float delay, int32_t n);

    float horizontalScale_;
    // The transform state.
    std::unique_ptr<SpectrumAnalyser> analyser_;
};
