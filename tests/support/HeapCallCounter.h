#pragma once

// Counts the heap calls of the calling thread, so that a test can show that a piece of the audio
// path never touches the heap:
//
//     #include "tests/support/HeapCallCounter.h"
//
//     HeapCallCounter counter;                    // counting starts here, on this thread only
//     stage.processBlock(context, desc, block);
//     const HeapCalls calls = counter.calls();    // read before asserting: gtest allocates
//     EXPECT_EQ(calls.total(), 0) << calls;       // prints "2 allocations (16392 bytes), 1 release"
//
// Every malloc-family call is seen, those made inside shared libraries (FFTW, the C and C++
// runtimes) included: malloc, calloc, realloc, reallocarray, posix_memalign, aligned_alloc,
// memalign, valloc, pvalloc and free, and so every operator new and delete, which allocate through
// them. Calls of other threads are not counted. free(nullptr) and deleting a null pointer touch no
// heap and are not counted either. Counters nest: each one counts from its own construction.
//
// In the plain build the functions are replaced inside every test executable (the library is
// linked into each of them) and hand on to the C library's allocator. Under AddressSanitizer or
// ThreadSanitizer, which own those functions themselves, the counts come from their allocator
// hooks; there a realloc that moves the block shows as one allocation and one release.

#include <cstddef>
#include <initializer_list>
#include <ostream>

// Heap calls made on one thread.
struct HeapCalls {
    // Calls that take memory (malloc, calloc, realloc, posix_memalign, aligned_alloc, memalign,
    // valloc, pvalloc, reallocarray; every operator new).
    long allocations = 0;
    // Calls that give memory back (free, every operator delete), of non-null pointers.
    long releases = 0;
    // Bytes asked for by the allocations.
    size_t bytes = 0;

    // Every heap call.
    long total() const { return allocations + releases; }
};

// "N allocations (B bytes), M releases", for assertion messages.
std::ostream& operator<<(std::ostream& out, const HeapCalls& calls);

// Counts the heap calls of the thread that made it, from construction on. Not thread-safe: use it
// on the thread that made it. Makes no heap call itself.
class HeapCallCounter {
public:
    // Starts counting on the calling thread.
    HeapCallCounter();
    HeapCallCounter(const HeapCallCounter&) = delete;
    HeapCallCounter& operator=(const HeapCallCounter&) = delete;

    // The calls made on this thread since construction (or since the last restart).
    HeapCalls calls() const;
    // Starts again from zero.
    void restart();

private:
    HeapCalls start_;
};

// Notes the order in which the calling thread gives given blocks back to the heap, so that a
// test can show which of two parts an owner destroys first:
//
//     HeapReleaseOrder order({first, second});   // addresses as new returned them
//     owner.reset();
//     EXPECT_LT(order.position(first), order.position(second));
//
// Watches up to kMaxBlocks blocks, on the thread that made it; one watch at a time. Makes no heap
// call itself.
class HeapReleaseOrder {
public:
    static constexpr int kMaxBlocks = 4;

    HeapReleaseOrder(std::initializer_list<const void*> blocks);
    ~HeapReleaseOrder();
    HeapReleaseOrder(const HeapReleaseOrder&) = delete;
    HeapReleaseOrder& operator=(const HeapReleaseOrder&) = delete;

    // The place (0 for the first) among the watched blocks at which this one was released; -1
    // while it is not, or when it is not watched.
    int position(const void* block) const;
};
