#include "dsp/spectral/TableBlock.h"

#include <algorithm>

TableBlock::TableBlock()
{
    initPart07();
}

void TableBlock::initPart07()
{
    curve.reset();
    // The reset counts the generations from 0; its own history clear makes it 1.
    curve.revision = 0;
    eq = this;
    initPart09();
}

void TableBlock::initPart09()
{
    emphasisStandard = 0;
    const int32_t n = std::min(curve.binCount, EqResponseCurve::kCurveBins);
    if (n > 0)
        std::fill(curve.curveDb, curve.curveDb + n, 0.0f);
    ++curve.revision;
    eqEnabled = false;
}

bool TableBlock::update(float sampleRate, int32_t fftSize, float* out, bool skipSlopeLimit, int32_t consumerSlot,
                        int32_t /*unused*/)
{
    const int32_t n = std::max(1, fftSize / 2);
    return curve.update(sampleRate, fftSize, std::span<float>(out, static_cast<std::size_t>(n) + 1), skipSlopeLimit,
                        consumerSlot);
}
