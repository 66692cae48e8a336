#include "params/MpxItem.h"

#include "core/CaptureRing.h"
#include "params/LabelPair.h"
#include "params/SettingsKey.h"
#include "params/WidgetKind.h"
#include "platform/RealFft.h"

#include <algorithm>
#include <cmath>

MpxItem::MpxItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t windowSamples, int32_t upperFrequency,
                 bool persistent, CaptureRing* capture)
    // The window is a count of samples, so the value is negative; every slot keeps the band
    // plane beside the glow plane.
    : ScopeItem(model, itemData, id, TYPE_MPX, -static_cast<float>(std::clamp(windowSamples, 0, kMaxWindowSamples)),
                capture, nullptr, nullptr, SettingsKey(), LabelPair(), LabelPair(), 1),
      upperFrequency_(upperFrequency), persistent_(persistent)
{
}

MpxItem::~MpxItem() = default;

bool MpxItem::kindMatches() const
{
    return widgetKind() == TYPE_MPX;
}

bool MpxItem::prepareOrder(int order)
{
    if (order == order_ && fft_ != nullptr)
        return true;
    // The set-up is the process-wide one of this order, made at start: making one here would
    // allocate and take the planner lock on the GUI thread at every change of the window.
    fft_ = RealFft::forOrder(order);
    if (fft_ == nullptr) {
        order_ = 0;
        return false;
    }
    order_ = order;
    const int size = fft_->size();
    const int half = size / 2;
    taper_.assign(static_cast<size_t>(half), 0.0f);
    // Position, angles and cosines in single precision, the sum in double.
    constexpr float kTwoPi = 6.28318530717958647692f;
    constexpr float kFourPi = 12.5663706143591729538f;
    constexpr float kSixPi = 18.8495559215387594307f;
    const float step = 0.5f / static_cast<float>(half);
    for (int i = 0; i < half; ++i) {
        const float u = static_cast<float>(i) * step;
        const double c1 = std::cos(kTwoPi * u);
        const double c2 = std::cos(kFourPi * u);
        const double c3 = std::cos(kSixPi * u);
        taper_[static_cast<size_t>(i)] = static_cast<float>(0.3635819 - 0.4891775 * c1 + 0.1365995 * c2 - 0.0106411 * c3);
    }
    // The buffers keep their largest size: a later order within it takes no memory.
    work_.assign(static_cast<size_t>(fft_->packedSize()), 0.0f);
    // The window keeps what it held: a ring that cannot be read then shows its last samples at
    // the new length, cut or padded with zeros.
    window_.resize(static_cast<size_t>(size), 0.0f);
    scratch_.assign(static_cast<size_t>(fft_->workFloats()), 0.0f);
    return true;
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
            const auto size = static_cast<int32_t>(window_.size());
            const int32_t taken = std::min(n, size);
            for (int32_t j = 0; j < taken; ++j) {
                window_[static_cast<size_t>(j)] = samples[position] * static_cast<float>(k);
                position = ring.wrap(static_cast<int64_t>(position) + k);
            }
            std::fill(window_.begin() + taken, window_.end(), 0.0f);
        }
    }
    ring.release(index, held);
}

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
    if (!prepareOrder(order)) {
        silence();
        return true;
    }
    const int32_t size = fft_->size();
    copyWindow(index, delay, n);
    std::copy(window_.begin(), window_.end(), work_.begin());
    std::fill(work_.begin() + size, work_.end(), 0.0f);
    const int32_t tapered = static_cast<int32_t>(taper_.size());
    for (int32_t j = 0; j < tapered; ++j) {
        work_[static_cast<size_t>(j)] *= taper_[static_cast<size_t>(j)];
        work_[static_cast<size_t>(size - 1 - j)] *= taper_[static_cast<size_t>(j)];
    }
    fft_->forward(work_.data(), scratch_.data());
    const int32_t bins = size / 2 + 1;
    dest[0] = 0.0f;
    for (int32_t j = 0; j < half; ++j) {
        float magnitude = 0.0f;
        if (j < bins) {
            const float re = work_[static_cast<size_t>(2 * j)];
            const float im = work_[static_cast<size_t>(2 * j + 1)];
            magnitude = std::sqrt(re * re + im * im);
        }
        dest[j + 1] = magnitude;
    }
    dest[half + 1] = dest[half + 2] = dest[half + 3] = 0.0f;
    return true;
}

int32_t MpxItem::binCount(int32_t n) const
{
    const CaptureRing* ring = captureRing();
    const float rate = ring != nullptr
                           ? ring->ringRate() / static_cast<float>(std::max(ring->oversampling.load(std::memory_order_relaxed), 1))
                           : 1.0f;
    float k = static_cast<float>(upperFrequency_) / std::max(1.0f, rate);
    if (k > 0.5f)
        k = 0.5f;
    // An upper frequency of 0 or below shows no points (never a negative count).
    if (!(k > 0.0f))
        k = 0.0f;
    return static_cast<int32_t>(0.5f + static_cast<float>(n) * k);
}
