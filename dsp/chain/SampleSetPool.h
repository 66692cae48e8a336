#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

// The scratch buffers of one chain worker: 94 equal sample sets with an in-use flag each and a
// stack of the sets given back, so that the chain bodies never reach the allocator on the audio
// path. Single sets are taken with claim_ss and given back with release_ss; fixed groups of six
// consecutive sets serve as one contiguous big-float buffer (claimbigf / releasebigf). Every
// operation checks its preconditions through the run-time check logger and goes on after a
// failed check.
//
// A pool belongs to one chain worker and is used only on that worker's chain thread (its per-block
// reset included): no lock, no atomics.
class alignas(64) SampleSetPool {
public:
    // Sets in the pool (the capacity of the freed stack too).
    static constexpr int max_ss = 94;
    // Floats per set: two channels at a stride of 4224 and 320 further values.
    static constexpr int kSetFloats = 8768;
    static constexpr int kChannelStride = 4224;
    // A big-float group: six consecutive sets, the last float of which is the guard.
    static constexpr int kGroupSets = 6;
    static constexpr int kGroupFloats = kGroupSets * kSetFloats;
    static constexpr int kGroups = max_ss / kGroupSets;  // groups 0..14
    static constexpr float kGuard = 17185.0f;          // 0x4321

    // A pool in its initial state: every value -1.0, no set in use, the stack empty. The storage
    // is 64-byte aligned (every set and every set's second channel start on 64 bytes). Null after
    // "Memory allocation of size %d failed.\n" when the storage could not be had.
    static SampleSetPool* create();
    // Releases a pool made by create(); null does nothing.
    static void destroy(SampleSetPool* pool);

    // The per-block reset: no set in use, the stack empty; the values stay as they are.
    void reset();

    // The first value of set i (0..93).
    float* set(int i) { return ss + static_cast<std::ptrdiff_t>(i) * kSetFloats; }
    const float* set(int i) const { return ss + static_cast<std::ptrdiff_t>(i) * kSetFloats; }
    bool inUse(int i) const { return ss_inuse[i]; }
    // The stack's top index (-1 when empty) and its entry n.
    int32_t lastFreedIndex() const { return ss_last_freed_index; }
    int32_t freedEntry(int n) const { return ss_freed[n]; }
    // The record's counter (0) and low-water value (999999999) after the stack top; no pool
    // operation and no reset changes them.
    int32_t counter() const { return ss_counter; }
    int32_t lowWater() const { return ss_low_water; }

    // Set-level operations; see the free functions below.
    float* claim(const char* name);
    int32_t release(float* s);
    float* claimGroup(int32_t k);
    void releaseGroup(int32_t k);

private:
    SampleSetPool();

    // The sets one after the other: set i starts at value 8768 x i.
    float ss[max_ss * kSetFloats];
    int32_t ss_freed[max_ss];
    bool ss_inuse[max_ss];
    int32_t ss_last_freed_index;
    int32_t ss_counter;
    int32_t ss_low_water;
};

// Deletes a pool made by SampleSetPool::create.
struct SampleSetPoolDeleter {
    void operator()(SampleSetPool* pool) const { SampleSetPool::destroy(pool); }
};
using SampleSetPoolPtr = std::unique_ptr<SampleSetPool, SampleSetPoolDeleter>;

// Thrown by claim_ss_checked when every set is in use: the chain stage that asked fails (its
// thread's guard reports it) instead of writing through a null pointer.
class SampleSetPoolExhausted : public std::runtime_error {
public:
    SampleSetPoolExhausted() : std::runtime_error("claim_ss: result != NULL") {}
};

// A free set, the most recently given back first, else the lowest never-used one; null (after the
// check "claim_ss: result != NULL") when all 94 are in use. The name labels the claim at its call
// site ("incoming", "incoming_copy", "outgoing", "DIFF_MUS"); the pool does not keep it.
float* claim_ss(SampleSetPool* pool, const char* name);
// claim_ss for a caller that cannot go on without a set: throws SampleSetPoolExhausted (after the
// same check) instead of returning null.
float* claim_ss_checked(SampleSetPool* pool, const char* name);
// Gives back a set from claim_ss. A pointer that is not the start of a set of this pool, or a set
// that is not in use, is reported and changes nothing; a set given back twice is never stacked
// twice. Returns the freed stack's new top (lastFreedIndex; unchanged after a refused release).
int32_t release_ss(SampleSetPool* pool, float* s);
// Marks the six sets of group k in use (a set already in use is reported, "claimbigf: in use!",
// once per set) and writes the guard 17185.0 into the group's last value; returns the first value
// of set 6k. The freed stack is left as it is: a set of the group on it is passed over by a single
// claim while the group holds it. A group outside the pool is reported and gives null.
float* claimbigf(SampleSetPool* pool, int32_t k);
// Checks the guard ("releasebigf: Data corrupted (0x4321)"), then frees the six sets (a set not in
// use is reported, "releasebigf: not in use!"). A group outside the pool is reported and changes
// nothing.
void releasebigf(SampleSetPool* pool, int32_t k);
