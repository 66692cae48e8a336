#include "tables/SectionNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::uint64_t checksumOfSections()
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](std::string_view bytes) {
        for (unsigned char b : bytes) {
            hash ^= b;
            hash *= 0x100000001b3ull;
        }
    };
    for (const NamePair& names : settingsSectionNames) {
        add(names.firstName());
        add("\x1f");
        add(names.secondName());
        add("\x1e");
    }
    return hash;
}

} // namespace

TEST(SettingsSectionNames, TableHoldsEveryGroupInOrder)
{
    ASSERT_EQ(std::size(settingsSectionNames), 87u);
    EXPECT_STREQ(settingsSectionNames[0].first, "User rights");
    EXPECT_STREQ(settingsSectionNames[86].first, "Recent presets");
    int withSecond = 0;
    for (const NamePair& names : settingsSectionNames) {
        EXPECT_FALSE(names.firstName().empty());
        EXPECT_EQ(names.count, names.secondName().empty() ? 1 : 2) << names.first;
        withSecond += names.count == 2;
    }
    EXPECT_EQ(withSecond, 17);
    // FNV-1a over all first and second names: catches any changed record.
    EXPECT_EQ(checksumOfSections(), 0x79030848111d5032ull);
}

TEST(SettingsSectionNames, RecordsByPositionAndTheirFileSection)
{
    const struct { int index; const char* first; const char* section; } cases[] = {
        {5, "Soundcard - Input", "Soundcard - Input"},
        {12, "ASIO", "ASIO"},
        {17, "I/O self test", "I/O self test"},
        {19, "Streaming/DAB/HD", "Lossy compression output optimization"},
        {20, "PelroKVQ Configuration", "Quello Tone Configuration"},
        {22, "Global processing settings", "Common"},
        {24, "Polling", "Quello Tone Dynamic Settings"},
        {25, "Direct soundcard access", "FM Transmitter"},
        {26, "Direct soundcard access", "Direct soundcard access"},
        {28, "FM Transmitter", "FM Transmitter"},
        {29, "FM Transmitter", "Common"},
        {33, "FM Transmitter", "BS412"},
        {32, "BS412", "BS412"},
        {34, "BS412", "Singleband Compressor"},
        {39, "AGC", "Pre Compressor"},
        {53, "Multiband Compressor 1", "Multiband Compressor 3"},
        {67, "Clipper", "Common"},
        {68, "Clipper", "Lossy compression output optimization"},
        {84, "Rurez", "Rurez"},
        {85, "Preset info", "Preset info"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(settingsSectionNames[c.index].first, c.first) << c.index;
        EXPECT_STREQ(settingsSectionNames[c.index].effectiveName(), c.section) << c.index;
    }
}

// The records the file functions name: each is the table's record of that group (the one of its
// two or three that carries the second name given), and files hold the group under its section.
TEST(SettingsSectionNames, FileFunctionsRecordsAndTheirFileSections)
{
    const struct { SettingsSection which; const char* first; const char* second; const char* section; } cases[] = {
        {SettingsSection::SoundcardInput, "Soundcard - Input", "", "Soundcard - Input"},
        {SettingsSection::SoundcardInput2, "Soundcard - Input 2", "", "Soundcard - Input 2"},
        {SettingsSection::SoundcardNormalOutput, "Soundcard - Normal output", "", "Soundcard - Normal output"},
        {SettingsSection::Asio, "ASIO", "", "ASIO"},
        {SettingsSection::Configuration, "PelroKVQ Configuration", "Quello Tone Configuration", "Quello Tone Configuration"},
        {SettingsSection::GlobalProcessing, "Global processing settings", "Common", "Common"},
        {SettingsSection::DirectSoundcardAccess, "Direct soundcard access", "", "Direct soundcard access"},
        {SettingsSection::Bs412, "BS412", "", "BS412"},
        {SettingsSection::ClipperCommon, "Clipper", "Common", "Common"},
        {SettingsSection::Microphone, "Microphone", "", "Microphone"},
        {SettingsSection::PresetInfo, "Preset info", "", "Preset info"},
        {SettingsSection::RecentPresets, "Recent presets", "", "Recent presets"},
    };
    for (const auto& c : cases) {
        const NamePair& record = settingsSection(c.which);
        EXPECT_EQ(&record, findSettingsSection(c.first, c.second)) << c.first << " / " << c.second;
        EXPECT_STREQ(sectionFileName(c.which), c.section) << c.first;
        EXPECT_EQ(sectionFileName(c.which), record.effectiveName()) << "the record's own text, not a copy";
    }
}

TEST(SettingsSectionNames, FindByBothNamesTellsEqualGroupNamesApart)
{
    const struct { const char* first; const char* second; const char* section; } cases[] = {
        {"Direct soundcard access", "FM Transmitter", "FM Transmitter"},
        {"Direct soundcard access", "", "Direct soundcard access"},
        {"Global processing settings", "Common", "Common"},
        {"Clipper", "Common", "Common"},
        {"Clipper", "Lossy compression output optimization", "Lossy compression output optimization"},
        {"AGC", "Pre Compressor", "Pre Compressor"},
        {"Recent presets", "", "Recent presets"},
        {"AGC", "", nullptr},
        {"Clipper", "", nullptr},
        {"No such group", "", nullptr},
        {"agc", "Pre Compressor", nullptr},
    };
    for (const auto& c : cases) {
        const NamePair* found = findSettingsSection(c.first, c.second);
        if (c.section == nullptr) {
            EXPECT_EQ(found, nullptr) << c.first << " / " << c.second;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.first << " / " << c.second;
        EXPECT_STREQ(found->effectiveName(), c.section);
        EXPECT_GE(found, settingsSectionNames);
        EXPECT_LT(found, settingsSectionNames + kSettingsSectionNameCount);
    }
}

TEST(NamePair, FillingCountsTheGivenNames)
{
    const struct { const char* first; const char* second; int count; const char* effective; } cases[] = {
        {nullptr, nullptr, 0, ""},
        {"AGC", nullptr, 1, "AGC"},
        {"AGC", "Pre Compressor", 2, "Pre Compressor"},
        {nullptr, "Common", 2, "Common"},        // only a second name
        {"Stereo", "", 2, "Stereo"},             // an empty second name is given but not used
        {"", nullptr, 1, ""},
    };
    for (const auto& c : cases) {
        const NamePair names(c.first, c.second);
        EXPECT_EQ(names.count, c.count);
        EXPECT_STREQ(names.effectiveName(), c.effective);
        EXPECT_EQ(names.firstName(), c.first != nullptr ? c.first : "");
    }
    static_assert(NamePair("AGC", "Pre Compressor").effectiveName()[0] == 'P');
    static_assert(NamePair().count == 0);
}

TEST(NamePair, LongNamesAreCutTo100CharactersAndRefillClearsOldNames)
{
    const std::string longName = std::string(100, 'a') + "bcd";
    NamePair names(longName.c_str(), longName.c_str());
    EXPECT_EQ(names.firstName(), std::string(100, 'a'));
    EXPECT_EQ(std::string_view(names.effectiveName()), std::string(100, 'a'));

    names.fill("Stereo");
    EXPECT_EQ(names.count, 1);
    EXPECT_EQ(names.firstName(), "Stereo");
    EXPECT_EQ(names.secondName(), "");
    EXPECT_STREQ(names.effectiveName(), "Stereo");
    for (std::size_t i = 6; i < sizeof names.first; ++i)
        EXPECT_EQ(names.first[i], '\0') << i;
}
