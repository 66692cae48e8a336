#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts that the program carries inside itself (built-in presets), found by name: one data block
// and per text its name, its start offset in the block and its size in bytes.
class BuiltInTextTable {
public:
    // One text of the table.
    struct Entry {
        std::string name;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };

    // Appends a text to the data block under a name.
    void add(std::string name, std::string_view text);

    // The text of the first entry whose name equals name exactly (case-sensitive); found tells
    // whether there was one. A missing name gives the empty text.
    std::string_view find(std::string_view name, bool& found) const;

    // The entries in table order.
    const std::vector<Entry>& entries() const { return entries_; }

    // Number of texts.
    int count() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<Entry> entries_;
    std::string data_;
};
