#pragma once

#include "tables/SectionNames.h"

#include <cstdint>

// Data of the preset content inference for files without "Contains" lines.

// A group whose content is known when a key is present: in the file section of the named
// settings group (a record of the settings groups' table), or in the group's own section when
// section is null.
struct ContentKeyTest {
    int32_t group;
    const char* key;
    const NamePair* section;
};

// A group that is tested as another group.
struct ContentGroupFold {
    int32_t group;
    int32_t foldedTo;
};

constexpr int kContentKeyTestCount = 20;
constexpr int kContentSectionTestCount = 55;
constexpr int kContentGroupFoldCount = 11;

// Groups known by a key, groups known by their own section, and the folds applied first.
extern const ContentKeyTest kContentKeyTests[kContentKeyTestCount];
extern const int32_t kContentSectionTestGroups[kContentSectionTestCount];
extern const ContentGroupFold kContentGroupFolds[kContentGroupFoldCount];
