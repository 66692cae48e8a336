#pragma once

#include <array>
#include <memory>
#include <vector>

class FontFile;

// The process-wide table of the GUI's font files (FontFile::table): entry n is the file of font
// number n. Built once, on the first call, and destroyed when the process exits.
struct FontFileTable {
    FontFileTable() = default;
    FontFileTable(const FontFileTable&) = delete;
    FontFileTable& operator=(const FontFileTable&) = delete;
    // Deletes the seven entries first, leaving them null, then the extra ones.
    ~FontFileTable();

    std::array<std::unique_ptr<FontFile>, 7> entries;
    // Further files beside the seven; empty when the table is built, destroyed with it.
    std::vector<std::unique_ptr<FontFile>> extraEntries;
};
