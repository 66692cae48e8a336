#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "SpectralTestSupport.h"
#include "dsp/spectral/DftSetupCache.h"
#include "dsp/spectral/DftSetupPreparer.h"
#include "platform/Dft.h"

namespace {

TEST(DftSetupCache, PreparedLengthsAreFoundOnceEach)
{
    DftSetupCache cache;
    EXPECT_EQ(cache.find(4458), nullptr);
    EXPECT_FALSE(cache.tried(4458));
    ASSERT_TRUE(cache.prepare(4458));
    const Dft* setUp = cache.find(4458);
    ASSERT_NE(setUp, nullptr);
    EXPECT_EQ(setUp->length(), 4458);
    EXPECT_TRUE(cache.prepare(4458));
    EXPECT_EQ(cache.find(4458), setUp) << "a second prepare keeps the first set-up";
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(cache.find(4460), nullptr);
}

TEST(DftSetupCache, LengthsBelowOneAreRefused)
{
    DftSetupCache cache;
    for (int32_t length : {0, -1, -4458}) {
        EXPECT_FALSE(cache.prepare(length)) << length;
        EXPECT_EQ(cache.find(length), nullptr) << length;
    }
    EXPECT_EQ(cache.size(), 0);
}

TEST(DftSetupCache, FullCacheRefusesWithOneCheck)
{
    CheckLog checks;
    DftSetupCache cache;
    for (int32_t i = 0; i < DftSetupCache::kCapacity; ++i)
        ASSERT_TRUE(cache.prepare(100 + 2 * i));
    EXPECT_FALSE(cache.prepare(4458));
    EXPECT_FALSE(cache.prepare(4460));
    EXPECT_EQ(cache.find(4458), nullptr);
    EXPECT_EQ(checks.count(DftSetupCache::kFullText), 1);
    EXPECT_TRUE(cache.prepare(100)) << "a length it holds is still there";
}

TEST(DftSetupCache, LookupsRunWhileAnotherThreadPrepares)
{
    DftSetupCache cache;
    ASSERT_TRUE(cache.prepare(4458));
    std::atomic<bool> done{false};
    std::atomic<int> misses{0};
    std::thread reader([&] {
        while (!done.load()) {
            const Dft* setUp = cache.find(4458);
            if (setUp == nullptr || setUp->length() != 4458)
                misses.fetch_add(1);
        }
    });
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_TRUE(cache.prepare(1000 + 6 * i));
    done.store(true);
    reader.join();
    EXPECT_EQ(misses.load(), 0);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_NE(cache.find(1000 + 6 * i), nullptr);
}

}  // namespace

namespace {

TEST(DftSetupPreparer, RequestedLengthIsSetUpOnItsOwnThread)
{
    DftSetupCache cache;
    DftSetupPreparer preparer(cache);
    EXPECT_TRUE(preparer.request(0)) << "no length, nothing to wait for";
    EXPECT_FALSE(preparer.request(4458));
    // Asked again while waiting: still one set-up.
    preparer.request(4458);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!preparer.done(4458) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(preparer.done(4458));
    ASSERT_NE(cache.find(4458), nullptr);
    EXPECT_TRUE(preparer.request(4458));
    EXPECT_EQ(cache.size(), 1);
}

} // namespace
