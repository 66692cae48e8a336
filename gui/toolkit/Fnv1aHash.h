#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// 32-bit FNV-1a over the bytes of a trivially copyable key (offset basis 0x811C9DC5, prime
// 16777619). MaskedHashMap hashes its keys with it, so that a key lands in the same bucket
// whatever library the program is built with. A pointer key is hashed over all its bytes: eight on a 64-bit build.
template <class Key>
struct Fnv1aHash {
    static_assert(std::is_trivially_copyable_v<Key>);
    std::size_t operator()(const Key& key) const noexcept
    {
        unsigned char bytes[sizeof(Key)];
        std::memcpy(bytes, &key, sizeof(Key));
        uint32_t h = 0x811C9DC5u;
        for (unsigned char b : bytes) {
            h ^= b;
            h *= 16777619u;
        }
        return h;
    }
};
