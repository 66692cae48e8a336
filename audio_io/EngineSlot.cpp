#include "audio_io/EngineSlot.h"

void EngineSlot::resetValues(bool clearCurrent, bool clearCommitted)
{
    if (clearCurrent) {
        firstValue.setCurrent(-1);
        secondValue.setCurrent(-1);
        slotChannels[0].setCurrent(-1);
        slotChannels[1].setCurrent(-1);
        enabled.setCurrent(false);
        kindCode.setCurrent(0);
        floatValue.setCurrent(-1.0f);
    }
    if (clearCommitted) {
        firstValue.setCommitted(-1);
        secondValue.setCommitted(-1);
        slotChannels[0].setCommitted(-1);
        slotChannels[1].setCommitted(-1);
        enabled.setCommitted(false);
        kindCode.setCommitted(0);
        floatValue.setCommitted(-1.0f);
    }
}

void EngineSlot::applyValues()
{
    firstValue.revert();
    secondValue.revert();
    floatValue.revert();
    kindCode.revert();
}
