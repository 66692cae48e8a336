#include "dsp/spectral/DftSetupCache.h"

#include <mutex>

#include "core/MessageChannel.h"
#include "core/RunTimeCheckLogger.h"
#include "platform/Dft.h"

DftSetupCache::DftSetupCache() = default;

DftSetupCache::~DftSetupCache() = default;

int DftSetupCache::indexOf(int32_t length) const
{
    const int count = count_.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        if (lengths_[i] == length)
            return i;
    }
    return -1;
}

bool DftSetupCache::prepare(int32_t length)
{
    if (length < 1)
        return false;
    if (!prepareMutex_.tryLockFor(kPrepareWaitMs))
        return find(length) != nullptr;
    std::unique_lock<CSimpleMutex> lock(prepareMutex_, std::adopt_lock);
    const int known = indexOf(length);
    if (known >= 0)
        return setups_[known] != nullptr;
    const int count = count_.load(std::memory_order_relaxed);
    if (count >= kCapacity) {
        if (!fullReported_)
            assert_log(false, kFullText);
        fullReported_ = true;
        return false;
    }
    setups_[count] = Dft::create(length);
    if (setups_[count] == nullptr)
        post_error_message(Dft::kInitFailedText);
    lengths_[count] = length;
    // Publishes the entry: a lookup that sees the new count sees the set-up complete.
    count_.store(count + 1, std::memory_order_release);
    return setups_[count] != nullptr;
}

const Dft* DftSetupCache::find(int32_t length) const
{
    const int i = indexOf(length);
    return i >= 0 ? setups_[i].get() : nullptr;
}

bool DftSetupCache::tried(int32_t length) const
{
    return indexOf(length) >= 0;
}
