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
constexpr int kIdNameEntryCount = 11841;

// The generated name table, one entry per named identifier in ascending identifier order.
extern const IdNameEntry kIdNameEntries[kIdNameEntryCount];

// The symbolic name of an identifier for diagnostics: "ID_NONE" for -1, "Unknown ID" for a
// number without a name. Never null; safe from any thread.
const char* IdNameTable(int id);
