#include "params/MpxItem.h"

#include "params/ItemLabels.h"
#include "params/WidgetKind.h"
#include "platform/AlignedAlloc.h"
#include "platform/RealFft.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void MpxItem::PlaneFree::operator()(uint8_t* p) const
{
    free_aligned(p);
}

MpxItem::MpxItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t windowSamples, int32_t upperFrequency,
                 bool persistent)
    : SettingsItem(model, itemData, id, TYPE_MPX, ItemLabels("")),
      windowSamples_(std::clamp(windowSamples, 0, kMaxWindow)), upperFrequency_(upperFrequency),
      persistent_(persistent)
{
    for (int s = 0; s < kSlotCount; ++s)
        sources_[s].slotIndex = s;
}

MpxItem::~MpxItem() = default;

void MpxItem::setCapture(const float* ring, int32_t ringLength, const int32_t* writePosition, float sampleRate,
                         int32_t step, const std::atomic<bool>* frozen)
{
    const bool usable = ring != nullptr && ringLength > 0 && writePosition != nullptr;
    ring_ = usable ? ring : nullptr;
    ringLength_ = usable ? ringLength : 0;
    writePosition_ = usable ? writePosition : nullptr;
    frozen_ = usable ? frozen : nullptr;
    sampleRate_ = sampleRate;
    step_ = std::max(step, 1);
    lastPosition_ = -1;
}

uint8_t* MpxItem::bufferA(int slot) const
{
    return planeA_[clampSlot(slot)].get();
}

uint8_t* MpxItem::bufferB(int slot) const
{
    return planeB_[clampSlot(slot)].get();
}

int32_t MpxItem::capacity(int slot) const
{
    return capacity_[clampSlot(slot)];
}

void MpxItem::ensureCapacity(int slot, int32_t n)
{
    const int s = clampSlot(slot);
    if (n < 0)
        n = 0;
    if (n > capacity_[s] || !planeA_[s] || !planeB_[s]) {
        planeA_[s].reset();
        planeB_[s].reset();
        capacity_[s] = 0;
        const size_t bytes = static_cast<size_t>(std::max(n, 1));
        Plane a(static_cast<uint8_t*>(malloc_aligned(bytes)));
        Plane b(static_cast<uint8_t*>(malloc_aligned(bytes)));
        if (!a || !b)
            return;
        std::memset(a.get(), 0, bytes);
        std::memset(b.get(), 0, bytes);
        planeA_[s] = std::move(a);
        planeB_[s] = std::move(b);
        // The recorded length and a pending clear stay: the next call of the same size clears
        // once more.
        capacity_[s] = n;
        return;
    }
    if (n != length_[s] || clearPending_) {
        length_[s] = n;
        std::memset(planeA_[s].get(), 0, static_cast<size_t>(n));
        std::memset(planeB_[s].get(), 0, static_cast<size_t>(n));
    }
    clearPending_ = false;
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
    // The window keeps what it held: a frozen capture then shows its last samples at the new
    // length, cut or padded with zeros.
    window_.resize(static_cast<size_t>(size), 0.0f);
    scratch_.assign(static_cast<size_t>(fft_->workFloats()), 0.0f);
    return true;
}

bool MpxItem::readSamples(int slot, float delay, float* dest, int32_t n)
{
    (void)slot;
    if (ring_ == nullptr || dest == nullptr || n < 1)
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
    const int64_t back = delay == 0.0f ? 256 * static_cast<int64_t>(step_)
                                       : static_cast<int64_t>(sampleRate_ * delay + 0.5f);
    int64_t position = static_cast<int64_t>(*writePosition_) - back - static_cast<int64_t>(n) * step_;
    position %= ringLength_;
    if (position < 0)
        position += ringLength_;
    // The transform sees the oldest min(n, N) samples of the window, the rest of its length zero.
    // A frozen capture is not read: the transform runs on the window copied last.
    if (frozen_ == nullptr || !frozen_->load(std::memory_order_acquire)) {
        const int32_t taken = std::min(n, size);
        for (int32_t j = 0; j < taken; ++j) {
            window_[static_cast<size_t>(j)] = ring_[position] * static_cast<float>(step_);
            position = (position + step_) % ringLength_;
        }
        std::fill(window_.begin() + taken, window_.end(), 0.0f);
    }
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
    const float rate = ring_ != nullptr ? sampleRate_ / static_cast<float>(step_) : 1.0f;
    float k = static_cast<float>(upperFrequency_) / std::max(1.0f, rate);
    if (k > 0.5f)
        k = 0.5f;
    // An upper frequency of 0 or below shows no points (never a negative count).
    if (!(k > 0.0f))
        k = 0.0f;
    return static_cast<int32_t>(0.5f + static_cast<float>(n) * k);
}

void MpxItem::tick(float displayDelay)
{
    if (ring_ == nullptr)
        return;
    PlotSource& source = sources_[0];
    // The window length as a scope item's value: a count of samples, so negative (0 for none).
    const float v = -static_cast<float>(windowSamples_);
    // A frame is due once more samples than the window holds have arrived since the last one:
    // a picture made sooner would show mostly the samples of the previous one.
    int32_t position = *writePosition_ % ringLength_;
    if (position < 0)
        position += ringLength_;
    int64_t advance = static_cast<int64_t>(position) - lastPosition_;
    if (advance < 0)
        advance += ringLength_;
    source.updateDue = advance > windowSamples_;
    if (source.updateDue)
        lastPosition_ = position;
    // A window the slot has not shown yet (the first tick) is due at once and starts the
    // planes afresh.
    if (!(v == lastWindowValue_)) {
        lastWindowValue_ = v;
        clearPending_ = true;
        source.updateDue = true;
    }
    if (!source.updateDue)
        return;
    source.updateDue = false;
    // The display reads at the model's delay of this frame, and never more than 10 s back.
    source.timeOffset = v + displayDelay > 10.0f ? std::max(0.0f, (10.0f - v + displayDelay) - displayDelay)
                                                 : displayDelay;
    source.sampleCount = windowSamples_;
    markDirty(0, true);
}
