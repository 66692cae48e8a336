#pragma once

#include <atomic>
#include <cstdint>

// The ASIO driver that the I/O page of a newly built settings tree starts from, shared by the
// instances of the process: the default device choice puts the driver the device lists prefer
// there, and a driver the user chooses replaces it. Lock-free; any thread may read or write.
class AsioDefaults {
public:
    // -2: no driver known.
    std::atomic<int32_t> driver{-2};

    // The process-wide defaults.
    static AsioDefaults& process();
};
