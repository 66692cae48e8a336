#pragma once

// Makes the heap of the calling thread run out, so that a test can show what code does when an
// allocation fails:
//
//     #include "tests/support/HeapExhaustion.h"
//
//     if (!HeapExhaustion::available())
//         GTEST_SKIP() << "the allocator is the sanitizer's here";
//     {
//         HeapExhaustion exhausted;       // from here on, on this thread only
//         result = pool.claim(slot, 64);  // malloc returns null, operator new throws
//     }                                   // the heap is back
//
// While one lives, every malloc-family call of its thread fails (malloc, calloc, realloc,
// reallocarray, posix_memalign, aligned_alloc, memalign, valloc and pvalloc return null or
// ENOMEM, so operator new throws std::bad_alloc); releases still work. Calls of other threads
// go on as usual. Only the plain build's replacement allocator (HeapCallCounter.cpp) can do this:
// under AddressSanitizer or ThreadSanitizer the allocator is theirs, and available() is false.
class HeapExhaustion {
public:
    HeapExhaustion();
    ~HeapExhaustion();
    HeapExhaustion(const HeapExhaustion&) = delete;
    HeapExhaustion& operator=(const HeapExhaustion&) = delete;

    // Whether allocations can be made to fail in this build.
    static bool available();
    // Whether the calling thread's allocations fail now (read by the replacement allocator; it
    // makes no heap call).
    static bool active() noexcept;
};
