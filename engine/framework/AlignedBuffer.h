#pragma once

#include <cstddef>
#include <memory>

// Owner of one 64-byte aligned block of storage from malloc_aligned.
struct AlignedFree {
    void operator()(void* p) const;
};
using AlignedFloats = std::unique_ptr<float[], AlignedFree>;
using AlignedBytes = std::unique_ptr<unsigned char[], AlignedFree>;

// count floats (or bytes) on a 64-byte boundary, cleared when asked. A failed allocation has
// written "Memory allocation of size %d failed.\n" and throws std::bad_alloc: a processing object
// that lacks a buffer is never built, so nothing later writes through a missing one.
AlignedFloats allocateFloats(std::size_t count, bool clear);
AlignedBytes allocateBytes(std::size_t count, bool clear);
// The same for storage its owner can go without: null after the message instead of throwing.
AlignedBytes allocateBytesOrNull(std::size_t count, bool clear);
AlignedFloats allocateFloatsOrNull(std::size_t count, bool clear);
