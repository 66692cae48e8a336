#include "params/LevelScale.h"

#include "params/StateWords.h"

#include <cstdlib>

float LevelScale::unitFactorOf(int32_t span, float log10e)
{
    if (span == 0)
        return 1.0f;
    const float magnitude = static_cast<float>(std::llabs(static_cast<long long>(span)));
    return log10e / magnitude;
}

LevelScale LevelScale::make(int32_t labelKind, int32_t span, int32_t start, int32_t labelStep, int32_t valueA,
                            float log10e)
{
    LevelScale s;
    s.labelKind = labelKind;
    s.span = span;
    s.start = start;
    s.labelStep = labelStep;
    s.valueA = valueA;
    s.valueB = -1;
    s.unitFactor = unitFactorOf(span, log10e);
    return s;
}

void LevelScale::exportMeterInfo(StateWords& out, int32_t meterMode) const
{
    out.putWord(meterMode == 27 ? 0x2000 : 0);
    out.putInt32(labelKind);
    out.putInt32(span);
    out.putInt32(start);
    out.putInt32(labelStep);
    out.putInt32(valueA);
}
