#include "gui/toolkit/MaskedHashMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

// A key's bucket is its FNV-1a hash masked by the bucket count less one; the map starts with 8
// buckets, doubles them when a ninth entry comes or room is reserved, and goes back to 8 when
// it is reset.
TEST(MaskedHashMap, BucketsAreTheHashUnderTheMaskAndGrowPastOneEntryPerBucket)
{
    MaskedHashMap<uint32_t, int> map;
    EXPECT_EQ(map.bucketCount(), 8u);
    EXPECT_EQ(map.bucketMask(), 7u);
    struct Case {
        uint32_t key;
        std::size_t bucket;
    };
    // FNV-1a of 0 is 0x4B95F515, of the bytes "abcd" 0xCE3479BD.
    const Case cases[] = {{0u, 0x4B95F515u & 7u}, {0x64636261u, 0xCE3479BDu & 7u}};
    for (const Case& c : cases)
        EXPECT_EQ(map.bucketOf(c.key), c.bucket) << c.key;
    for (uint32_t k = 0; k < 8; ++k)
        map[k] = static_cast<int>(k) + 100;
    EXPECT_EQ(map.bucketCount(), 8u) << "eight entries fit eight buckets";
    map[8] = 108;
    EXPECT_EQ(map.bucketCount(), 16u);
    EXPECT_EQ(map.bucketOf(0x64636261u), 0xCE3479BDu & 15u);
    for (uint32_t k = 0; k < 9; ++k)
        EXPECT_EQ(map.valueOr(k, -1), static_cast<int>(k) + 100) << "kept through the growth: " << k;
    map.reserve(40);
    EXPECT_EQ(map.bucketCount(), 64u);
    map.reserve(3);
    EXPECT_EQ(map.bucketCount(), 64u) << "room is never taken back";
    EXPECT_EQ(map.valueOr(8, -1), 108);
    map.reset();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.bucketCount(), 8u);
}

// A look-up by [] inserts a value-initialised entry; valueOr, find and count insert nothing; a
// second store to a key replaces its value; an erase leaves the buckets as they are.
TEST(MaskedHashMap, LookUpsStoresAndErases)
{
    MaskedHashMap<const void*, const char*> map;
    int a = 0;
    int b = 0;
    EXPECT_EQ(map.valueOr(&a, "none"), std::string_view("none"));
    EXPECT_EQ(map.count(&a), 0u);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map[&a], nullptr);
    EXPECT_EQ(map.size(), 1u);
    map[&a] = "a";
    map[&a] = "a again";
    map[&b] = "b";
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.valueOr(&a, nullptr), std::string_view("a again"));
    EXPECT_EQ(map.erase(&a), 1u);
    EXPECT_EQ(map.erase(&a), 0u);
    EXPECT_EQ(map.find(&a), nullptr);
    ASSERT_NE(map.find(&b), nullptr);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.bucketCount(), 8u);
}

// Erasing keys out of shared buckets, the last entry among them, leaves every other key found
// with its value, also across a growth and a reset.
TEST(MaskedHashMap, ErasesKeepTheOtherKeysFound)
{
    MaskedHashMap<uint32_t, uint32_t> map;
    for (uint32_t k = 0; k < 40; ++k)
        map[k] = k * 10;
    ASSERT_EQ(map.bucketCount(), 64u);
    const uint32_t gone[] = {39, 0, 17, 18, 5, 38};
    for (uint32_t k : gone)
        EXPECT_EQ(map.erase(k), 1u) << k;
    for (uint32_t k = 0; k < 40; ++k) {
        const bool erased = std::find(std::begin(gone), std::end(gone), k) != std::end(gone);
        EXPECT_EQ(map.valueOr(k, 999), erased ? 999u : k * 10) << k;
    }
    EXPECT_EQ(map.size(), 34u);
    map[17] = 7;
    EXPECT_EQ(map.valueOr(17, 0), 7u);
    map.reset();
    EXPECT_EQ(map.valueOr(20, 999), 999u);
    EXPECT_TRUE(map.empty());
}
