#include "platform/JackPeriodWatch.h"

void JackPeriodWatch::cycle(uint32_t frameTime, uint32_t frames)
{
    if (fresh_.exchange(false, std::memory_order_acq_rel) || lastFrames_ == 0) {
        lastFrameTime_ = frameTime;
        lastFrames_ = frames;
        return;
    }
    // Frame times wrap around at 2^32: the difference in unsigned arithmetic is the true one.
    const uint32_t moved = frameTime - lastFrameTime_;
    // Half a period of slack: a server may move its clock by a few frames.
    if (moved > lastFrames_ + lastFrames_ / 2 && moved < 0x80000000u)
        skipped_.fetch_add(int64_t((moved - lastFrames_ + lastFrames_ / 2) / lastFrames_), std::memory_order_relaxed);
    lastFrameTime_ = frameTime;
    lastFrames_ = frames;
}
