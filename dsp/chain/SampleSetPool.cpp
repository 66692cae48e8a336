#include "dsp/chain/SampleSetPool.h"

#include "core/RunTimeCheckLogger.h"
#include "platform/AlignedAlloc.h"

#include <cstddef>
#include <cstdint>
#include <new>

static_assert(SampleSetPool::kSetFloats % 16 == 0 && SampleSetPool::kChannelStride % 16 == 0,
              "sets and their second channels must stay on 64-byte boundaries");

SampleSetPool::SampleSetPool() : ss_last_freed_index(-1), ss_counter(0), ss_low_water(999999999)
{
    for (int i = 0; i < max_ss; ++i) {
        ss_inuse[i] = false;
        ss_freed[i] = -1;
    }
    // The first use of a set reads defined values.
    for (float& v : ss)
        v = -1.0f;
}

SampleSetPool* SampleSetPool::create()
{
    void* storage = malloc_aligned(sizeof(SampleSetPool), kAlign64);
    if (storage == nullptr)
        return nullptr;
    return new (storage) SampleSetPool();
}

void SampleSetPool::destroy(SampleSetPool* pool)
{
    if (pool == nullptr)
        return;
    pool->~SampleSetPool();
    free_aligned(pool);
}

void SampleSetPool::reset()
{
    ss_last_freed_index = -1;
    for (bool& flag : ss_inuse)
        flag = false;
}

float* SampleSetPool::claim(const char* /*name*/)
{
    float* result = nullptr;
    // Sets given back in this block first, last in first out. A popped set that is in use again
    // (a big-float group holds it) is skipped, never handed out twice.
    while (result == nullptr && ss_last_freed_index >= 0) {
        const int32_t i = ss_freed[ss_last_freed_index];
        --ss_last_freed_index;
        if (i >= 0 && i < max_ss && !ss_inuse[i]) {
            ss_inuse[i] = true;
            result = set(i);
        }
    }
    for (int i = 0; result == nullptr && i < max_ss; ++i) {
        if (!ss_inuse[i]) {
            ss_inuse[i] = true;
            result = set(i);
        }
    }
    assert_log(result != nullptr, "claim_ss: result != NULL");
    return result;
}

int32_t SampleSetPool::release(float* s)
{
    const float* base = ss;
    // Compare addresses as integers: a foreign pointer must not be subtracted from this pool's.
    const auto address = reinterpret_cast<std::uintptr_t>(s);
    const auto start = reinterpret_cast<std::uintptr_t>(base);
    const std::ptrdiff_t offset = address >= start
        ? static_cast<std::ptrdiff_t>((address - start) / sizeof(float))
        : -1;
    const std::ptrdiff_t index = offset >= 0 ? offset / kSetFloats : -1;
    const bool isSetStart = index >= 0 && index < max_ss && set(static_cast<int>(index)) == s;
    assert_log(isSetStart, "release_ss: index >= 0 && ss[index] == s");
    if (!isSetStart)
        return ss_last_freed_index;
    const bool held = ss_inuse[index];
    assert_log(held, "release_ss: ss_inuse[index]");
    // A set given back twice stays where the first release put it: never twice on the stack.
    if (!held)
        return ss_last_freed_index;
    ss_inuse[index] = false;
    const bool room = ss_last_freed_index + 1 < max_ss;
    assert_log(room, "release_ss: ss_last_freed_index < max_ss");
    if (!room)
        return ss_last_freed_index;
    ++ss_last_freed_index;
    ss_freed[ss_last_freed_index] = static_cast<int32_t>(index);
    return ss_last_freed_index;
}

float* SampleSetPool::claimGroup(int32_t k)
{
    const bool inside = k >= 0 && k < kGroups;
    assert_log(inside, "claimbigf: hard claiming out of pool size.");
    if (!inside)
        return nullptr;
    // The freed stack stays as it is: a set of the group that sits on it is skipped by a single
    // claim while the group holds it, and comes first again once the group is given back.
    for (int j = kGroupSets * k; j < kGroupSets * (k + 1); ++j) {
        if (ss_inuse[j])
            assert_log(false, "claimbigf: in use!");
        ss_inuse[j] = true;
    }
    float* group = set(kGroupSets * k);
    group[kGroupFloats - 1] = kGuard;
    return group;
}

void SampleSetPool::releaseGroup(int32_t k)
{
    const bool inside = k >= 0 && k < kGroups;
    if (inside)
        assert_log(set(kGroupSets * k)[kGroupFloats - 1] == kGuard, "releasebigf: Data corrupted (0x4321)");
    assert_log(inside, "releasebigf: hard releasing out of pool size.");
    if (!inside)
        return;
    for (int j = kGroupSets * k; j < kGroupSets * (k + 1); ++j) {
        if (!ss_inuse[j])
            assert_log(false, "releasebigf: not in use!");
        ss_inuse[j] = false;
    }
}

float* claim_ss(SampleSetPool* pool, const char* name)
{
    return pool->claim(name);
}

float* claim_ss_checked(SampleSetPool* pool, const char* name)
{
    float* s = pool->claim(name);
    if (s == nullptr)
        throw SampleSetPoolExhausted();
    return s;
}

int32_t release_ss(SampleSetPool* pool, float* s)
{
    return pool->release(s);
}

float* claimbigf(SampleSetPool* pool, int32_t k)
{
    return pool->claimGroup(k);
}

void releasebigf(SampleSetPool* pool, int32_t k)
{
    pool->releaseGroup(k);
}
