#pragma once

#include "params/ParamIds.h"

// Number of identifier slots: every table indexed by identifier has this many entries.
constexpr int kIdCount = ID_IDCOUNT;

// Size of the name table: the slots 0..14638 and ID_IDCOUNT itself.
constexpr int kParamIdNameTableSize = ID_IDCOUNT + 1;

// The generated name table; null where an identifier has no name.
extern const char* const kParamIdNameTable[kParamIdNameTableSize];

// The symbolic name of an identifier for diagnostics: "ID_NONE" for -1, "Unknown ID" for a
// number without a name. Never null; safe from any thread.
const char* IdNameTable(int id);
