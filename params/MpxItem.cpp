#include "params/MpxItem.h"

#include "core/CaptureRing.h"
#include "params/LabelPair.h"
#include "params/SettingsKey.h"
#include "params/WidgetKind.h"
#include "platform/RealFft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

MpxItem::MpxItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t windowSamples, float horizontalScale,
                 bool persistent, CaptureRing* capture, int32_t taperShift)
    // The window is a count of samples, so the value is negative; every slot keeps the band
    // plane beside the glow plane; the persistence flag is the scope item's own switch.
    : ScopeItem(model, itemData, id, TYPE_MPX, capture, nullptr, nullptr, 1,
                -static_cast<float>(std::clamp(windowSamples, 0, kMaxWindowSamples)), 0, persistent ? 1 : 0,
                SettingsKey(), LabelPair(), LabelPair()),
      horizontalScale_(horizontalScale), analyser_(std::make_unique<SpectrumAnalyser>(taperShift))
{
}

MpxItem::~MpxItem()
{
    analyser_.reset();
}

bool MpxItem::kindMatches() const
{
    return widgetKind() == TYPE_MPX;
}

void MpxItem::copyWindow(int32_t index, float delay, int32_t n)
{
    CaptureRing& ring = *captureRing();
    // Registered as a reader of the slot for the whole copy, and inside an access mark: a growth
    // of the ring frees the storage only once both are gone.
    CaptureStorage* held = ring.hold(index);
    {
        CaptureRing::AccessMark mark(ring);
        const int32_t length = ring.ringLength.load(std::memory_order_relaxed);
        if (mark.usable() && held != nullptr && length > 0 && held->capacity >= length) {
            const float rate = ring.ringRate();
            const int64_t k = std::max(ring.oversampling.load(std::memory_order_relaxed), 1);
            const int64_t back = static_cast<int64_t>(rate * delay + 0.5f) + (delay == 0.0f ? 256 * k : 0);
            const int64_t view = ring.viewPosition[index].load(std::memory_order_relaxed);
            int32_t position = ring.wrap(view - back - static_cast<int64_t>(n) * k);
            const float* samples = held->samples;
            std::vector<float>& window = analyser_->window;
            const auto size = static_cast<int32_t>(window.size());
            const int32_t taken = std::min(n, size);
            for (int32_t j = 0; j < taken; ++j) {
                window[static_cast<size_t>(j)] = samples[position] * static_cast<float>(k);
                position = ring.wrap(static_cast<int64_t>(position) + k);
            }
            std::fill(window.begin() + taken, window.end(), 0.0f);
        }
    }
    ring.release(index, held);
}

// The transform runs in the item's own work buffer, not in place in the caller's array. In
// place, a window shorter than the transform length would transform the caller's leftover
// entries after it as if they were samples, and a window longer than it would leave raw samples
// in the bins past half the transform length; the display would draw either as spectrum. So the
// window is zero-padded up to the transform length, every bin past its end reads 0, and a
// window the transform cannot take gives silence rather than whatever dest held.
bool MpxItem::readSamples(int slot, float delay, float* dest, int32_t n)
{
    if (captureRing() == nullptr || dest == nullptr || n < 1)
        return false;
    const int32_t index = slot + slotBase();
    if (index < 0 || index >= kDisplaySlots)
        return false;
    const int32_t half = n / 2;
    auto silence = [&] { std::fill(dest, dest + half + 4, 0.0f); };
    if (n < 2 || n > kMaxTransformWindow) {
        silence();
        return true;
    }
    const int order = static_cast<int>(std::log(static_cast<double>(n)) / std::log(2.0) + 0.5);
    SpectrumAnalyser& a = *analyser_;
    if (!a.prepare(order)) {
        silence();
        return true;
    }
    const int32_t size = a.frameSize;
    copyWindow(index, delay, n);
    std::vector<float>& work = a.workBuffer;
    std::copy(a.window.begin(), a.window.end(), work.begin());
    std::fill(work.begin() + size, work.end(), 0.0f);
    const std::vector<float>& taper = a.windowTable;
    for (int32_t j = 0; j < a.halfWindowLength; ++j) {
        work[static_cast<size_t>(j)] *= taper[static_cast<size_t>(j)];
        work[static_cast<size_t>(size - 1 - j)] *= taper[static_cast<size_t>(j)];
    }
    a.transform()->forward(work.data(), a.scratch.data());
    const int32_t bins = size / 2 + 1;
    dest[0] = 0.0f;
    for (int32_t j = 0; j < half; ++j) {
        float magnitude = 0.0f;
        if (j < bins) {
            const float re = work[static_cast<size_t>(2 * j)];
            const float im = work[static_cast<size_t>(2 * j + 1)];
            magnitude = std::sqrt(re * re + im * im);
        }
        dest[j + 1] = magnitude;
    }
    dest[half + 1] = dest[half + 2] = dest[half + 3] = 0.0f;
    return true;
}

float MpxItem::samplePosition(int32_t index) const
{
    float step = horizontalScale_;
    if (const CaptureRing* ring = captureRing()) {
        // A ring's oversampling is 1 or more; a smaller one is taken as 1 rather than divided by.
        const int32_t k = std::max(ring->oversampling.load(std::memory_order_relaxed), 1);
        const float r = ring->ringRate() / static_cast<float>(k);
        if (!(r < 1.0f))
            step = horizontalScale_ / r;
    }
    return 0.5f + static_cast<float>(index) * std::min(step, 0.5f);
}
