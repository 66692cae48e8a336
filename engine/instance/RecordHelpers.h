#pragma once

#include "platform/AlignedAlloc.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>
#include <utility>

// Small helpers of the instance's construction code, which sets long records field by field.

// Every element of array := value.
template <class T, std::size_t N>
void fillAll(T (&array)[N], T value)
{
    std::fill(std::begin(array), std::end(array), value);
}

// Every element of to := the matching element of from.
template <class T, std::size_t N>
void copyAll(T (&to)[N], const T (&from)[N])
{
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

// A T on its own 64-byte aligned storage; throws std::bad_alloc after the allocation message
// when the storage cannot be had, so that a construction never goes on with a null member.
template <class T, class... Args>
T* newAlignedOrThrow(Args&&... args)
{
    T* object = new_aligned<T>(std::forward<Args>(args)...);
    if (object == nullptr)
        throw std::bad_alloc();
    return object;
}
