#pragma once

#include "platform/AlignedAlloc.h"

#include <cstddef>
#include <cstring>
#include <memory>

// An owned, 64-byte aligned, zero-filled array of trivially copyable elements whose storage is
// only ever replaced when it must grow, so that a reader on another thread that still holds its
// address never reads freed memory while the array is reused at the same or a smaller length.
template <class T>
class AlignedBuffer {
public:
    AlignedBuffer() = default;
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;

    // Makes room for count elements, all 0. Keeps the storage when it is large enough. False
    // (after "Memory allocation of size %d failed.\n" on standard error) when it could not grow;
    // the old storage is kept then. Never on a real-time thread.
    bool prepare(std::size_t count)
    {
        if (count > capacity_) {
            void* storage = malloc_aligned(count * sizeof(T), kAlign64);
            if (storage == nullptr)
                return false;
            data_.reset(static_cast<T*>(storage));
            capacity_ = count;
        }
        if (data_ != nullptr)
            std::memset(static_cast<void*>(data_.get()), 0, capacity_ * sizeof(T));
        return true;
    }
    // Releases the storage.
    void release()
    {
        data_.reset();
        capacity_ = 0;
    }

    T* data() const { return data_.get(); }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return data_ == nullptr; }

private:
    struct FreeAligned {
        void operator()(T* p) const { free_aligned(p); }
    };
    std::unique_ptr<T, FreeAligned> data_;
    std::size_t capacity_ = 0;
};
