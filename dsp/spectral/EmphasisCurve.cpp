#include "dsp/spectral/EmphasisCurve.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "core/RunTimeCheckLogger.h"
#include "platform/RealFft.h"

namespace {

constexpr double kPiD = 3.14159265358979323846;

// The order of the designed filter response, shared by every block; fixed by the first design.
std::atomic<int32_t> gResponseOrder{-1};

// Breakpoints of the shaped mode's low roll-off ramp and high lift (Hz, gain).
struct Breakpoint {
    float hz;
    float gain;
};
constexpr Breakpoint kRollOff[] = {{0.0f, 0.02f},    {10.0f, 0.063f}, {20.0f, 0.224f}, {30.0f, 0.4f},
                                   {40.0f, 0.53f},   {50.0f, 0.631f}, {60.0f, 0.724f}, {80.0f, 0.794f},
                                   {100.0f, 0.861f}, {200.0f, 0.966f}, {300.0f, 1.0f}};
constexpr Breakpoint kLift[] = {{400.0f, 1.0f},   {500.0f, 1.03f},  {750.0f, 1.1f},   {1000.0f, 1.23f},
                                {1500.0f, 1.35f}, {2000.0f, 1.43f}, {3000.0f, 1.51f}, {4000.0f, 1.57f}};

// Straight lines between breakpoints; each segment runs from its breakpoint up to, not
// including, the next; beyond the last the last gain holds.
template <size_t Count>
float interpolate(const Breakpoint (&table)[Count], float f)
{
    if (f >= table[Count - 1].hz)
        return table[Count - 1].gain;
    for (size_t i = 0; i + 1 < Count; ++i) {
        if (f < table[i + 1].hz) {
            const float span = table[i + 1].hz - table[i].hz;
            return table[i].gain + (table[i + 1].gain - table[i].gain) * ((f - table[i].hz) / span);
        }
    }
    return table[0].gain;
}

// A difference, where a NaN on either side counts as one.
bool differs(float a, float b)
{
    return !(a == b);
}

void clearBins(float* spectrum, int32_t from, int32_t to)
{
    if (to >= from)
        std::memset(spectrum + 2 * from, 0, sizeof(float) * 2 * static_cast<size_t>(to - from + 1));
}

}  // namespace

EmphasisCurve::EmphasisCurve(const EmphasisSettings* emphasisSettings) : settings(emphasisSettings)
{
    frameOrder = 11;
    frameLength = 2048;
    frameMask = 2047;
    halfLength = 1024;
    halfMask = 1023;
    hopShift = 0;
}

// The reset clears, after the run state, the two precedence flags, the custom time constant and
// the hold, the four shaping options after the first and the filter-response switch. One listing
// of the long-frame blocks' resets also clears a 32-bit value between the hold and the shaping
// options; the curve's own record, which gives every field with its start value, has none there
// (the hold is followed by the filter-response switch), so there is none to clear: the record
// is kept as its own description lays it out.
void EmphasisCurve::reset()
{
    FftFrameBlock::reset();
    nrscMode = false;
    useCustomTau = false;
    timeConstant = 25.0f;
    holdFrequency = -1.0f;
    highLift = false;
    lowRollOff = false;
    capAtUnity = false;
    divideByEmphasis = false;
    useFilterResponse = false;
}

void EmphasisCurve::setFrameGeometry(int32_t order, float rate)
{
    sampleRate = rate;
    frameOrder = order;
    frameLength = order >= 0 && order < 31 ? 1 << order : 0;
    frameMask = frameLength - 1;
    halfLength = frameLength / 2;
    halfMask = halfLength - 1;
}

int32_t EmphasisCurve::responseOrder()
{
    return gResponseOrder.load(std::memory_order_acquire);
}

void EmphasisCurve::forgetResponseOrderForTests()
{
    gResponseOrder.store(-1, std::memory_order_release);
}

EmphasisCurve::Coefficients EmphasisCurve::coefficients() const
{
    if (nrscMode)
        return {2.2206612e-7f, 1.3210965e-8f, 0.0f};
    if (useCustomTau) {
        const double ratio = static_cast<double>(timeConstant) / 159154.94;
        return {static_cast<float>(ratio * ratio), 0.0f, 159154.94f / timeConstant};
    }
    const int32_t standard = settings != nullptr ? settings->emphasisChoice : 0;
    if (standard == 0)
        return {9.869605e-8f, 0.0f, 3183.0986f};
    if (standard == 1)
        return {2.2206612e-7f, 0.0f, 2122.066f};
    return {1e-17f, 0.0f, 0.0f};
}

bool EmphasisCurve::inputsChanged(const Coefficients& c, bool filterWanted, bool equaliserOn,
                                  const EqResponseSource* eq) const
{
    if (differs(c.A, last_.A) || differs(c.B, last_.B) || differs(sampleRate, last_.sampleRate))
        return true;
    if (highLift != lastShaping_.highLift || lowRollOff != lastShaping_.lowRollOff || capAtUnity != lastShaping_.capAtUnity
        || divideByEmphasis != lastShaping_.divideByEmphasis || equaliserOn != last_.equaliserOn)
        return true;
    if (equaliserOn && (eq->changeCount() != last_.eqChangeCount || eq->extraCount() != last_.eqExtraCount))
        return true;
    return frameLength != last_.binCount || filterWanted != last_.filterWanted
        || differs(holdFrequency, last_.holdFrequency);
}

void EmphasisCurve::update(EqResponseSource* eq)
{
    updateAs(ProcessorBuild::current(), eq);
}

void EmphasisCurve::updateAs(ProcessorBuild::Build build, EqResponseSource* eq)
{
    if (build == ProcessorBuild::Build::Wide)
        updateWide(eq);
    else
        updateBaseline(eq);
}

// The build changes the instructions only: the library's functions serve both and contraction stays
// off here as everywhere, so the two write the same tables.
__attribute__((flatten)) void EmphasisCurve::updateBaseline(EqResponseSource* eq)
{
    updateBody(eq);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void EmphasisCurve::updateWide(EqResponseSource* eq)
{
    updateBody(eq);
}
#else
// No wide build on this processor family: the baseline stands in.
void EmphasisCurve::updateWide(EqResponseSource* eq)
{
    updateBaseline(eq);
}
#endif

inline void EmphasisCurve::updateBody(EqResponseSource* eq)
{
    const Coefficients c = coefficients();
    const bool filterWanted = c.fc > 0.0f && useFilterResponse;
    // The equaliser's response is multiplied in while the settings' table block says so
    // (equaliserOn): every settings record this curve is given is such a block, with its curve
    // record, so the switch, not the kind of record, decides.
    const bool equaliserOn = settings != nullptr && settings->equaliserOn && eq != nullptr;
    if (!inputsChanged(c, filterWanted, equaliserOn, eq))
        return;

    last_.A = c.A;
    last_.B = c.B;
    last_.sampleRate = sampleRate;
    lastShaping_.highLift = highLift;
    lastShaping_.lowRollOff = lowRollOff;
    lastShaping_.capAtUnity = capAtUnity;
    lastShaping_.divideByEmphasis = divideByEmphasis;
    last_.equaliserOn = equaliserOn;
    last_.holdFrequency = holdFrequency;
    last_.binCount = frameLength;
    last_.filterWanted = filterWanted;
    filterActive = filterWanted;

    // The gain table holds bins 0 .. 8239 (frames up to order 14, the composite output's
    // oversampled order), the equaliser's table bins 0 .. 2143 (frames up to order 12): a longer
    // frame is refused rather than written past a table.
    const bool gainFits = frameOrder >= RealFft::kMinOrder && halfLength < kGainTableFloats;
    assert_log(gainFits, "EmphasisCurve::update: halfFrameSize < 8240");
    const bool eqFits = !gainFits || !equaliserOn || halfLength < kEqTableFloats;
    assert_log(eqFits, "EmphasisCurve::update: halfFrameSize < 2144");
    const bool fits = gainFits && eqFits;
    tablesValid_ = fits;
    if (!fits) {
        filterActive = false;
        return;
    }
    if (equaliserOn) {
        last_.eqChangeCount = eq->changeCount();
        last_.eqExtraCount = eq->extraCount();
        eq->update(sampleRate, frameLength, eqDbTable_, false, EqResponseSource::kEmphasisConsumerSlot, 0);
    }
    if (filterActive && !designFilterResponse(c.fc)) {
        // Without a response at this frame's order the emphasis goes into the gain instead.
        filterActive = false;
    }
    writeGainTable(c, filterActive, equaliserOn);
    applyHold();
}

void EmphasisCurve::writeGainTable(const Coefficients& c, bool filter, bool equaliserOn)
{
    const float binHz = sampleRate / static_cast<float>(frameLength);
    for (int32_t j = 0; j <= halfLength; ++j) {
        const float f = static_cast<float>(j) * binHz;
        const float H = std::sqrt(1.0f + c.A * (f * f)) / std::sqrt(1.0f + c.B * (f * f));
        float g = 1.0f;
        if (!shapedMode) {
            if (!filter)
                g = emphasize ? H : 1.0f / H;
        } else {
            if (lowRollOff) {
                g = interpolate(kRollOff, f);
                if (capAtUnity && f < 300.0f)
                    g = std::max(2.0f * g * g - 1.0f, 0.0f);
            }
            if (highLift && f >= 400.0f)
                g = interpolate(kLift, f);
            if (divideByEmphasis && !filter)
                g = g / H;
        }
        if (equaliserOn)
            g = g * std::pow(10.0f, 0.05f * eqDbTable_[j]);
        if (capAtUnity)
            g = g <= 1.0f ? g : 1.0f;
        gainTable_[j] = g;
    }
}

bool EmphasisCurve::designFilterResponse(float fc)
{
    int32_t order = gResponseOrder.load(std::memory_order_acquire);
    if (order < 0) {
        // Several slots may make the first design at once; all of them agree on the order of the
        // first one that stores it.
        int32_t expected = -1;
        const int32_t wanted = std::min(frameOrder, kLongestDesignOrder);
        gResponseOrder.compare_exchange_strong(expected, wanted, std::memory_order_acq_rel);
        order = gResponseOrder.load(std::memory_order_acquire);
    }
    const int32_t d = 1 << order;
    const int32_t M = 8 * d;
    const RealFft* big = RealFft::forOrder(order + 3);
    const RealFft* small = RealFft::forOrder(order);
    const RealFft* frame = RealFft::forOrder(frameOrder);
    // The d samples of the design do not fit a shorter frame.
    const bool fits = frameOrder >= order && big != nullptr && small != nullptr && frame != nullptr
        && frameLength + 2 <= kResponseFloats;
    assert_log(fits, "EmphasisCurve::update: frameOrder >= responseOrder");
    if (!fits)
        return false;

    float* x = filterResponse_;
    float* work = transformWork;
    std::memset(x, 0, sizeof(float) * static_cast<size_t>(M + 2));
    // The bilinear first-order low-pass with its corner at fc, at eight times the sample rate.
    const double K = std::tan(kPiD * static_cast<double>(fc) / (8.0 * static_cast<double>(sampleRate)));
    const double b0 = K / (1.0 + K);
    const double a1 = (K - 1.0) / (K + 1.0);
    auto bandLimit = [&]() {
        big->forward(x, work);
        clearBins(x, d / 2, 4 * d);
        big->inverse(x, work);
    };
    if (!emphasize) {
        x[0] = 1.0f;
        double previousIn = 0.0;
        double previousOut = 0.0;
        for (int32_t n = 0; n < M; ++n) {
            const double in = x[n];
            const double out = b0 * (in + previousIn) - a1 * previousOut;
            x[n] = static_cast<float>(out);
            previousIn = in;
            previousOut = out;
        }
    } else {
        // The inverse of the low-pass, run on a band-limited impulse in the middle so that its
        // response can be windowed on both sides.
        x[4 * d] = 1.0f;
        bandLimit();
        double previousIn = 0.0;
        double previousOut = 0.0;
        for (int32_t n = 0; n < M; ++n) {
            const double in = x[n];
            const double out = (in + a1 * previousIn) / b0 - previousOut;
            x[n] = static_cast<float>(out);
            previousIn = in;
            previousOut = out;
        }
        bandLimit();
        float sum = 0.0f;
        for (int32_t i = 0; i < 4 * d; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(4 * d);
            x[i] *= w;
            x[4 * d + i] *= 1.0f - w;
        }
        for (int32_t i = 0; i < M; ++i)
            sum += x[i];
        const float scale = 1.0f / sum;
        for (int32_t i = 0; i < M; ++i)
            x[i] *= scale;
        for (int32_t i = 0; i < 4 * d; ++i)
            std::swap(x[i], x[4 * d + i]);
    }

    big->forward(x, work);
    if (frameOrder != order) {
        // Bins 0 .. d/2 of the long spectrum as the spectrum of d samples at the frame rate, laid
        // into a circle of the frame's length.
        x[d + 1] = 0.0f;
        small->inverse(x, work);
        const int32_t N = frameLength;
        std::memmove(x + N - d / 2, x + d / 2, sizeof(float) * static_cast<size_t>(d / 2));
        std::memset(x + d / 2, 0, sizeof(float) * static_cast<size_t>(N - d));
        frame->forward(x, work);
    }
    if (halfLength >= 2 * d)
        clearBins(x, 2 * d, halfLength);
    return true;
}

void EmphasisCurve::applyHold()
{
    if (!(holdFrequency >= 0.0f))
        return;
    const float p = holdFrequency / sampleRate * static_cast<float>(frameLength);
    // At or above half the rate there is nothing above to hold.
    if (!(p < static_cast<float>(halfLength)))
        return;
    const int32_t k = static_cast<int32_t>(p);
    const float r = p - static_cast<float>(k);
    const float v = (1.0f - r) * gainTable_[std::min(k, halfLength)] + r * gainTable_[std::min(k + 1, halfLength)];
    for (int32_t j = k + 1; j <= halfLength; ++j)
        gainTable_[j] = v;
}
