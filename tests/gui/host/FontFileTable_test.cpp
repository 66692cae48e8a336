#include "gui/host/FontFile.h"
#include "gui/host/FontFileTable.h"

#include <gtest/gtest.h>

#include <set>

TEST(FontFileTable, EveryCallAnswersTheSameSevenFilesInNumberOrder)
{
    const FontFileTable& first = FontFile::table();
    const FontFileTable& again = FontFile::table();
    EXPECT_EQ(&first, &again);
    ASSERT_EQ(first.entries.size(), static_cast<size_t>(FontFile::kCount));
    std::set<const FontFile*> distinct;
    for (uint32_t n = 0; n < FontFile::kCount; ++n) {
        const FontFile* entry = first.entries[n].get();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry, again.entries[n].get());
        EXPECT_EQ(entry->index(), n);
        EXPECT_EQ(entry->path(), "fonts/" + FontFile::fileName(n));
        distinct.insert(entry);
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(FontFile::kCount));
    EXPECT_TRUE(first.extraEntries.empty());
}
