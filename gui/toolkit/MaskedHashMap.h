#pragma once

#include "gui/toolkit/Fnv1aHash.h"

#include <array>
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
//
// The entries lie in one array, each bucket a chain of indices into it; the heads of a table of
// eight buckets are kept inline, so a widget's subscription table costs one allocation, made by
// its first entry.
template <class Key, class Value>
class MaskedHashMap {
public:
    static constexpr std::size_t kFreshBuckets = 8;

    explicit MaskedHashMap(std::size_t buckets = kFreshBuckets) { reset(buckets); }

    // The value of the key, a value-initialised one inserted first when the key is missing.
    Value& operator[](const Key& key)
    {
        const int32_t found = indexOf(key);
        if (found >= 0)
            return entries_[static_cast<std::size_t>(found)].value;
        if (entries_.size() + 1 > bucketCount_)
            rehash(bucketCount_ * 2);
        if (entries_.capacity() == 0)
            entries_.reserve(bucketCount_);
        const std::size_t b = bucketOf(key);
        entries_.push_back(Entry {key, Value {}, heads()[b]});
        heads()[b] = static_cast<int32_t>(entries_.size() - 1);
        return entries_.back().value;
    }

    // The value of the key, or the fallback when the map does not hold it; inserts nothing.
    Value valueOr(const Key& key, Value fallback) const
    {
        const Value* v = find(key);
        return v != nullptr ? *v : fallback;
    }

    const Value* find(const Key& key) const
    {
        const int32_t i = indexOf(key);
        return i >= 0 ? &entries_[static_cast<std::size_t>(i)].value : nullptr;
    }

    std::size_t count(const Key& key) const { return indexOf(key) >= 0 ? 1 : 0; }

    // Removes the key; the buckets stay as they are.
    std::size_t erase(const Key& key)
    {
        const int32_t i = indexOf(key);
        if (i < 0)
            return 0;
        unlink(i);
        // The last entry takes the freed place; whatever pointed at it points there now.
        const int32_t last = static_cast<int32_t>(entries_.size() - 1);
        if (i != last) {
            int32_t* link = &heads()[bucketOf(entries_[static_cast<std::size_t>(last)].key)];
            while (*link != last)
                link = &entries_[static_cast<std::size_t>(*link)].next;
            *link = i;
            entries_[static_cast<std::size_t>(i)] = std::move(entries_[static_cast<std::size_t>(last)]);
        }
        entries_.pop_back();
        return 1;
    }

    // Empties the map and gives it a fresh table of the given number of buckets (rounded up to a
    // power of two, at least one).
    void reset(std::size_t buckets = kFreshBuckets)
    {
        entries_ = std::vector<Entry>();
        std::size_t n = 1;
        while (n < buckets)
            n <<= 1;
        setBuckets(n);
    }

    // Doubles the buckets until the given number of entries fits them; never shrinks the table.
    void reserve(std::size_t entries)
    {
        std::size_t n = bucketCount_;
        while (n < entries)
            n *= 2;
        if (n != bucketCount_)
            rehash(n);
        entries_.reserve(entries);
    }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    std::size_t bucketCount() const { return bucketCount_; }
    uint32_t bucketMask() const { return static_cast<uint32_t>(bucketCount_ - 1); }
    // The bucket a key falls in with the present bucket count.
    std::size_t bucketOf(const Key& key) const
    {
        return static_cast<uint32_t>(Fnv1aHash<Key> {}(key)) & bucketMask();
    }

private:
    struct Entry {
        Key key;
        Value value;
        int32_t next;
    };

    int32_t* heads() { return bucketCount_ <= kFreshBuckets ? inlineHeads_.data() : heapHeads_.data(); }
    const int32_t* heads() const { return bucketCount_ <= kFreshBuckets ? inlineHeads_.data() : heapHeads_.data(); }

    void setBuckets(std::size_t n)
    {
        bucketCount_ = n;
        inlineHeads_.fill(-1);
        if (n > kFreshBuckets)
            heapHeads_.assign(n, -1);
        else
            heapHeads_ = std::vector<int32_t>();
    }

    int32_t indexOf(const Key& key) const
    {
        for (int32_t i = heads()[bucketOf(key)]; i >= 0; i = entries_[static_cast<std::size_t>(i)].next) {
            if (entries_[static_cast<std::size_t>(i)].key == key)
                return i;
        }
        return -1;
    }

    void unlink(int32_t i)
    {
        int32_t* link = &heads()[bucketOf(entries_[static_cast<std::size_t>(i)].key)];
        while (*link != i)
            link = &entries_[static_cast<std::size_t>(*link)].next;
        *link = entries_[static_cast<std::size_t>(i)].next;
    }

    void rehash(std::size_t n)
    {
        setBuckets(n);
        for (std::size_t i = entries_.size(); i-- > 0;) {
            const std::size_t b = bucketOf(entries_[i].key);
            entries_[i].next = heads()[b];
            heads()[b] = static_cast<int32_t>(i);
        }
    }

    std::vector<Entry> entries_;
    std::size_t bucketCount_ = kFreshBuckets;
    std::array<int32_t, kFreshBuckets> inlineHeads_ {};
    std::vector<int32_t> heapHeads_;
};
