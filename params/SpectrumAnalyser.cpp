#include "params/SpectrumAnalyser.h"

#include "platform/RealFft.h"

#include <algorithm>
#include <cmath>

SpectrumAnalyser::SpectrumAnalyser(int32_t taperShift) : windowShift(std::max(taperShift, 0)) {}

SpectrumAnalyser::~SpectrumAnalyser() = default;

bool SpectrumAnalyser::prepare(int32_t o)
{
    if (o == order && transform_ != nullptr)
        return true;
    // The set-up is the process-wide one of this order, made at start: making one here would
    // allocate and take the planner lock on the GUI thread at every change of the window.
    transform_ = RealFft::forOrder(o);
    if (transform_ == nullptr) {
        order = 0;
        return false;
    }
    order = o;
    const int32_t n = transform_->size();
    frameSize = n;
    frameMask = n - 1;
    halfFrame = n / 2;
    halfMask = n / 2 - 1;
    doubleFrame = 2 * n;
    // A shift past the half length's bits leaves no taper at all.
    halfWindowLength = windowShift < 31 ? halfFrame >> windowShift : 0;
    const int32_t d = halfWindowLength;
    overlapLength = 2 * (n - d);
    innerLength = 2 * n - 4 * d;
    overlapMark = overlapLength + 1;
    overlapRingLength = overlapLength + 2;
    std::fill(std::begin(runState), std::end(runState), 0);

    windowTable.assign(static_cast<size_t>(d), 0.0f);
    // Position, angles and cosines in single precision, the sum in double.
    constexpr float kTwoPi = 6.28318530717958647692f;
    constexpr float kFourPi = 12.5663706143591729538f;
    constexpr float kSixPi = 18.8495559215387594307f;
    if (d > 0) {
        const float step = 0.5f / static_cast<float>(d);
        for (int32_t j = 0; j < d; ++j) {
            const float u = static_cast<float>(j) * step;
            const double c1 = std::cos(kTwoPi * u);
            const double c2 = std::cos(kFourPi * u);
            const double c3 = std::cos(kSixPi * u);
            windowTable[static_cast<size_t>(j)] =
                static_cast<float>(0.3635819 - 0.4891775 * c1 + 0.1365995 * c2 - 0.0106411 * c3);
        }
    }
    // The buffers keep their largest size: a later order within it takes no memory.
    workBuffer.assign(static_cast<size_t>(transform_->packedSize()), 0.0f);
    // The window keeps what it held: a ring that cannot be read then shows its last samples at
    // the new length, cut or padded with zeros.
    window.resize(static_cast<size_t>(n), 0.0f);
    scratch.assign(static_cast<size_t>(transform_->workFloats()), 0.0f);
    return true;
}
