#pragma once

#include <atomic>
#include <cstdint>

// The ASIO driver and block size a newly built settings tree starts with. The ASIO choices are
// the process's, shared by all its instances: the I/O page stores a choice the user changed here,
// and a tree built afterwards starts from it rather than from its own instance's values, which
// still hold what the instance started with. The driver is also set by every tree's
// construction, to the driver its device lists report as the best default. Lock-free; any
// thread may read or write.
class AsioDefaults {
public:
    // The value of a default no choice has set yet: a tree then starts from its instance's values.
    static constexpr int32_t kNone = -9999;

    // The ASIO driver value last chosen (kNone: none).
    std::atomic<int32_t> driver{kNone};
    // The ASIO block-size choice last made, 0 to 22 (kNone: none).
    std::atomic<int32_t> blockSize{kNone};

    // The process-wide pair.
    static AsioDefaults& process();

    // The default, or fallback while none is set.
    static int32_t valueOr(const std::atomic<int32_t>& value, int32_t fallback)
    {
        const int32_t v = value.load(std::memory_order_acquire);
        return v != kNone ? v : fallback;
    }
};
