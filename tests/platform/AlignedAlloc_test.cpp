#include "platform/AlignedAlloc.h"

#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {
struct Tracked {
    explicit Tracked(int v) : value(v) { ++alive; }
    ~Tracked() { --alive; }
    alignas(64) float data[16] = {};
    int value;
    static inline int alive = 0;
};
}  // namespace

TEST(AlignedAlloc, StorageIsOnTheAskedBoundary)
{
    const struct {
        std::size_t size;
        std::size_t alignment;
    } cases[] = {{1, 64}, {63, 64}, {64, 64}, {1000, 64}, {60672, 64}, {1, 128}, {4096, 128}, {0, 64}};
    for (const auto& c : cases) {
        void* p = malloc_aligned(c.size, c.alignment);
        ASSERT_NE(p, nullptr) << c.size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.alignment, 0u) << c.size << "/" << c.alignment;
        free_aligned(p);
    }
}

TEST(AlignedAlloc, FailureIsReportedWithTheSize)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator ends the process on an impossible size";
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
    GTEST_SKIP() << "a sanitizer's allocator ends the process on an impossible size";
#endif
#endif
    testing::internal::CaptureStderr();
    void* p = malloc_aligned(std::numeric_limits<std::size_t>::max() / 2, 64);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(err, "Memory allocation of size " + std::to_string(std::numeric_limits<std::size_t>::max() / 2) +
                       " failed.\n");
}

TEST(AlignedAlloc, FreeOfNullDoesNothing)
{
    free_aligned(nullptr);
    delete_aligned<Tracked>(nullptr);
}

// A slot that holds a block gets it released and is left null; a null slot stays null and no
// heap call is made; a cleared slot can be cleared again.
TEST(AlignedAlloc, FreeAndClearReleasesTheSlotsBlockAndLeavesTheSlotNull)
{
    const struct {
        const char* what;
        bool holdsBlock;
        long releases;
    } cases[] = {{"a block", true, 1}, {"null", false, 0}};
    for (const auto& c : cases) {
        void* slot = c.holdsBlock ? malloc_aligned(256, 64) : nullptr;
        if (c.holdsBlock) {
            ASSERT_NE(slot, nullptr);
        }
        HeapCallCounter counter;
        free_and_clear(&slot);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(slot, nullptr) << c.what;
        EXPECT_EQ(calls.releases, c.releases) << c.what << ": " << calls;
        EXPECT_EQ(calls.allocations, 0) << c.what << ": " << calls;
        counter.restart();
        free_and_clear(&slot);
        EXPECT_EQ(slot, nullptr) << c.what << ", cleared twice";
        EXPECT_EQ(counter.calls().total(), 0) << c.what << ", cleared twice";
    }
}

// The release observer hears of every block the calling thread releases, in order, a null one
// not; once it is set to null it hears of nothing more.
TEST(AlignedAlloc, TheReleaseObserverHearsOfEachReleasedBlockInOrder)
{
    void* first = malloc_aligned(64);
    void* second = malloc_aligned(128);
    void* later = malloc_aligned(64);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(later, nullptr);
    void* const firstBlock = first;
    std::vector<void*> heard;
    observe_aligned_releases(
        [](void* block, void* context) { static_cast<std::vector<void*>*>(context)->push_back(block); }, &heard);
    free_aligned(second);
    free_aligned(nullptr);
    free_and_clear(&first);
    observe_aligned_releases(nullptr, nullptr);
    free_aligned(later);
    EXPECT_EQ(heard, (std::vector<void*>{second, firstBlock}));
}

TEST(AlignedAlloc, NewAndDeleteAlignedConstructAndDestroy)
{
    Tracked* t = new_aligned<Tracked>(7);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t) % 64, 0u);
    EXPECT_EQ(t->value, 7);
    EXPECT_EQ(Tracked::alive, 1);
    delete_aligned(t);
    EXPECT_EQ(Tracked::alive, 0);
}

// calloc_words: count zeroed 4-byte words on a 64-byte boundary; null with the allocation
// message when the block cannot be had.
TEST(AlignedAlloc, CallocWordsGivesZeroedWordsOrNull)
{
    for (std::size_t count : {std::size_t{1}, std::size_t{17}, std::size_t{8192}}) {
        auto* words = static_cast<uint32_t*>(calloc_words(count));
        ASSERT_NE(words, nullptr) << count;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(words) % 64, 0u) << count;
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(words[i], 0u) << count << ", word " << i;
        free_aligned(words);
    }
    testing::internal::CaptureStderr();
    fail_aligned_allocation_after(0);
    void* none = calloc_words(64);
    fail_aligned_allocation_after(-1);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Memory allocation of size 256 failed.\n");
}
