#pragma once

#include <cstddef>
#include <new>
#include <utility>

// Alignments of processing storage: 64 bytes for objects and buffers that vector kernels read,
// 128 bytes for the frameworks' block buffers.
constexpr std::size_t kAlign64 = 64;
constexpr std::size_t kAlign128 = 128;

// Allocates size bytes on an alignment boundary (a power of two, at least pointer size). On
// failure writes "Memory allocation of size %d failed.\n" with the size to standard error and
// returns null. Release only with free_aligned.
void* malloc_aligned(std::size_t size, std::size_t alignment = kAlign64);
// As malloc_aligned, but a request that cannot be met writes nothing: for the callers that go on
// without the storage and have no word to say about it. Counted and failed for the tests alike.
void* malloc_aligned_quiet(std::size_t size, std::size_t alignment = kAlign64);

// A zero-filled block of count 4-byte words on a 64-byte boundary, from malloc_aligned (release
// it with free_aligned or free_and_clear); null, after the allocation message, when it cannot be
// had, also when count words do not fit in a size.
void* calloc_words(std::size_t count);

// Releases storage from malloc_aligned; null does nothing.
void free_aligned(void* p);

// Releases the block from malloc_aligned that *slot holds (a null slot is allowed and stays
// null, nothing else happens), then stores null in the slot, so the slot never keeps the address
// of a block that is gone.
void free_and_clear(void** slot);

// For tests of the failure paths: the calling thread's malloc_aligned calls are counted from
// here on, and the call that follows `succeeding` more successful ones fails as if the system
// had no memory left (the message is written as for a real failure); a negative value fails
// nothing. Other threads are not affected.
void fail_aligned_allocation_after(long succeeding);
// The calling thread's malloc_aligned calls since its last fail_aligned_allocation_after.
long aligned_allocations_counted();
// For the same tests: `seen` is told of each of the calling thread's malloc_aligned calls, in the
// order they are counted, with its size and the block it gave (null when it failed), until it is
// set to null. A test learns so which call gives the storage of an object it is after.
void observe_aligned_allocations(void (*seen)(std::size_t size, void* block, void* context), void* context);
// For the tests of a teardown's order: `seen` is told of each block the calling thread releases
// with free_aligned (a null one is not told), in the order they go, until it is set to null.
void observe_aligned_releases(void (*seen)(void* block, void* context), void* context);

// Constructs a T in 64-byte aligned storage; null (after the message) when the storage could not
// be had. An exception of the constructor releases the storage and passes on.
template <class T, class... Args>
T* new_aligned(Args&&... args)
{
    static_assert(alignof(T) <= kAlign64, "new_aligned gives 64-byte alignment");
    void* storage = malloc_aligned(sizeof(T), kAlign64);
    if (storage == nullptr)
        return nullptr;
    try {
        return new (storage) T(std::forward<Args>(args)...);
    } catch (...) {
        free_aligned(storage);
        throw;
    }
}

// A base for the large objects of an instance that are built with new (or make_unique) on 64-byte
// aligned storage from malloc_aligned: a request that cannot be met writes the allocation message
// with the object's size, then throws std::bad_alloc, so that the object is not built. A class
// aligned beyond 64 bytes gets its own alignment. With new (std::nothrow) the request that cannot
// be met writes the same message and gives null instead, and nothing is built; an exception of
// the object's constructor still releases the storage and passes on.
struct AlignedStorage64 {
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, std::align_val_t alignment) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept;
};

// Destroys a T made by new_aligned and releases its storage; null does nothing.
template <class T>
void delete_aligned(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    free_aligned(object);
}
