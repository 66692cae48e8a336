#pragma once

#include "platform/CSimpleMutex.h"

#include <atomic>
#include <cstdint>
#include <memory>

class Dft;

// The real-DFT set-ups of the lengths a processing chain meets, made ahead of use. A set-up
// costs a plan of the FFT library (planner lock, allocation), which the audio path must not
// pay: the block set-up prepares every length of a new geometry here, and the chain's blocks
// then only look them up.
//
// A set-up, once made, stays until the cache is destroyed, so a lookup never meets one being
// freed. The cache holds kCapacity lengths; a length that failed is remembered too, so that its
// message is posted once.
//
// Threads: prepare on any thread but the audio path (it plans and allocates); find on any
// thread, lock-free, concurrently with prepare.
class DftSetupCache {
public:
    // Lengths the cache can hold.
    static constexpr int kCapacity = 32;
    // How long prepare waits for another preparer before it gives up.
    static constexpr int kPrepareWaitMs = 1000;
    // Run-time check text when the cache is full.
    static constexpr const char* kFullText = "DftSetupCache: no room for another transform length";

    DftSetupCache();
    ~DftSetupCache();
    DftSetupCache(const DftSetupCache&) = delete;
    DftSetupCache& operator=(const DftSetupCache&) = delete;

    // Makes the set-up for length unless it exists or failed before. True when a set-up for
    // length exists afterwards. A failed set-up posts "ippsDFTInitAlloc_R_32f failed, unable to
    // proceed." once per length; a full cache is a run-time check. Lengths below 1 are refused.
    bool prepare(int32_t length);

    // The set-up for length, or null when none was prepared (or it failed). Lock-free.
    const Dft* find(int32_t length) const;

    // Whether length was prepared, successfully or not. Lock-free.
    bool tried(int32_t length) const;

    // Lengths held (prepared or failed).
    int size() const { return count_.load(std::memory_order_acquire); }

private:
    int indexOf(int32_t length) const;

    CSimpleMutex prepareMutex_;
    int32_t lengths_[kCapacity] = {};
    std::unique_ptr<Dft> setups_[kCapacity];
    // Entries below count_ are complete; a lookup reads only those.
    std::atomic<int> count_{0};
    bool fullReported_ = false;
};
