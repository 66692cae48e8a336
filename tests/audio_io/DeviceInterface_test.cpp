#include "audio_io/DeviceInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A new holder, a text longer than its field, then a shorter one over it: the copies keep at most
// the capacity, always terminated, and the rest of the field is zero after the shorter text.
template <std::size_t Capacity>
void checkTextHolder()
{
    DeviceInterface<DeviceTextField<Capacity>> holder;
    EXPECT_FALSE(holder.isChanged());
    EXPECT_STREQ(holder.current(), "");
    EXPECT_STREQ(holder.committed(), "");

    const std::string longText(Capacity + 7, 'x');
    holder.set(longText.c_str());
    for (const char* copy : {holder.current(), holder.committed()}) {
        EXPECT_EQ(std::string(copy), longText.substr(0, Capacity)) << Capacity;
        EXPECT_EQ(copy[Capacity], '\0') << Capacity;
    }
    EXPECT_FALSE(holder.isChanged());

    holder.set("ab");
    for (const char* copy : {holder.current(), holder.committed()})
        for (std::size_t i = 2; i <= Capacity; ++i)
            EXPECT_EQ(copy[i], '\0') << Capacity << " byte " << i;
    holder.commit();
    holder.revert();
    EXPECT_STREQ(holder.current(), "ab");
    EXPECT_FALSE(holder.isChanged());
    holder.set(nullptr);
    EXPECT_STREQ(holder.committed(), "");
}

} // namespace

TEST(DeviceTextHolder, CopiesAreCutToTheCapacityAndZeroFilled)
{
    checkTextHolder<33>();
    checkTextHolder<65>();
    static_assert(sizeof(DeviceInterface<DeviceTextField<33>>) == 2 * 34);
    static_assert(sizeof(DeviceInterface<DeviceTextField<65>>) == 2 * 66);
}

TEST(DeviceInterface, EveryVariantIsBuiltWithBothCopiesZero)
{
    // Owners that need another start value (a free channel is (-1, -1, -1)) set it themselves.
    const DeviceInterface<bool> flag;
    const DeviceInterface<int32_t> number;
    const DeviceInterface<float> level;
    const DeviceInterface<ChannelAssignment> assignment;
    EXPECT_FALSE(flag.current());
    EXPECT_FALSE(flag.committed());
    EXPECT_EQ(number.current(), 0);
    EXPECT_EQ(number.committed(), 0);
    EXPECT_EQ(level.current(), 0.0f);
    EXPECT_EQ(level.committed(), 0.0f);
    EXPECT_EQ(assignment.current(), (ChannelAssignment {0, 0, 0}));
    EXPECT_EQ(assignment.committed(), (ChannelAssignment {0, 0, 0}));
    EXPECT_FALSE(assignment.isChanged());
}
