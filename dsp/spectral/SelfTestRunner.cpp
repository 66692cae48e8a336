#include "dsp/spectral/SelfTestRunner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "dsp/spectral/SelfTestEventQueue.h"
#include "dsp/spectral/SelfTestSettings.h"
#include "platform/AlignedAlloc.h"
#include "platform/RealFft.h"

namespace {

// Identification tones: entry k at k x 500 Hz; entries 2 .. 11 announce a test step.
constexpr float kIdentSpacingHz = 500.0f;
constexpr int32_t kFirstTestEntry = 2;
constexpr int32_t kLastTestEntry = 11;

}  // namespace

SelfTestRunner::SelfTestRunner(const SelfTestSettings* settings, SelfTestEventQueue* events)
    : settings_(settings), events_(events)
{
}

SelfTestRunner::~SelfTestRunner()
{
    free_aligned(spectrum_);
}

bool SelfTestRunner::prepare()
{
    if (spectrum_ == nullptr)
        spectrum_ = static_cast<float*>(malloc_aligned(sizeof(float) * ((1u << kMaxOrder) + 2)));
    return spectrum_ != nullptr;
}

void SelfTestRunner::processBlock(const float* frames, int32_t stride, int32_t channels, int32_t order,
                                  float sampleRate, const float* window)
{
    if (settings_ == nullptr || !settings_->check.load(std::memory_order_relaxed))
        return;
    if (!measure(frames, stride, channels, order, sampleRate, window))
        return;
    follow();
}

bool SelfTestRunner::measure(const float* frames, int32_t stride, int32_t channels, int32_t order,
                             float sampleRate, const float* window)
{
    const RealFft* fft = RealFft::forOrder(order);
    if (spectrum_ == nullptr || fft == nullptr || order > kMaxOrder || channels < 1 || channels > 2
        || window == nullptr || frames == nullptr || !(sampleRate > 0.0f))
        return false;
    const int32_t N = 1 << order;
    last_ = Measurement{};
    last_.count = channels;
    for (int32_t ch = 0; ch < channels; ++ch) {
        const float* x = frames + static_cast<size_t>(ch) * stride;
        float peak = 0.0f;
        for (int32_t i = 0; i < N; ++i) {
            peak = std::max(peak, std::fabs(x[i]));
            spectrum_[i] = x[i] * window[i];
        }
        fft->forward(spectrum_, nullptr);
        int32_t strongest = 0;
        float strongestPower = -1.0f;
        for (int32_t k = 0; k <= N / 2; ++k) {
            const float power = spectrum_[2 * k] * spectrum_[2 * k] + spectrum_[2 * k + 1] * spectrum_[2 * k + 1];
            if (power > strongestPower) {
                strongestPower = power;
                strongest = k;
            }
        }
        double rest = 0.0;
        for (int32_t k = 0; k <= N / 2; ++k) {
            if (std::abs(k - strongest) <= kNeighbourBins)
                continue;
            rest += static_cast<double>(spectrum_[2 * k]) * spectrum_[2 * k]
                + static_cast<double>(spectrum_[2 * k + 1]) * spectrum_[2 * k + 1];
        }
        last_.frequency[ch] = static_cast<float>(strongest) * sampleRate / static_cast<float>(N);
        last_.fundamental[ch] = std::sqrt(std::max(strongestPower, 0.0f));
        last_.harmonics[ch] = static_cast<float>(std::sqrt(rest));
        last_.peak[ch] = peak;
    }
    return true;
}

void SelfTestRunner::pushStepEvent(SelfTestEvent::Kind kind)
{
    if (events_ == nullptr)
        return;
    SelfTestEvent event;
    event.kind = kind;
    event.step = step_;
    event.time = std::time(nullptr);
    events_->push(event);
}

void SelfTestRunner::follow()
{
    const bool silent = std::all_of(last_.peak, last_.peak + last_.count, [](float p) { return p < kSilenceLevel; });
    switch (phase_) {
    case Phase::WaitIdent: {
        if (silent)
            return;
        const float entry = last_.frequency[0] / kIdentSpacingHz;
        const int32_t nearest = static_cast<int32_t>(std::lround(entry));
        // An identification tone lies within a few per cent of its frequency.
        if (nearest >= kFirstTestEntry && nearest <= kLastTestEntry
            && std::fabs(entry - static_cast<float>(nearest)) < 0.05f) {
            heardEntry_ = nearest;
            phase_ = Phase::HeardIdent;
        }
        return;
    }
    case Phase::HeardIdent:
        if (silent)
            phase_ = Phase::WaitTest;
        return;
    case Phase::WaitTest:
        if (silent)
            return;
        step_ = heardEntry_ - 1;
        phase_ = Phase::InTest;
        pushStepEvent(SelfTestEvent::Kind::StepStart);
        break;
    case Phase::InTest:
        if (silent) {
            phase_ = Phase::WaitIdent;
            pushStepEvent(SelfTestEvent::Kind::StepEnd);
            return;
        }
        break;
    }
    if (events_ == nullptr)
        return;
    SelfTestEvent event;
    event.kind = settings_->logLines.load(std::memory_order_relaxed) ? SelfTestEvent::Kind::Measurement
                                                                     : SelfTestEvent::Kind::TableMeasurement;
    event.time = std::time(nullptr);
    event.count = last_.count;
    for (int32_t ch = 0; ch < last_.count; ++ch) {
        event.frequency[ch] = last_.frequency[ch];
        event.fundamental[ch] = last_.fundamental[ch];
        event.harmonics[ch] = last_.harmonics[ch];
        event.peak[ch] = last_.peak[ch];
    }
    events_->push(event);
}
