#include "params/ScopeItem.h"

#include "core/CaptureCounters.h"
#include "core/CaptureRing.h"
#include "params/LabelFormat.h"
#include "params/ValueMath.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kTextLimit = 8192;

} // namespace

ScopeItem::ScopeItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t widgetKind, CaptureRing* capture,
                     CaptureRing* secondCapture, ScopeItem* followed, uint8_t secondBuffers, float initialValue,
                     uint8_t fixedWindow, uint8_t shortWindowAllowed, const SettingsKey& keys,
                     const LabelPair& groupLabels, const LabelPair& extraLabels)
    : ValueItem<float>(owner, textSlots, id, widgetKind, ItemLabels("|"), keys, groupLabels, extraLabels),
      hasSecondBuffers_(secondBuffers), capture_(capture), secondRing_(secondCapture),
      shortWindowAllowed_(shortWindowAllowed), followed_(followed), fixedSpan_(fixedWindow)
{
    for (int d = 0; d < kDisplaySlots; ++d) {
        lastPosition_[d] = -1;
        lastValue_[d] = -1.0f;
        sources_[d].slotIndex = d;
        sources_[d].owner = this;
    }
    storeAll(initialValue);
    // A sixth follower still follows but is not told about new data.
    if (followed_ != nullptr && followed_->followerCount_ < kMaxFollowers)
        followed_->followers_[followed_->followerCount_++] = this;
    // Both layout flags take the second byte of the name record (the second lowest byte of its
    // count, so 0 for every record of up to 255 texts: the flags keep the base's start), and the
    // control's width is 100. The save and group flags are the numeric base's and stay set: the
    // scope windows are kept in the settings files under the key and names the builders pass.
    const auto nameByte = static_cast<uint8_t>((static_cast<uint32_t>(extraLabels.count) >> 8) & 0xFFu);
    setLayoutFlag(0, nameByte);
    setLayoutFlag(1, nameByte);
    setDisplayWidth(100);
}

int32_t ScopeItem::takeNewSampleCount(int32_t slotArgument)
{
    if (capture_ == nullptr)
        return -1;
    const int32_t index = slotArgument + (followed_ != nullptr ? followed_->slotBase_ : slotBase_);
    // A slot outside the counters' 31 has no counter to take: -1, and the restart stays for the
    // slot the display does read.
    if (index < 0 || index >= CaptureCounters::kSlotCount)
        return -1;
    const int32_t n = capture_->take(index);
    const float rate = capture_->ringRate();
    // A ratio that is not a number gives no count (max would take it for 1 and count n).
    float seconds = std::isnan(rate) ? -1.0f : static_cast<float>(n) / std::max(1.0f, rate);
    if (!(seconds > 0.0f))
        seconds = -1.0f;
    // A restart is spent by the first call that has a capture, with or without new samples: that
    // call's -1 already has the whole window drawn again, so the next samples scroll on from it.
    if (restartMark_) {
        restartMark_ = false;
        seconds = -1.0f;
    }
    if (seconds < 0.0f)
        return -1;
    // Back through the raw ratio, not its floor of 1: a ring that keeps fewer samples than the
    // capture counted (a ratio below 1) reports the samples it holds, n x ratio, so a ratio of 0
    // (a block just reset) gives 0 new samples rather than the count of samples it never kept.
    // This is the count's own full description (a ratio between 0 and 1 gives n x ratio, a ratio
    // of 0 gives 0). A shorter summary of the item, written for the scope item's base, puts the
    // floor of 1 into both uses of the ratio, which would answer n for every ratio below 1; the
    // full description of the count is the one followed, as the operation's defining account and
    // the one its callers' draw-only-the-new-part rule is stated against.
    return ValueMath::truncInt32(seconds * rate + 0.5f);
}

float ScopeItem::zoomFactorForWord(int32_t word)
{
    if (word == 32770)
        return 1.0677778f;
    return std::pow(1.0333333f, static_cast<float>(word - 32768));
}

bool ScopeItem::zoomValue(float factor)
{
    if (widgetKind() == TYPE_MPX)
        return false;
    if (followed_ != nullptr) {
        const bool zoomed = followed_->zoomValue(factor);
        if (zoomed) {
            restartMark_ = true;
            resetPending_ = true;
        }
        return zoomed;
    }
    float a = current() * factor;
    if (a >= kMaxZoomWindow)
        a = kMaxZoomWindow;
    // 5 s windows are not offered: a zoom landing near them moves on to 6.4 s.
    if (a > 4.9f && a < 5.1f)
        a = 6.4f;
    a = std::max(a, kMinWindow);
    if (!(a >= kMinWindow && a < 12.5f) || !isValueAllowed(a) || !setValue(a))
        return false;
    afterChangePopup(linkedItemId());
    zoomSettle_ = 2.0f + std::fabs(std::min(std::max(current(), -0.03333f), 0.03333f));
    restartMark_ = true;
    resetPending_ = true;
    return true;
}

int32_t ScopeItem::handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome)
{
    (void)requester;
    if (words == nullptr)
        return 0;
    // count is the number of words after the command word. A command that carries the
    // display's size (two words or more) has its zoom word behind the two size words.
    const bool hasSize = count > 1;
    if (hasSize) {
        outcome.displayHeight = std::clamp(words[2], 0, 2047);
        outcome.displayWidth = outcome.displayHeight == 0 ? 0 : std::clamp(words[1], 0, 2048);
    }
    const int32_t zoomIndex = hasSize ? 3 : 1;
    if (count < zoomIndex || widgetKind() == TYPE_MPX)
        return 0;
    return zoomValue(zoomFactorForWord(words[zoomIndex])) ? 1 : 0;
}

float& ScopeItem::valueByKind(int32_t kind)
{
    return followed_ != nullptr ? followed_->valueByKind(kind) : storedValue(kind);
}

const float& ScopeItem::valueByKind(int32_t kind) const
{
    return followed_ != nullptr ? std::as_const(*followed_).valueByKind(kind) : storedValue(kind);
}

const ScopeItem* ScopeItem::chainEnd() const
{
    const ScopeItem* item = this;
    // A link goes to an item built before this one (the constructor takes it and nothing changes
    // it), so no chain closes on itself and the walk ends.
    while (item->followed_ != nullptr)
        item = item->followed_;
    return item;
}

std::string ScopeItem::settingsText(int index) const
{
    (void)index;
    if (!copyTextFlag_)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(current()));
    return text;
}

std::string ScopeItem::editText()
{
    // One buffer for all scope items, with room for seven characters (a window of 10 s shows as
    // 10.0000). Only the GUI thread makes edit texts (the value entry field, when an edit begins),
    // so no two calls meet in it, and the caller gets its own copy of the text.
    static char shared[8];
    std::snprintf(shared, sizeof shared, "%.5f", static_cast<double>(current()));
    return shared;
}

char* ScopeItem::labelWithValue(int slot, int n, const float& value)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    char* buf = textSlot(slot);
    const std::size_t len = LabelFormat::copy(buf, kTextLimit + 1, displayLabel(n), LabelPair::kTextSize - 1);
    const bool bypassed = bypassSensitive_ && model() != nullptr && model()->bypassProcessing();
    if (bypassed)
        LabelFormat::copy(buf + len, kTextLimit + 1 - len, "Bypass is on", kTextLimit);
    else if (isEffectivelyOff())
        LabelFormat::copy(buf + len, kTextLimit + 1 - len, "Disabled by zoom factor", kTextLimit);
    else
        std::snprintf(buf + len, kTextLimit + 1 - len, "%.2g sec", static_cast<double>(value));
    return buf;
}

bool ScopeItem::kindMatches() const
{
    const int32_t kind = widgetKind();
    return kind == TYPE_WAVE || kind == TYPE_MPX || kind == TYPE_GONIO;
}

float ScopeItem::limitWindow(float x)
{
    if (!(x <= kMaxZoomWindow))
        x = std::isnan(x) ? kMinWindow : kMaxZoomWindow;
    if (x < kMinWindow)
        x = kMinWindow;
    return x;
}

float ScopeItem::valueForText(int slot, const char* text)
{
    (void)slot;
    return limitWindow(text != nullptr ? static_cast<float>(std::strtod(text, nullptr)) : 0.0f);
}

float ScopeItem::valueFromBarPosition(int slot, float position)
{
    (void)slot;
    return limitWindow(position * 1024.0f);
}

ScopeItem* ScopeItem::follower(int i) const
{
    return i >= 0 && i < followerCount_ ? followers_[i] : nullptr;
}

// --- Per-slot bitmaps ---

int32_t ScopeItem::bitmapIndex(int slot) const
{
    // The same index as the capture counters and the slot's window: counted from the base of the
    // followed item when there is one. The bitmaps themselves stay this item's own: a follower is
    // drawn by a layer of its own size, and one bitmap shared by two layers of different sizes
    // would be cleared and overdrawn by both.
    const int64_t index = static_cast<int64_t>(slot) + displaySlot();
    return index >= 0 && index < kDisplaySlots ? static_cast<int32_t>(index) : -1;
}

void ScopeItem::ensureCapacity(int slot, int32_t size)
{
    const int32_t i = bitmapIndex(slot);
    if (i < 0)
        return;
    if (size <= bitmapCapacity_[i]) {
        resetSlot(slot, size);
        return;
    }
    const auto bytes = static_cast<std::size_t>(size);
    bitmapA_[i].reset(new (std::nothrow) uint8_t[bytes]());
    bitmapB_[i].reset(hasSecondBuffers_ ? new (std::nothrow) uint8_t[bytes]() : nullptr);
    // Mend of a fault: storage that could not be had is not recorded as there (capacity 0, both
    // bitmaps null). Recording the new capacity over a missing bitmap would let the next reset
    // and the renderer write size bytes through it; this way the renderer draws nothing and the
    // next growth tries again.
    const bool complete = bitmapA_[i] != nullptr && (!hasSecondBuffers_ || bitmapB_[i] != nullptr);
    if (!complete) {
        bitmapA_[i].reset();
        bitmapB_[i].reset();
        std::fprintf(stderr, "Memory allocation of size %d failed.\n", size);
    }
    bitmapCapacity_[i] = complete ? size : 0;
}

void ScopeItem::resetSlot(int slot, int32_t size)
{
    const int32_t i = bitmapIndex(slot);
    if (i >= 0 && (size != bitmapLength_[i] || resetPending_)) {
        bitmapLength_[i] = size;
        const auto bytes = static_cast<std::size_t>(std::clamp(size, 0, bitmapCapacity_[i]));
        if (bitmapA_[i] != nullptr)
            std::fill_n(bitmapA_[i].get(), bytes, uint8_t {0});
        if (bitmapB_[i] != nullptr)
            std::fill_n(bitmapB_[i].get(), bytes, uint8_t {0});
        restartMark_ = true;
    }
    // In every case, also for a slot outside the item's range.
    resetPending_ = false;
}

uint8_t* ScopeItem::bufferA(int slot) const
{
    const int32_t i = bitmapIndex(slot);
    return i >= 0 ? bitmapA_[i].get() : nullptr;
}

uint8_t* ScopeItem::bufferB(int slot) const
{
    const int32_t i = bitmapIndex(slot);
    return i >= 0 ? bitmapB_[i].get() : nullptr;
}

int32_t ScopeItem::bufferCapacity(int slot) const
{
    const int32_t i = bitmapIndex(slot);
    return i >= 0 ? bitmapCapacity_[i] : 0;
}

bool ScopeItem::rootMode() const
{
    return chainEnd()->detailedMode_;
}

bool ScopeItem::isShortWindow() const
{
    if (followed_ != nullptr)
        return chainEnd()->isShortWindow();
    if (!shortWindowAllowed_ || capture_ == nullptr)
        return false;
    const float v = current();
    const float rate = capture_->ringRate();
    // In single precision throughout, the quotient against 0.1f.
    const float entries = v < 0.0f ? -v : v * rate;
    if (!(entries == entries) || std::trunc(entries) / std::max(1.0f, rate) > 0.1f)
        return false;
    return v <= 0.06f;
}

// --- Per-frame step ---

float ScopeItem::windowValue() const
{
    return chainEnd()->current();
}

int32_t ScopeItem::lengthInSamples() const
{
    const float v = windowValue();
    const double entries = v < 0.0f ? -static_cast<double>(v)
                                    : static_cast<double>(v * (capture_ != nullptr ? capture_->ringRate() : 0.0f));
    // Mend of a fault: a window that is not a number, or whose length passes the integer range
    // (a huge value, or a ring rate gone wild), would make the conversion undefined; such a window
    // has no length (NaN) or the longest one, which the plot source then limits to its maximum.
    if (!(entries == entries))
        return 0;
    if (entries >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(entries);
}

bool ScopeItem::reserveWindow(CaptureRing& ring, int32_t length, float offset)
{
    const float rate = ring.ringRate();
    // The room for the look-back is never below 0: a negative time would take samples off what
    // the reader needs in any case (the window and the oversampling's blocks), and a large one
    // would bring the need below 0, which a ring of any length, even one not yet allocated,
    // would meet, so the reader would take a window the ring does not hold. A look-back past
    // 10^9 samples stays at that, so the product is never converted outside the integer range.
    const int64_t extra = static_cast<float>(length) / std::max(1.0f, rate) > 0.1f
                              ? 0
                              : static_cast<int64_t>(std::clamp(rate * offset, 0.0f, 1.0e9f));
    const int64_t need = static_cast<int64_t>(ring.oversampling.load(std::memory_order_relaxed)) * 65536 + length + extra;
    const auto asked = static_cast<int32_t>(std::min<int64_t>(need, INT32_MAX));
    ring.requestLength(asked);
    return need <= ring.ringLength.load(std::memory_order_relaxed);
}

bool ScopeItem::requestCaptureLength(int slotIndex, float offset, int32_t length)
{
    (void)slotIndex;
    if (capture_ == nullptr)
        return false;
    // The second ring is asked for the window only once the first holds it; a frame that cannot
    // read one trace reads neither. Only an item that keeps a second trace (its second bitmaps)
    // asks its second capture block, as the item's own reservation gives it; a shorter account
    // that asks every second capture block is not followed.
    if (!reserveWindow(*capture_, length, offset))
        return false;
    return !hasSecondBuffers_ || secondRing_ == nullptr || reserveWindow(*secondRing_, length, offset);
}

bool ScopeItem::secondTraceUsable() const
{
    if (secondRing_ == nullptr)
        return false;
    const float first = capture_ != nullptr ? capture_->ringRate() : 1.0f;
    const float r = first / std::max(1.0f, secondRing_->ringRate());
    return (r > 0.999f && r < 1.001f) || (r > 1.999f && r < 2.001f) || (r > 3.999f && r < 4.001f);
}

PlotSource& ScopeItem::plotSource(int slot)
{
    return sources_[slot >= 0 && slot < kDisplaySlots ? slot : 0];
}

bool ScopeItem::readDeferred(int slot) const
{
    return slot >= 0 && slot < kDisplaySlots && readDeferred_[slot];
}

void ScopeItem::refreshSlot(int slot, float unused)
{
    if (capture_ == nullptr || slot < 0 || slot >= kDisplaySlots)
        return;
    const int32_t i = slot + displaySlot();
    if (i < 0 || i >= kDisplaySlots)
        return;
    PlotSource& r = sources_[slot];
    const float v = windowValue();
    if (followed_ != nullptr) {
        followed_->refreshSlot(slot, unused);
    } else {
        CaptureRing& ring = *capture_;
        int32_t need = 1;
        if (v < 0.06f)
            need = lengthInSamples();
        const int32_t position = ring.viewPosition[i].load(std::memory_order_relaxed);
        int64_t moved = static_cast<int64_t>(position) - lastPosition_[i];
        if (moved < 0)
            moved += ring.ringLength.load(std::memory_order_relaxed);
        r.updateDue = moved > need;
        if (r.updateDue)
            lastPosition_[i] = position;
    }
    if (!(v == lastValue_[i])) {
        lastValue_[i] = v;
        restartMark_ = true;
        resetPending_ = true;
        r.updateDue = true;
    }
    if (!r.updateDue)
        return;
    r.updateDue = false;
    // The window looks back by the display delay the model keeps for the record's display slot,
    // not by the value the caller passes: the change pass ticks every live item with view 0's
    // delay, and a scope of another view would then lag by the wrong I/O. The item's own
    // timeOffset_ is no source either: advanceSlot writes into it the distance the trigger
    // search found, which fed back as the look-back would move the next search by the last one.
    // The record keeps the delay, limited so that the window ends at most 10 s back; the
    // reservation and the trigger search take it from there. The limit is formed in single
    // precision as ((10 - v) + delay) - delay, which is not always 10 - v to the last bit.
    const float delay = model() != nullptr ? model()->viewValue(r.slotIndex) : 0.0f;
    const float lifted = (10.0f - v) + delay;
    r.timeOffset = v + delay > 10.0f ? std::max(0.0f, lifted - delay) : delay;
    r.sampleCount = std::min(lengthInSamples(), kMaxWindowSamples);
    // A window the rings cannot hold yet keeps its length, but the slot's read is skipped and
    // its readers are told to wait (readDeferred): a read could reach the entries a writer is
    // filling. The rings grow to the requested length at a later frame. The composite-signal
    // kind reads its own window when it draws.
    const bool composite = widgetKind() == TYPE_MPX;
    bool deferred = false;
    if (!composite && r.sampleCount >= 1) {
        if (requestCaptureLength(r.slotIndex, r.timeOffset, r.sampleCount)) {
            // The rate check alone would turn the second channel on for an item without second
            // bitmaps, whose second ring requestCaptureLength never asked for the window: the layer
            // would then read a window the second ring need not hold (entries a writer is
            // filling, or ones not kept). Such an item draws no second plane anyway.
            r.secondChannel = hasSecondBuffers_ && secondTraceUsable();
            r.gateShift = 0;
            advanceSlot(0, r.timeOffset, r.sampleCount, &r.gateShift);
            r.newSampleCount = takeNewSampleCount(r.slotIndex);
            if (r.newSampleCount < 0)
                r.resetPending = true;
        } else {
            deferred = true;
        }
    }
    readDeferred_[slot] = deferred;
    for (int f = 0; f < followerCount_; ++f)
        followers_[f]->sources_[slot].updateDue = true;
    markDirty(i, true);
}

float ScopeItem::timeOffset(int slot) const
{
    return slot >= 0 && slot < kDisplaySlots ? timeOffset_[slot] : 0.0f;
}

int32_t ScopeItem::displaySlot() const
{
    return followed_ != nullptr ? followed_->slotBase_ : slotBase_;
}

int32_t ScopeItem::triggerDistance(int32_t d, const CaptureStorage* held, float span, int32_t n)
{
    CaptureRing& ring = *capture_;
    const float rate = ring.ringRate();
    const int32_t length = ring.ringLength.load(std::memory_order_relaxed);
    const int32_t view = ring.viewPosition[d].load(std::memory_order_relaxed);
    const int64_t k = ring.oversampling.load(std::memory_order_relaxed);
    const int32_t start = ring.wrap(static_cast<int64_t>(ring.trackPosition[d]) + n / 4);
    const int32_t t = ValueMath::truncInt32(span * rate);
    const int32_t end = ring.wrap(static_cast<int64_t>(view) - std::max(t, n) - 256 * k);
    const float l = std::min(0.25f, 56.25f / static_cast<float>(n));
    int32_t forward = end - start;
    if (forward < 0)
        forward += length;
    const bool far = forward > length / 2;
    const int32_t a = far ? end : start;
    int32_t m = far ? end : ring.trackPosition[d];

    // The search reads the ring under the slot's hold, which keeps the storage from being freed
    // under it.
    // Mend of a fault: the hold alone let the search read entries while the writer was storing
    // them (a data race on the samples, which the race checker reports): like every copy, the
    // search reads inside an access mark, and not while a release or a growth has the ring
    // frozen (the search state then stays as it was). A storage shorter than the ring's length
    // (the old storage of a growth whose new length is already in force) is not searched either:
    // walking it up to the ring's length would read past its end.
    CaptureRing::AccessMark mark(ring);
    if (current() < 0.06f && mark.usable() && held != nullptr && length > 0 && held->capacity >= length) {
        const int32_t usable = length;
        const float* samples = held->samples;
        float v = ring.trackLevel[d];
        // Warm-up from the previous search end, then the peak of the smoothed signal; each walk
        // covers at most one turn of the ring.
        int32_t p = ring.wrap(m);
        for (int32_t steps = 0; p != a && steps < usable; ++steps) {
            v = v * (1.0f - l) + samples[p] * l;
            if (++p >= usable)
                p = 0;
        }
        float peak = 0.0f;
        for (int32_t steps = 0; p != end && steps < usable; ++steps) {
            v = v * (1.0f - l) + samples[p] * l;
            if (v >= peak) {
                m = p;
                peak = v;
            }
            if (++p >= usable)
                p = 0;
        }
        ring.trackLevel[d] = v;
    }
    ring.trackPosition[d] = end;
    int64_t b = static_cast<int64_t>(view) - (static_cast<int64_t>(m) + n / 2);
    if (b < 0)
        b = ring.wrap(b);
    return static_cast<int32_t>(b);
}

void ScopeItem::advanceSlot(int32_t, float offsetSeconds, int32_t windowSamples, int32_t* decimationCode)
{
    if (capture_ == nullptr)
        return;
    const int32_t d = displaySlot();
    // Mend of a fault: a base slot outside 0..30 would index past every per-slot table of the
    // item and the ring; such an item leaves everything as it is instead.
    if (d < 0 || d >= kDisplaySlots)
        return;
    CaptureRing& ring = *capture_;
    const float span = fixedSpan_ ? 0.1f : offsetSeconds;
    timeOffset_[d] = 0.0f;
    if (decimationCode != nullptr)
        *decimationCode = 0;
    const float rate = std::max(1.0f, ring.ringRate());
    const int32_t view = ring.viewPosition[d].load(std::memory_order_relaxed);

    if (followed_ != nullptr) {
        const int32_t e = followed_->displaySlot();
        const float offset = e >= 0 && e < kDisplaySlots ? followed_->timeOffset_[e] : 0.0f;
        timeOffset_[d] = offset;
        ring.updateOrigin(d, static_cast<int32_t>(view - static_cast<int64_t>(ValueMath::truncInt32(offset * rate))));
        return;
    }
    // An empty window asks for nothing: the offset stays 0 and the read origin where it was.
    // Mend of a fault: a negative length would run the short-window trigger search with a
    // negative smoothing weight over a window of no samples; it counts as empty instead.
    if (windowSamples <= 0)
        return;
    // The slot's hold lasts from here to the origin update: the search and the update see one
    // storage, which a growth cannot release meanwhile.
    CaptureStorage* held = ring.hold(d);
    const int32_t n = windowSamples;
    int32_t b = 0;
    if (static_cast<float>(n) / rate > 0.1f)
        ring.trackLevel[d] = 0.0f;
    else
        b = triggerDistance(d, held, span, n);
    ring.updateOrigin(d, static_cast<int32_t>(static_cast<int64_t>(view) - b));
    ring.release(d, held);
    timeOffset_[d] = static_cast<float>(b) / rate;
}

void ScopeItem::readNewSamples(int32_t slotArgument, float* values, float* secondValues, int32_t count,
                               int32_t* decimationCode, int32_t startIndex)
{
    if (capture_ == nullptr)
        return;
    // Every read takes one window (at most 1/30 s) off the time a zoom lets the view settle.
    zoomSettle_ -= std::fabs(std::min(std::max(current(), -0.03333f), 0.03333f));
    const int32_t s = displaySlot() + slotArgument;
    // Mend of a fault: a slot outside 0 .. 30 has no per-slot state to read or to write; the
    // arrays keep their contents.
    if (s < 0 || s >= kDisplaySlots)
        return;
    CaptureRing& ring = *capture_;
    // New data seen for the slot: the slot step measures the ring's progress from here.
    const int32_t seen = ring.viewPosition[s].load(std::memory_order_relaxed);
    if (seen != lastPosition_[s])
        lastPosition_[s] = seen;
    // The reader's order on each ring: hold the storage (claimed, then counted for the slot),
    // then take the slot's newest position, copy under the access mark, and let the storage go.
    CaptureStorage* held = ring.hold(s);
    const int32_t view = ring.viewPosition[s].load(std::memory_order_relaxed);
    const float t = timeOffset_[s];
    const float rate = ring.ringRate();
    const int32_t k = ring.oversampling.load(std::memory_order_relaxed);
    ring.copyHeldWindow(s, held, values, count, std::max(0, startIndex - 1),
                        static_cast<int32_t>(view - static_cast<int64_t>(ValueMath::truncInt32(rate * t + 0.5f))),
                        t == 0.0f ? 256 * k : 0);
    ring.release(s, held);

    if (secondValues == nullptr || secondRing_ == nullptr)
        return;
    CaptureRing& second = *secondRing_;
    const float rate2 = second.ringRate();
    if (rate2 > 0.0f && decimationCode != nullptr) {
        const int32_t q = ValueMath::truncInt32(rate / rate2 + 0.5f);
        if (q == 2)
            *decimationCode = 1;
        else if (q == 4)
            *decimationCode = 2;
        else if (q == 8)
            *decimationCode = 3;
    }
    // The low five bits of the code, as the renderer takes them.
    const int32_t h = decimationCode != nullptr ? (*decimationCode & 31) : 0;
    const int32_t k2 = second.oversampling.load(std::memory_order_relaxed);
    CaptureStorage* secondHeld = second.hold(s);
    const int32_t view2 = second.viewPosition[s].load(std::memory_order_relaxed);
    second.copyHeldWindow(s, secondHeld, secondValues, count >> h, std::max(0, (startIndex >> h) - 1),
                          static_cast<int32_t>(view2 - static_cast<int64_t>(ValueMath::truncInt32(rate2 * t + 0.5f))),
                          t == 0.0f ? (256 * k2) >> h : 0);
    second.release(s, secondHeld);
    // Mend of a fault: a window that does not end on a whole second-trace entry leaves its last
    // samples to entry count >> h, which the copy does not reach. The renderer reads that entry
    // for them, and the array is the draw context's, shared by every display it draws: left as it
    // was, those samples would be gated by a value of another window or another display. It is
    // cleared, so that they count as not gated.
    const int32_t whole = count >> h;
    if ((static_cast<int64_t>(whole) << h) < count)
        secondValues[whole] = 0.0f;
}
