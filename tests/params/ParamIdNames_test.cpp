#include "params/ParamIdNames.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <set>
#include <string>

TEST(IdentifierTable, CountsAndUniqueness)
{
    int named = 0;
    std::set<std::string> seen;
    for (const IdNameEntry& e : kIdNameEntries) {
        if (e.id >= kIdCount)
            continue;
        ++named;
        EXPECT_TRUE(seen.insert(e.text).second) << e.text;
    }
    EXPECT_EQ(named, 11840);
    EXPECT_EQ(kIdCount, 14639);
}

TEST(IdentifierTable, EntriesAscendAndEachGivesItsOwnName)
{
    // One entry per named identifier, in ascending order, ending with the count entry; the
    // lookup hands back the entry's own text, the same pointer on every call.
    for (int i = 0; i < kIdNameEntryCount; ++i) {
        const IdNameEntry& e = kIdNameEntries[i];
        if (i > 0) {
            EXPECT_LT(kIdNameEntries[i - 1].id, e.id) << "entry " << i;
        }
        ASSERT_NE(e.text, nullptr) << "entry " << i;
        EXPECT_EQ(IdNameTable(e.id), e.text) << e.id;
    }
    EXPECT_EQ(kIdNameEntries[0].id, 0);
    EXPECT_EQ(kIdNameEntries[kIdNameEntryCount - 1].id, ID_IDCOUNT);
    EXPECT_STREQ(kIdNameEntries[kIdNameEntryCount - 1].text, "ID_IDCOUNT");
}

TEST(IdentifierTable, EveryNameMatchesItsFingerprint)
{
    // FNV-1a over "<number>\t<name>\n" of every named identifier in rising order, ID_IDCOUNT
    // included: one changed letter of any name changes it.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](const std::string& bytes) {
        for (unsigned char b : bytes) {
            hash ^= b;
            hash *= 0x100000001b3ull;
        }
    };
    for (const IdNameEntry& e : kIdNameEntries)
        add(std::to_string(e.id) + "\t" + e.text + "\n");
    EXPECT_EQ(hash, 0x66e7c00b4c6f1c5cull);
}

TEST(IdentifierTable, LookupByNumber)
{
    const struct { int id; const char* name; } cases[] = {
        {0, "PARAM_CpuQuality"}, {1, "PARAM_ScreenUpdate"}, {2, "PARAM_Process441"},
        {49, "PARAM_MultibandAtt5"}, {50, "PARAM_MultibandAtt6"},
        {500, "PARAM_INPUT_SampleRate"}, {565, "PARAM_Singleband2_peq"}, {566, "Unknown ID"},
        {819, "Unknown ID"}, {820, "PARAM_Singleband2_peq_END"}, {8832, "PARAM_END"},
        {9000, "PARAM_FM_Calibrate_VolTone_0"}, {9051, "NOSAVEPARAM_INPUT1_Device"},
        {9154, "NOSAVEPARAM_WebserverSkin"}, {9155, "Unknown ID"}, {9999, "Unknown ID"},
        {10000, "ID_BAND1"}, {10375, "ID_ENUMACTION_ABOUT"}, {11086, "ID_ZORVIK_ZOZI_ERRORS"},
        {14637, "ID_OPEN_SPARKLING_MORE_ALWAYS"}, {14638, "ID_SUBLEVEL_LOUDNESS_DAZURE2_MORE_ALWAYS"},
        {14639, "ID_IDCOUNT"}, {-1, "ID_NONE"}, {-2, "Unknown ID"}, {14640, "Unknown ID"},
        {29277, "Unknown ID"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(IdNameTable(c.id), c.name) << c.id;
}

TEST(IdentifierTable, FixedItemsKeepTheirNumbers)
{
    EXPECT_EQ(PARAM_INPUT_SampleRate, 500);
    EXPECT_EQ(ID_ZORVIK_ZOZI_ERRORS, 11086);
}
