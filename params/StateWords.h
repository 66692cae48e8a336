#pragma once

#include <cstddef>
#include <cstdint>

// The item state array: 16-bit words and a running index. Every export writes at the index
// and advances it by the number of words written; words past the array's capacity are
// counted but dropped, and the overflow is reported.
class StateWords {
public:
    // Texts are cut to this many characters.
    static constexpr std::size_t kMaxTextLength = 8192;

    // Writes into words (capacity entries) from index on.
    StateWords(std::uint16_t* words, std::size_t capacity, std::int32_t index = 0)
        : words_(words), capacity_(words != nullptr ? capacity : 0), index_(index)
    {
    }

    // Appends the low 16 bits of v (counted but not stored past the capacity).
    void putWord(std::uint32_t v);
    // Appends a byte or bool value as one word.
    void putByte(std::uint8_t v) { putWord(v); }
    // Appends a 32-bit value as two words, the low half first.
    void putInt32(std::int32_t v);
    // Appends a text: a length word and the characters two to a word, the earlier in the high
    // byte; cut to kMaxTextLength, or to n characters (at most 65,535, what the length word
    // holds).
    void putText(const char* text);
    void putText(const char* text, std::size_t n);

    // Position of the next word.
    std::int32_t index() const { return index_; }
    // The words.
    const std::uint16_t* words() const { return words_; }
    // True when a write went past the capacity.
    bool overflowed() const { return overflowed_; }

private:
    std::uint16_t* words_;
    std::size_t capacity_;
    std::int32_t index_;
    bool overflowed_ = false;
};
