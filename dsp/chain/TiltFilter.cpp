#include "dsp/chain/TiltFilter.h"

#include <algorithm>
#include <cmath>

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
    slope_.store(std::min(5.0f, s), std::memory_order_relaxed);
}

bool TiltFilter::sectionCoefficients(float timeConstant, double& feedback, double& feed) const
{
    // A section is off beyond 4.5 in magnitude (exactly 4.5 keeps it), as every account of the
    // coefficient step gives it; the slope's own rule takes 4.5 or more as off, and the field
    // table's note that a value of 4.5 or more switches its half off speaks of the slope's side.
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
    updateCoefficientsAs(ProcessorBuild::current());
}

void TiltFilter::updateCoefficientsAs(ProcessorBuild::Build build)
{
    if (build == ProcessorBuild::Build::Wide)
        updateCoefficientsWide();
    else
        updateCoefficientsBaseline();
}

float TiltFilter::processSample(float x, int32_t channel)
{
    return processSampleAs(ProcessorBuild::current(), x, channel);
}

float TiltFilter::processSampleAs(ProcessorBuild::Build build, float x, int32_t channel)
{
    return build == ProcessorBuild::Build::Wide ? processSampleWide(x, channel) : processSampleBaseline(x, channel);
}

void TiltFilter::processBlock(float* x, int32_t channel, int32_t n)
{
    processBlockAs(ProcessorBuild::current(), x, channel, n);
}

void TiltFilter::processBlockAs(ProcessorBuild::Build build, float* x, int32_t channel, int32_t n)
{
    if (build == ProcessorBuild::Build::Wide)
        processBlockWide(x, channel, n);
    else
        processBlockBaseline(x, channel, n);
}

// The build changes the instructions only: contraction stays off here as everywhere, so each stage
// forms its product and its sum apart in both, in double precision as the filter asks.
__attribute__((flatten)) void TiltFilter::updateCoefficientsBaseline()
{
    updateCoefficientsBody();
}

__attribute__((flatten)) float TiltFilter::processSampleBaseline(float x, int32_t channel)
{
    return processSampleBody(x, channel);
}

__attribute__((flatten)) void TiltFilter::processBlockBaseline(float* x, int32_t channel, int32_t n)
{
    for (int32_t k = 0; k < n; ++k)
        x[k] = processSampleBody(x[k], channel);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void TiltFilter::updateCoefficientsWide()
{
    updateCoefficientsBody();
}

__attribute__((target("avx2,fma"), flatten)) float TiltFilter::processSampleWide(float x, int32_t channel)
{
    return processSampleBody(x, channel);
}

__attribute__((target("avx2,fma"), flatten)) void TiltFilter::processBlockWide(float* x, int32_t channel, int32_t n)
{
    for (int32_t k = 0; k < n; ++k)
        x[k] = processSampleBody(x[k], channel);
}
#else
// No wide build on this processor family: the baseline stands in.
void TiltFilter::updateCoefficientsWide()
{
    updateCoefficientsBaseline();
}

float TiltFilter::processSampleWide(float x, int32_t channel)
{
    return processSampleBaseline(x, channel);
}

void TiltFilter::processBlockWide(float* x, int32_t channel, int32_t n)
{
    processBlockBaseline(x, channel, n);
}
#endif

inline void TiltFilter::updateCoefficientsBody()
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

inline float TiltFilter::processSampleBody(float x, int32_t channel)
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
