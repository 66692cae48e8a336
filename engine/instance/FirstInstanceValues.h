#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Four process-wide values that the first instance's construction sets to 0, 1, 1 and 3, next
// to its reset of the window requests. Nothing in this edition reads them; they are held for
// the process as the construction leaves them. Lock-free; any thread may read or write.
class FirstInstanceValues {
public:
    static constexpr std::array<int32_t, 4> kFirstInstance {0, 1, 1, 3};

    std::array<std::atomic<int32_t>, 4> values {};

    // The process-wide set.
    static FirstInstanceValues& process();
    // The values the first instance's construction leaves.
    void setForFirstInstance();
};
