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
    initPart09();
}

void TableBlock::initPart09()
{
    emphasisChoice = 0;
    const int32_t n = std::min(curve.binCount, EqResponseCurve::kCurveBins);
    if (n > 0)
        std::fill(curve.curveDb, curve.curveDb + n, 0.0f);
    ++curve.revision;
    equaliserOn = false;
}
