#include "dsp/chain/TiltFilter.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/MessageChannel.h"
#include "dsp/chain/SampleMath.h"

namespace {

// A time constant whose magnitude lies above this switches its section off.
constexpr float kSectionOff = 4.5f;
// A fade speed above this runs each section twice.
constexpr double kDoubleStage = 0.99;

}  // namespace

TiltFilter::TiltFilter()
{
    reset();
}

void TiltFilter::reset()
{
    FftFrameBlock::reset();
    rc_.store(5.0f, std::memory_order_relaxed);
    slope_.store(5.0f, std::memory_order_relaxed);
    rc2_.store(5.0f, std::memory_order_relaxed);
    fadeSpeed_.store(0.5f, std::memory_order_relaxed);
    rc2SameAsRc_.store(true, std::memory_order_relaxed);
    feedback1 = 1.0;
    feed1 = 0.0;
    std::fill(std::begin(stageState), std::end(stageState), 0.0);
    simpleState[0] = 0.0f;
    simpleState[1] = 0.0f;
}

void TiltFilter::updateSlope()
{
    const float a = rc();
    const float b = rc2SameAsRc() ? a : rc2();
    const float ia = std::fabs(a) < kSectionOff ? 1.0f / a : 0.0f;
    const float ib = std::fabs(b) < kSectionOff ? 1.0f / b : 0.0f;
    float s;
    if (ia > ib)
        s = 1.0f / std::max(1e-5f, ia - ib);
    else
        s = -1.0f / std::max(1e-5f, ib - ia);
    setSlope(std::min(5.0f, s));
}

bool TiltFilter::sectionCoefficients(float timeConstant, double& feedback, double& feed) const
{
    if (!(std::fabs(timeConstant) <= kSectionOff)) {
        feedback = 0.0;
        feed = 0.0;
        return false;
    }
    const double fade = static_cast<double>(fadeSpeed());
    float v = std::fabs(timeConstant);
    if (fade > kDoubleStage)
        v *= 2.0f;
    const double amount = static_cast<double>(v);
    // T / (T + v), T the sample period.
    const double k = 1.0 - amount / (1.0 / static_cast<double>(sampleRate) + amount);
    feedback = 1.0 - fade * k;
    feed = timeConstant < 0.0f ? -k : k;
    return true;
}

void TiltFilter::updateCoefficients()
{
    for (double& s : stageState)
        s = sanitizeSample(s);
    simpleState[0] = sanitizeSample(simpleState[0]);
    simpleState[1] = sanitizeSample(simpleState[1]);

    updateSlope();
    bool simple = !sectionCoefficients(slope(), feedback1, feed1);
    const float second = rc2SameAsRc() ? rc() : rc2();
    // The single-precision path serves only when the second section's first stage alone works.
    if (sectionCoefficients(second, feedback2, feed2))
        simple = simple && !(static_cast<double>(fadeSpeed()) > kDoubleStage);
    simpleFeedback = static_cast<float>(feedback2);
    simpleFeed = static_cast<float>(feed2);
    simpleMode = simple;
}

float TiltFilter::processSample(float x, int32_t channel)
{
    if (channel < 0 || channel > 1)
        return x;
    if (simpleMode) {
        const float s = simpleState[channel];
        simpleState[channel] = simpleFeed * x + s * simpleFeedback;
        return x + s * simpleFeedback;
    }
    if (!(x >= -4e9f && x <= 4e9f)) {
        MessageChannel::process().postNotice(kNanInputText);
        return 0.0f;
    }
    const bool twice = static_cast<double>(fadeSpeed()) > kDoubleStage;
    float y = x;
    auto stage = [&](int32_t index, double a, double b) {
        double& sigma = stageState[index * 2 + channel];
        const double p = a * sigma;
        sigma = b * static_cast<double>(y) + p;
        y = y + static_cast<float>(p);
    };
    stage(0, feedback1, feed1);
    if (twice)
        stage(1, feedback1, feed1);
    stage(2, feedback2, feed2);
    if (twice)
        stage(3, feedback2, feed2);
    return y;
}

void TiltFilter::processBlock(float* left, float* right, int32_t n)
{
    float* planes[2] = {left, right};
    const int32_t channels = right != nullptr ? 2 : 1;
    if (simpleMode) {
        // One single-precision pole per channel; a value it must not take is reported and silenced.
        for (int32_t c = 0; c < channels; ++c) {
            float* x = planes[c];
            float state = simpleState[c];
            for (int32_t k = 0; k < n; ++k) {
                const float v = x[k];
                if (!std::isfinite(v)) {
                    MessageChannel::process().postNotice(kNanInputText);
                    x[k] = 0.0f;
                    continue;
                }
                const float s = state;
                state = simpleFeed * v + s * simpleFeedback;
                x[k] = v + s * simpleFeedback;
            }
            simpleState[c] = state;
        }
        return;
    }
    int32_t k = 0;
#ifdef __SSE2__
    // Both channels in the two lanes: each lane performs exactly the scalar step's operations
    // (double products and sums, the float sum of the stage output), so the results are the same.
    if (channels == 2) {
        const bool twice = static_cast<double>(fadeSpeed()) > kDoubleStage;
        const __m128d a1 = _mm_set1_pd(feedback1);
        const __m128d b1 = _mm_set1_pd(feed1);
        const __m128d a2 = _mm_set1_pd(feedback2);
        const __m128d b2 = _mm_set1_pd(feed2);
        const __m128 low = _mm_set1_ps(-4e9f);
        const __m128 high = _mm_set1_ps(4e9f);
        __m128d state[4];
        for (int i = 0; i < 4; ++i)
            state[i] = _mm_loadu_pd(&stageState[2 * i]);
        auto stage = [](__m128& y, __m128d& sigma, __m128d a, __m128d b) {
            const __m128d p = _mm_mul_pd(a, sigma);
            sigma = _mm_add_pd(_mm_mul_pd(b, _mm_cvtps_pd(y)), p);
            y = _mm_add_ps(y, _mm_cvtpd_ps(p));
        };
        for (; k < n; ++k) {
            __m128 y = _mm_setr_ps(left[k], right[k], 0.0f, 0.0f);
            // In range on both lanes (a NaN fails both tests); else the scalar step reports it.
            const __m128 ok = _mm_and_ps(_mm_cmpge_ps(y, low), _mm_cmple_ps(y, high));
            if ((_mm_movemask_ps(ok) & 3) != 3) {
                for (int i = 0; i < 4; ++i)
                    _mm_storeu_pd(&stageState[2 * i], state[i]);
                left[k] = processSample(left[k], 0);
                right[k] = processSample(right[k], 1);
                for (int i = 0; i < 4; ++i)
                    state[i] = _mm_loadu_pd(&stageState[2 * i]);
                continue;
            }
            stage(y, state[0], a1, b1);
            if (twice)
                stage(y, state[1], a1, b1);
            stage(y, state[2], a2, b2);
            if (twice)
                stage(y, state[3], a2, b2);
            alignas(16) float out[4];
            _mm_store_ps(out, y);
            left[k] = out[0];
            right[k] = out[1];
        }
        for (int i = 0; i < 4; ++i)
            _mm_storeu_pd(&stageState[2 * i], state[i]);
        return;
    }
#endif
    for (int32_t c = 0; c < channels; ++c) {
        float* x = planes[c];
        for (k = 0; k < n; ++k)
            x[k] = processSample(x[k], c);
    }
}
