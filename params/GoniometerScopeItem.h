#pragma once

#include "params/PairFeed.h"
#include "params/ScopeItem.h"

#include <cstdint>

// The scope item of the goniometer display (TYPE_GONIO): a scope item whose display plots the
// newest sample pairs of two captures against each other. Its record is the scope item's with
// one field behind all of the scope item's: the capture of the second channel, from which
// readSamplePairs takes the second of each pair (the first comes from the scope item's own
// capture). The scope item's second capture, the waveform's second trace, stays empty: a
// goniometer draws no second trace, and its second channel is this field alone. The item keeps
// one bitmap per display slot, which the renderer sizes but does not draw into. Nothing in the
// settings tree builds one yet; the display makers take it as the goniometer's item.
//
// PairFeed holds, as virtual operations of a second table, what the goniometer's renderer asks of
// the item (the plot source of a slot, the short-window test, the deferred read and the pair
// read); the first three answer as the scope item does. PairFeed holds no field.
//
// GUI thread only. The pair read takes each capture as every scope read does: it holds the ring's
// storage for the slot and copies inside an access mark, and a ring that a release has frozen is
// not copied.
class GoniometerScopeItem : public ScopeItem, public PairFeed {
public:
    struct Setup {
        // The captures of the first channel (across) and of the second (up). Neither is owned;
        // both stay for the life of the item. Without the first the item reads nothing; without
        // the second, the second channel's array is left as it is.
        CaptureRing* capture = nullptr;
        CaptureRing* pairCapture = nullptr;
        // The scope item whose window and slot indexes this one shares (null: none).
        ScopeItem* followed = nullptr;
        // The window: seconds, or a count of samples when negative.
        float window = 0.0f;
        // The trigger is searched within a fixed 0.1 s (see ScopeItem::advanceSlot).
        bool fixedWindow = false;
        // A short window may be plotted whole every frame over a fading picture.
        bool shortWindowAllowed = false;
    };

    GoniometerScopeItem(ItemHost* owner, ItemData* textSlots, int32_t id, const Setup& setup);

    // The capture of the second channel, as built.
    CaptureRing* pairCaptureRing() const { return pairCapture_; }

    // The scope item's reservation, and once that holds the window, the same reservation on the
    // second channel's capture: true when both hold it. A frame that cannot read one channel
    // reads neither (the slot's read is deferred).
    bool requestCaptureLength(int slotIndex, float offset, int32_t length) override;
    // The goniometer kind alone.
    bool kindMatches() const override;

    // --- What the goniometer's renderer reads (PairFeed) ---

    PlotSource& pairSource(int slot) override { return plotSource(slot); }
    bool isShortWindow() const override { return ScopeItem::isShortWindow(); }
    bool readDeferred(int slot) const override { return ScopeItem::readDeferred(slot); }
    // Copies the count newest entries of the slot's window, which ends the slot's lag before the
    // slot's view position (256 x oversampling entries further back for a lag of exactly 0), from
    // the first capture into first and then from the second channel's capture into second, each
    // times its ring's oversampling and both with the same lag; entries below drawn - 1 are kept
    // (drawn 0 and 1 refill all). Nothing without the first capture, for a slot index outside
    // 0..30 or for count below 1; second stays untouched without the second channel's capture.
    void readSamplePairs(int slot, float* first, float* second, int32_t count, int32_t drawn) override;

private:
    CaptureRing* pairCapture_;
};
