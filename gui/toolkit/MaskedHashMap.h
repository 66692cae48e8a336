#pragma once

#include "gui/toolkit/Fnv1aHash.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A hash map whose bucket count is a power of two: a key's bucket is its 32-bit FNV-1a hash
// masked by the bucket count less one. It starts with the bucket count it is made with (8 unless
// told otherwise) and doubles its buckets as soon as it holds more entries than buckets (a
// maximum load factor of 1.0). The widgets' subscription tables and the input routers' row maps
// are kept in it. It hands out no iteration: no caller walks these maps, so no result depends on
// the order of their entries. Widget thread only.
template <class Key, class Value>
class MaskedHashMap {
public:
    static constexpr std::size_t kFreshBuckets = 8;

    explicit MaskedHashMap(std::size_t buckets = kFreshBuckets) { reset(buckets); }

    // The value of the key, a value-initialised one inserted first when the key is missing.
    Value& operator[](const Key& key)
    {
        std::vector<Entry>& bucket = buckets_[bucketOf(key)];
        for (Entry& e : bucket) {
            if (e.first == key)
                return e.second;
        }
        if (size_ + 1 > buckets_.size()) {
            grow();
            return (*this)[key];
        }
        ++size_;
        bucket.emplace_back(key, Value {});
        return bucket.back().second;
    }

    // The value of the key, or the fallback when the map does not hold it; inserts nothing.
    Value valueOr(const Key& key, Value fallback) const
    {
        const Value* v = find(key);
        return v != nullptr ? *v : fallback;
    }

    const Value* find(const Key& key) const
    {
        for (const Entry& e : buckets_[bucketOf(key)]) {
            if (e.first == key)
                return &e.second;
        }
        return nullptr;
    }

    std::size_t count(const Key& key) const { return find(key) != nullptr ? 1 : 0; }

    // Removes the key; the buckets stay as they are.
    std::size_t erase(const Key& key)
    {
        std::vector<Entry>& bucket = buckets_[bucketOf(key)];
        for (std::size_t i = 0; i < bucket.size(); ++i) {
            if (bucket[i].first == key) {
                bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(i));
                --size_;
                return 1;
            }
        }
        return 0;
    }

    // Empties the map and gives it a fresh table of the given number of buckets (rounded up to a
    // power of two, at least one).
    void reset(std::size_t buckets = kFreshBuckets)
    {
        std::size_t n = 1;
        while (n < buckets)
            n <<= 1;
        buckets_.assign(n, {});
        size_ = 0;
    }

    // Doubles the buckets until the given number of entries fits them; never shrinks the table.
    void reserve(std::size_t entries)
    {
        while (buckets_.size() < entries)
            grow();
    }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::size_t bucketCount() const { return buckets_.size(); }
    uint32_t bucketMask() const { return static_cast<uint32_t>(buckets_.size() - 1); }
    // The bucket a key falls in with the present bucket count.
    std::size_t bucketOf(const Key& key) const
    {
        return static_cast<uint32_t>(Fnv1aHash<Key> {}(key)) & bucketMask();
    }

private:
    using Entry = std::pair<Key, Value>;

    void grow()
    {
        std::vector<std::vector<Entry>> old = std::move(buckets_);
        buckets_.assign(old.size() * 2, {});
        for (std::vector<Entry>& bucket : old) {
            for (Entry& e : bucket)
                buckets_[bucketOf(e.first)].push_back(std::move(e));
        }
    }

    std::vector<std::vector<Entry>> buckets_;
    std::size_t size_ = 0;
};
