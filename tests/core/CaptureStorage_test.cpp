// The storage record of a capture ring: the sample pointer, followed by the per-slot reader
// counts, and the storage's own length after them.

#include "core/CaptureRing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

TEST(CaptureStorage, SamplesAreFollowedByTheReaderCounts)
{
    static_assert(std::is_standard_layout_v<CaptureStorage>);
    EXPECT_EQ(offsetof(CaptureStorage, samples), 0u);
    EXPECT_EQ(offsetof(CaptureStorage, readers), sizeof(float*));
    EXPECT_EQ(offsetof(CaptureStorage, capacity), sizeof(float*) + sizeof(int32_t) * CaptureCounters::kSlotCount);
    const CaptureStorage s;
    EXPECT_EQ(s.samples, nullptr);
    EXPECT_EQ(s.capacity, 0);
    for (const auto& r : s.readers)
        EXPECT_EQ(r.load(), 0);
}
