#include "platform/CrtRandom.h"
#include "platform/CSimpleThread.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CrtRandom, KnownSequences)
{
    const struct {
        uint32_t seed;
        std::vector<int> values;
    } cases[] = {
        {1, {41, 18467, 6334, 26500}},
        {0, {38, 7719, 21238}},
    };
    for (const auto& c : cases) {
        CrtRandom generator(c.seed);
        for (int expected : c.values)
            EXPECT_EQ(generator.next(), expected) << c.seed;
        crt_srand(c.seed);
        for (int expected : c.values)
            EXPECT_EQ(crt_rand(), expected) << c.seed;
    }
}

TEST(CrtRandom, ValuesStayIn15Bits)
{
    CrtRandom generator(12345);
    for (int i = 0; i < 100000; ++i) {
        const int v = generator.next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kCrtRandMax);
    }
}

TEST(CrtRandom, EachThreadHasItsOwnGeneratorStartingAtSeed1)
{
    crt_srand(0);
    crt_rand();
    int first = -1;
    CSimpleThread other;
    other.start([&] { first = crt_rand(); });
    other.join();
    EXPECT_EQ(first, 41);          // a new thread starts as seeded with 1
    EXPECT_EQ(crt_rand(), 7719);   // this thread's sequence went on undisturbed
}
