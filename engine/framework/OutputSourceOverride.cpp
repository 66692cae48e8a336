#include "engine/framework/OutputSourceOverride.h"

void OutputSourceOverride::update()
{
    engaged_ = switchOn.load(std::memory_order_relaxed);
    if (engaged_)
        choice_ = target.load(std::memory_order_relaxed);
}

int32_t OutputSourceOverride::normalSource() const
{
    if (!engaged_)
        return kSourceProcessed;
    const auto c = static_cast<uint32_t>(choice_);
    if (c <= 1)
        return kSourceSilence;
    if (c == 2)
        return kSourceDry;
    if (c <= 6)
        return kSourceProcessed;
    return kSourceSilence;
}
