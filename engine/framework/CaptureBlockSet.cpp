#include "engine/framework/CaptureBlockSet.h"

CaptureBlockSet::CaptureBlockSet(FftContext context)
{
    for (int e = 0; e < kSlots; ++e) {
        if (slotUsed(e))
            slots_[e] = BlockDelayBuffer::build(context, kNominalRate, 1, false);
    }
}

CaptureBlockSet::~CaptureBlockSet()
{
    for (int e = 0; e < kSlots; ++e) {
        if (slotUsed(e)) {
            delete slots_[e];
            slots_[e] = nullptr;
        }
    }
}

void CaptureBlockSet::updateReadPositions(int32_t position)
{
    for (BlockDelayBuffer* b : slots_) {
        if (b != nullptr)
            b->updateReadPosition(position);
    }
}

void CaptureBlockSet::releaseIdle(int view)
{
    for (BlockDelayBuffer* b : slots_) {
        if (b != nullptr)
            (void)b->releaseIfIdle(view);
    }
}

void CaptureBlockSet::setRates(float rate)
{
    for (BlockDelayBuffer* b : slots_) {
        if (b != nullptr)
            b->setFrameRate(rate);
    }
}
