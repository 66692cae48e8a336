#pragma once

#include "platform/AlignedAlloc.h"

#include <cstddef>
#include <cstring>
#include <memory>

// An owned, 64-byte aligned, zero-filled array of trivially copyable elements whose storage is
// only ever replaced when it must grow, so that a reader on another thread that still holds its
// address never reads freed memory while the array is reused at the same or a smaller length.
//
// Each buffer is, in order, its storage pointer, its capacity and two flags of its management:
// whether the last prepare had to replace the storage (it grew) and whether the last prepare
// could not grow it (the old storage, and capacity, stayed). prepare's result already tells its
// caller whether the room is there, so nothing in the program reads the flags yet; they stay
// with the buffer so that every ring buffer entry carries its management state with it.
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
        replaced_ = false;
        growFailed_ = false;
        if (count > capacity_) {
            void* storage = malloc_aligned(count * sizeof(T), kAlign64);
            if (storage == nullptr) {
                growFailed_ = true;
                return false;
            }
            data_.reset(static_cast<T*>(storage));
            capacity_ = count;
            replaced_ = true;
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
        replaced_ = false;
        growFailed_ = false;
    }

    T* data() const { return data_.get(); }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return data_ == nullptr; }
    // The last prepare replaced the storage with a larger one.
    bool replaced() const { return replaced_; }
    // The last prepare could not grow the storage.
    bool growFailed() const { return growFailed_; }

private:
    struct FreeAligned {
        void operator()(T* p) const { free_aligned(p); }
    };
    std::unique_ptr<T, FreeAligned> data_;
    std::size_t capacity_ = 0;
    bool replaced_ = false;
    bool growFailed_ = false;
};
