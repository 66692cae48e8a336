#pragma once

#include <array>
#include <cstddef>

// The screen descriptions built into the program (generated from gui/toolkit/screens/ at build
// time): the bytes of each file and their number.
extern const char kRurezScreenDescription[];
extern const std::size_t kRurezScreenDescriptionSize;

// One row of the table of built-in layouts: the layout's name and where its text lies in the
// block of texts (embeddedLayoutBlock).
struct EmbeddedLayout {
    const char* name;
    std::size_t offset;
    std::size_t length;
};

// The six built-in layouts of the product family, in their fixed order: "OBK_Front.json",
// "ZoredUzuzori.json", "Qe.json", "Rurez.json", "Darnu.json", "Virivuzed.json". No edition
// chooses "Darnu.json"; it is there as a name only. Built on first use, read-only after.
const std::array<EmbeddedLayout, 6>& embeddedLayouts();
// The one read-only block the rows address: the texts follow one another without separators or
// terminators.
const char* embeddedLayoutBlock();
