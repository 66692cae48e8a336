#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts that the program carries inside itself (built-in presets, built-in languages), found by
// name: a count, the names, per text its start offset and its size in bytes, and the base of the
// one buffer all offsets count from.
class BuiltInTextTable {
public:
    // Appends a text to the buffer under a name.
    void add(std::string name, std::string_view text);

    // The text of the first name that equals name exactly (case-sensitive); found tells whether
    // there was one. A missing name gives the empty text.
    std::string_view find(std::string_view name, bool& found) const;

    // Number of texts.
    int count() const { return count_; }

    // The names, the start offsets and the sizes in bytes, in table order (count() of each).
    const std::vector<std::string>& names() const { return names_; }
    const std::vector<std::uint32_t>& offsets() const { return offsets_; }
    const std::vector<std::uint32_t>& sizes() const { return sizes_; }

    // The base of the buffer the offsets count from.
    const char* base() const { return data_.data(); }

private:
    int count_ = 0;
    std::vector<std::string> names_;
    std::vector<std::uint32_t> offsets_;
    std::vector<std::uint32_t> sizes_;
    std::string data_;
};
