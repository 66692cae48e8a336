#pragma once

#include "params/ParamIds.h"

#include <cstdint>

// Number of identifier slots: every table indexed by identifier has this many entries.
constexpr int kIdCount = ID_IDCOUNT;

// One entry of the name table: a named identifier and its symbolic name.
struct IdNameEntry {
    int32_t id;
    const char* text;
};

// Entries of the name table: the 11,840 named identifiers of 0..14638 and ID_IDCOUNT itself.
// The identifier list names these 11,840, not the 11,949 that the nine unnamed ranges alone
// would leave: 109 further numbers stand between its named runs without a name (499, 7935 to
// 7944 and others), and, like the unnamed ranges, give "Unknown ID". The list defines the
// identifiers; a count worked out from the nine ranges does not add names to it.
constexpr int kIdNameEntryCount = 11841;

// The generated name table, one entry per named identifier in ascending identifier order.
extern const IdNameEntry kIdNameEntries[kIdNameEntryCount];

// The symbolic name of an identifier for diagnostics: "ID_NONE" for -1, "Unknown ID" for a
// number without a name. Never null; safe from any thread.
const char* IdNameTable(int id);
