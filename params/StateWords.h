#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The item state array: 16-bit words and a running index. Every item appends its record at
// the index and leaves the index just behind its last word, so a stream is the concatenation
// of the items' records. The array grows as needed; writers never run past its end.
class StateWords {
public:
    // The words written so far (and any the caller placed before the index).
    std::vector<uint16_t> words;
    // Position of the next word to write.
    int32_t index = 0;

    // Appends one word: the low 16 bits of v.
    void put(int64_t v)
    {
        if (index < 0)
            index = 0;
        if (static_cast<std::size_t>(index) >= words.size())
            words.resize(static_cast<std::size_t>(index) + 1);
        words[static_cast<std::size_t>(index)] = static_cast<uint16_t>(v & 0xFFFF);
        ++index;
    }
    // Appends a flag word: 1 or 0.
    void putFlag(bool v) { put(v ? 1 : 0); }
    // Appends a 32-bit value as two words, the low half first.
    void putInt32(int32_t v)
    {
        const uint32_t u = static_cast<uint32_t>(v);
        put(u & 0xFFFF);
        put(u >> 16);
    }
    // Appends a 64-bit value as two 32-bit values, the low half first.
    void putInt64(int64_t v)
    {
        const uint64_t u = static_cast<uint64_t>(v);
        putInt32(static_cast<int32_t>(static_cast<uint32_t>(u & 0xFFFFFFFFu)));
        putInt32(static_cast<int32_t>(static_cast<uint32_t>(u >> 32)));
    }
    // Appends a level 0..1 as a fraction of 16384: 0xFFFF below 0, else the value held at most
    // 1 and rounded to the nearest step.
    void putLevel(float v)
    {
        if (!(v >= 0.0f)) {
            put(v < 0.0f ? -1 : 0);
            return;
        }
        if (v > 1.0f)
            v = 1.0f;
        put(static_cast<int32_t>(v * 16384.0f + 0.5f));
    }
    // Appends a text: a length word (the bytes before the terminating zero, cut to limit),
    // then the bytes two to a word, the earlier in the high half; for an odd length the low
    // half of the last word is 0. A null text counts as empty.
    void putText(const char* text, std::size_t limit)
    {
        const std::size_t length = text != nullptr ? strnlen(text, limit) : 0;
        put(static_cast<int64_t>(length));
        for (std::size_t k = 0; k < length; k += 2) {
            const unsigned hi = static_cast<unsigned char>(text[k]);
            const unsigned lo = k + 1 < length ? static_cast<unsigned char>(text[k + 1]) : 0u;
            put(static_cast<int64_t>((hi << 8) | lo));
        }
    }
    // The words between from and the index, for inspection.
    std::vector<uint16_t> since(int32_t from) const
    {
        if (from < 0)
            from = 0;
        if (from >= index)
            return {};
        return std::vector<uint16_t>(words.begin() + from, words.begin() + index);
    }
};
