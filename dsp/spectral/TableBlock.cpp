#include "dsp/spectral/TableBlock.h"

#include <algorithm>

TableBlock::TableBlock()
{
    initPart07();
}

TableBlock::TableBlock(FirstStepsOnly)
{
    beginReset();
}

void TableBlock::beginCurveReset(EqResponseCurve& curve)
{
    curve.reset();
    curve.ownerValue = 9;
    curve.revision = 0;
    curve.combineMode = -2;
}

void TableBlock::beginReset()
{
    beginCurveReset(curve);
}

void TableBlock::initPart07()
{
    beginReset();
    // The emphasis kind's length code and position; the history clear then counts the
    // generations from 0 to 1.
    curve.ownerValue = 12;
    curve.combineMode = -1;
    emphasisChoice = 0;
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
