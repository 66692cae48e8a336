#include "tables/OptionLists.h"

#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Row {
    int value;
    const char* label;
    const char* text;
};

struct ListCase {
    const char* name;
    int count;
    Row first;
    Row last;
    // FNV-1a over every row's decimal value, label and text: catches any changed row.
    std::uint64_t checksum;
};

std::uint64_t checksumOf(OptionList list)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](std::string_view bytes) {
        for (unsigned char b : bytes) {
            hash ^= b;
            hash *= 0x100000001b3ull;
        }
    };
    for (const OptionEntry& entry : list) {
        add(std::to_string(entry.value));
        add("\x1f");
        add(entry.label);
        add("\x1f");
        add(entry.text);
        add("\x1e");
    }
    return hash;
}

OptionList listNamed(std::string_view name)
{
    const NamedOptionList* named = findOptionList(name);
    return named != nullptr ? named->list() : OptionList();
}

void expectRow(const OptionEntry& entry, const Row& row, const char* where)
{
    EXPECT_EQ(entry.value, row.value) << where;
    EXPECT_EQ(entry.label, row.label) << where;
    EXPECT_EQ(entry.text, row.text) << where;
}

// Every global list in build order: size, first and last row, and a checksum of all rows.
const ListCase kListCases[] = {
    {"hideViewEditOptions", 3, {0, "No", "Hide"}, {3, "Edit", "Modify"}, 0xe907a147a9eba620ull},
    {"hideViewEditOptions2", 3, {0, "No", "Hide"}, {3, "Edit", "Modify"}, 0xe907a147a9eba620ull},
    {"rurezAfMethodOptions", 3, {0, "Off", "Off"}, {2, "B", "B"}, 0x82e449c98dbbe870ull},
    {"cpuThreadCountOptions", 7, {1, "1", "1"}, {7, "7", "7"}, 0xeb29810f371563d3ull},
    {"oneToThreeOptions", 3, {1, "1", "1"}, {3, "3", "3"}, 0xddfca0c4bfb64a3bull},
    {"testToneOptions", 12, {0, "Sine", "Sine"}, {10, "Sawtooth flat bottom", "Sawtooth flat bottom (AM)"}, 0x8ac6acf5fd031835ull},
    {"afMethodABOptions", 2, {0, "A", "A"}, {2, "B multiple", "B"}, 0x79313c5daedaf053ull},
    {"oneToThirtyOneOptions", 31, {1, "1", "1"}, {31, "31", "31"}, 0x387c89102fa2c6edull},
    {"zeroToTwentyThreeOptions", 24, {0, "0", "0"}, {23, "23", "23"}, 0x4f69f302228fbd0dull},
    {"zeroToFiftyNineOptions", 60, {0, "0", "0"}, {59, "59", "59"}, 0x5c469766d84fe851ull},
    {"frequencyOptions9kHz", 351, {-1, "0", "--.-"}, {349, "1602", "1602"}, 0xc598d419efbb7eddull},
    {"frequencyOptions10kHz", 351, {-1, "0", "--.-"}, {349, "1720", "1720"}, 0xc6eaa0d6d15195b9ull},
    {"rdsProgrammeTypeOptions", 32, {0, "0", "None"}, {31, "31", "Alarm - Alarm ! (Alarm !)"}, 0xa23c31db1c664041ull},
    {"rbdsProgrammeTypeOptions", 32, {0, "0", "None"}, {31, "31", "Emergency"}, 0xe08c7c4466a1cecaull},
    {"offOrNumberOptions", 256, {-1, "OFF", "-"}, {255, "255", "255"}, 0x782038526e58292bull},
    {"selfTestTypeOptions", 2, {0, "Standard", "Standard"}, {1, "Glitch", "Glitch"}, 0x58be929781a00db8ull},
    {"processPriorityOptions", 3, {0, "0", "Normal"}, {2, "2", "Realtime"}, 0x54f05890ff91631bull},
    {"latencyBlockSizeOptions", 6, {7, "128", "128 samples"}, {12, "4096", "4096 samples"}, 0x8095992918d071dbull},
    {"shortBlockSizeOptions", 2, {7, "128", "128 samples"}, {8, "256", "256 samples"}, 0xf371d6edce5287a2ull},
    {"lowToHighOptions", 4, {0, "0", "Low"}, {1, "1", "High"}, 0x4a8fd625704371ceull},
    {"shortLongTermOptions", 4, {1, "1", "Short term"}, {4, "4", "Both"}, 0xcf50f11499ab552bull},
    {"cpuLimitOptions", 5, {4, "1", "Very low (Pi 3)"}, {0, "Limitless", "Limitless, follow preset"}, 0xfd2e1a2f64c4cfebull},
    {"oversamplingOptions", 3, {0, "Never", "Never oversample (Non-compliant FM)"}, {2, "Always", "Always use oversampling"}, 0xbe53b9e82d9e1b8eull},
    {"phaseLinearOptions", 3, {0, "Auto", "Automatic selection - phase linear if it does not cause artifacts"}, {2, "No", "Never phase linear"}, 0xfde39b2a5698acb4ull},
    {"twoToEightOptions", 4, {2, "2", "2"}, {8, "8", "8"}, 0x27b826ec9ca67965ull},
    {"timeConstantOptions", 2, {0, "50", "50 µs"}, {1, "75", "75 µs"}, 0x60fceda41c89790eull},
    {"timeConstantOrNoneOptions", 3, {-1, "None", "None"}, {1, "75", "75 µs"}, 0x1b8fcaffff2b959aull},
    {"uecpAsciiOptions", 2, {0, "UECP", "UECP"}, {1, "ASCII", "ASCII"}, 0x9c1f47380e08c860ull},
    {"leftRightModeOptions", 3, {0, "Left/Right", "Left/Right"}, {2, "L-R Quadrature", "Left-Right Quadrature"}, 0x83a451b1716ad68eull},
    {"fmInputOptions", 2, {1, "Input 1", "Input 1 (normal input)"}, {2, "Input 2", "Input 2 (SCA input)"}, 0x6e0ef28d053c6e60ull},
    {"protectionModeOptions", 3, {0, "Legacy", "Legacy (bad, for compatibility)"}, {2, "Moving slopes Composite", "Improved protection (slightly better, higher CPU when using Composite Clipper)"}, 0x2bd6fa85540a2cd6ull},
    {"placementOptions", 3, {0, "Top", "Top"}, {-1, "None", "None"}, 0x52a5b4be0485e5f2ull},
    {"channelSelectionOptions", 5, {0, "Stereo", "Stereo"}, {1000, "Swap", "Swap left/right"}, 0xc6e4ff54a223c4c7ull},
    {"channelModeOptions", 4, {0, "Stereo", "Stereo"}, {3, "Mono", "Mono (left + right)"}, 0x8661f26391fa2588ull},
    {"filterSteepnessOptions", 4, {1, "Standard", "Normal steepness"}, {4, "Hilbert", "Extreme (pure Hilbert) - bad!"}, 0x3d410b5d3e77dd3aull},
    {"displaySyncOptions", 4, {0, "Input", "Input"}, {3, "Monitoring output", "Monitoring output"}, 0x25f1cbe0e1ddf602ull},
    {"levelDetectorOptions", 7, {0, "Peak", "Peak"}, {1, "RMS", "  Averaging (deprecated, compatibility +2.3 dB)"}, 0xcd290ed371417ca6ull},
    {"levelDetectorAnalogOptions", 7, {0, "Peak", "Peak"}, {1, "RMS", "RMS (compatibility +2.3 dB) (Averaging +2.3 dB in Analog mode)"}, 0x7a4d4c15ff2a4f8full},
    {"operatingModeOptions", 5, {0, "Simple", "Simple"}, {4, "Extreme Tweaker", "Extreme Tweaker"}, 0x5ec21a860046be79ull},
    {"releaseModeOptions", 4, {0, "Standard", "Standard release"}, {1, "Progressive only for variable speed", "Progressive release, but not for maximum speed"}, 0xf5f414408b5c859eull},
    {"sizeOrFollowLatencyOptions", 4, {512, "512", "512"}, {16384, "Follow latency", "Follow latency"}, 0x5892bce9742f8d4aull},
    {"oldNewDynamicOptions", 3, {1, "Old", "Digital"}, {3, "Dynamic", "Adaptive"}, 0x3ccfb787fd9dcb67ull},
    {"agcVersionOptions", 2, {1, "AGC 1", "Legacy AGC"}, {2, "AGC 2", "Current AGC"}, 0x926fc59dd0e48277ull},
    {"skinOptions", 7, {0, "", "Standard"}, {6, "zorvik.classic_green", "Classic green"}, 0x4cd10fe825895173ull},
    {"bandCountOptions", 9, {4, "8", "8 bands"}, {12, "2048", "2048 bands"}, 0x42975359f2cf5e32ull},
    {"autoDetectOptions", 3, {0, "Auto detect", "Auto detect"}, {2, "Yes", "Yes"}, 0x05e24bc61bd65c28ull},
    {"agcAndMultibandPlacementOptions", 6, {0, "Before Phase Delay", "Before Auto EQ"}, {5, "After Multibands", "After Multibands"}, 0xffdcb018febe0c49ull},
    {"multibandPlacementOptions", 3, {0, "Before Multibands", "Before Multibands"}, {2, "After Multibands", "After Multibands"}, 0x66253aacf0983784ull},
    {"multibandPlacementOptions2", 3, {0, "Before Multibands", "Before Multibands"}, {2, "After Multibands", "After Multibands"}, 0x66253aacf0983784ull},
    {"beforeBetweenMultibandOptions", 2, {0, "Before Multibands", "Before Multibands"}, {1, "Between Multibands", "Between Multibands"}, 0xd06f467df0853ad4ull},
    {"betweenAfterMultibandOptions", 2, {1, "Between Multibands", "Between Multibands"}, {2, "After Multibands", "After Multibands"}, 0x9336fe9367babde2ull},
    {"multibandOrClipperPlacementOptions", 5, {0, "Before Multibands", "Before Multibands"}, {4, "Before Clipper", "Before Clipper"}, 0xb91243c533a513acull},
    {"virivuzedPlacementOptions", 2, {0, "0", "Before Virivuzed"}, {1, "1", "After Virivuzed"}, 0x5ecd251eb17e2e1cull},
    {"inputOrClipperPlacementOptions", 2, {1, "1", "Before all processing"}, {0, "0", "Before the final clipper"}, 0xadec47482bb9bc5bull},
    {"clipperOrCompressorPlacementOptions", 2, {0, "Before clipper", "Before clipper"}, {1, "Before singleband compressor", "Before singleband compressor"}, 0x3bc2ae63cdc0ee12ull},
    {"oneToNineOptions", 9, {1, "1", "1"}, {9, "9", "9"}, 0xd26ab37db5e05faeull},
    {"oneToFourOptions", 4, {1, "1", "1"}, {4, "4", "4"}, 0xf77e2322a1eebd69ull},
    {"oneToThreeOptions2", 3, {1, "1", "1"}, {3, "3", "3"}, 0xddfca0c4bfb64a3bull},
    {"twoToNineOptions", 8, {2, "2", "1"}, {9, "9", "8"}, 0x63cfd7af0d723735ull},
    {"oversamplingFactorOptions", 3, {0, "No", "Not oversampled"}, {2, "4", "4x oversampled"}, 0xd2337391974735d6ull},
    {"exciterStyleOptions", 2, {1, "Exciter", "Exciter"}, {0, "Old style", "Old style Duzezazo Zorur"}, 0xb1f2ba279a5c2c24ull},
    {"curveSourceOptions", 2, {0, "0", "Draw by hand"}, {1, "1", "Use parametric settings"}, 0xe051ea46c6e5ea13ull},
    {"harmonicLimitModeOptions", 2, {1, "Limit below thesholds", "Limit harmonics below thresholds"}, {0, "Reduce by specified amount", "Reduce all harmonics by a specified amount"}, 0x61dfb9dd66510770ull},
    {"percentLevelOptions", 4, {1, "High", "High (100%)"}, {4, "Very low", "Very low (25%)"}, 0xb3fdd0ce74185562ull},
    {"roomPlateOptions", 2, {0, "Room", "Room (3D)"}, {1, "Plate", "Plate (2D)"}, 0xbc1c32360cbcd743ull},
    {"topEndGenerationOptions", 3, {1, "Smart", "Smart, based on audio"}, {2, "Always", "Always generate top end"}, 0x58f8dd4d649362c8ull},
    {"bigIntermediateAllOptions", 3, {0, "Big only", "Big only (worst quality)"}, {2, "All", "All (best quality)"}, 0xc1a3718eec87735full},
    {"bassBandAdjustOptions", 2, {0, "0", "Adjust bass bands relative to each other (ignore top band levels)"}, {1, "1", "Adjust bass bands relative to top band"}, 0x5040c7e80b087d86ull},
    {"limiterModeOptions", 4, {2, "2", "Follow RMS/Ratio of Compressor"}, {3, "3", "Traditional limiter"}, 0x75400e42fbce97d9ull},
    {"clipperShapeOptions", 4, {0, "Hard", "Hard"}, {3, "Configurable", "Asymptotic (configurable)"}, 0x7708e0c4aa171aa0ull},
    {"streamFormatOptions", 12, {0, "MP3 128", "MP3 128 kbit/s (LAME)"}, {12, "FLAC", "FLAC (only via libVLC)"}, 0x6edf491d38028dd2ull},
    {"streamCodecOptions", 2, {0, "MP3", "MP3 (LAME)"}, {1, "Vorbis", "ogg/Vorbis"}, 0x97bc284e324be2b2ull},
    {"streamBitrateOptions", 10, {64, "64", "64 kbit/s"}, {320, "320", "320 kbit/s"}, 0xa00ad47ed056ceceull},
    {"streamSampleRateOptions", 4, {0, "Default", "Follow main"}, {3, "48000", "48 kHz"}, 0x45f79275aa6f6053ull},
    {"streamServerOptions", 3, {0, "Icecast", "IceCast"}, {1, "HTTP streaming", "HTTP streaming (only via libVLC)"}, 0xaa4ec6c0d3f02182ull},
    {"transportProtocolOptions", 2, {0, "TCP", "TCP/IP"}, {1, "UDP", "UDP/IP"}, 0xbee2b78af6ee3e02ull},
    {"outputSyncOptions", 3, {0, "0", "Auto"}, {1, "1", "On"}, 0xe2ee1fe0820e1c12ull},
    {"input2ModeOptions", 5, {2, "Backup", "Backup - switch to this if input 1 is silent"}, {4, "SCA", "SCA 1/2 input"}, 0xaa3b09e792cda530ull},
    {"asioInputChannelOptions", 64, {0, "0", "Input channel 1 (1 L)"}, {63, "63", "Input channel 64"}, 0x74f0d5371e484ba3ull},
    {"asioInputChannelOrNoneOptions", 65, {-1, "-1", "No ASIO"}, {63, "63", "Input channel 64"}, 0x3eaea2bb247de5b2ull},
    {"asioOutputChannelOptions", 64, {0, "0", "Output channel 1 (1 L)"}, {63, "63", "Output channel 64"}, 0xdee3315526b2a9bfull},
    {"asioOutputChannelOrNoneOptions", 65, {-1, "-1", "No ASIO"}, {63, "63", "Output channel 64"}, 0x81f835b8fa0b656aull},
    {"asioBlockSizeOptions", 23, {0, "Default", "Default (follow driver)"}, {22, "4096", "4096 samples"}, 0xb3808b7c3fc92ad8ull},
    {"inputSampleRateOptions", 8, {32000, "32000", "32 kHz"}, {192000, "192000", "192 kHz"}, 0xed39051d906ddf23ull},
    {"blockSizeOverruleOptions", 3, {0, "0", "No"}, {2, "BlockSize", "Via BlockSize"}, 0x7bc20e8b1d8ff8bfull},
    {"hostOutputSignalOptions", 7, {1, "Nothing", "Nothing (causes problems in SAM)"}, {2, "Unprocessed input", "Input without processing"}, 0x0b54864679ffa424ull},
    {"outputSignalOptions", 5, {3, "Normal", "De-emphasized version of FM output"}, {2, "Unprocessed input", "Input without processing"}, 0xa10607d32ff9aa44ull},
    {"topBottomOptions", 2, {0, "Top", "Top"}, {1, "Bottom", "Bottom"}, 0x4f05602c3e4fbd60ull},
    {"mpxOutputOptions", 2, {0, "1", "MPX Out 1 (Left)"}, {1, "2", "MPX Out 2 (Right)"}, 0xac149b9ef655da1full},
    {"cpuPreferenceOptions", 4, {1, "Throughput", "Optimize for throughput"}, {0, "None", "Only use one thread"}, 0x225324dd031415c5ull},
};

} // namespace

TEST(OptionLists, EveryListHasItsSizeEndsAndRows)
{
    ASSERT_EQ(allOptionLists().size(), std::size(kListCases));
    std::size_t position = 0;
    for (const ListCase& c : kListCases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(allOptionLists()[position++].name, c.name) << "build order";
        const OptionList list = listNamed(c.name);
        ASSERT_EQ(list.size(), c.count);
        expectRow(list[0], c.first, "first row");
        expectRow(list[list.size() - 1], c.last, "last row");
        EXPECT_EQ(checksumOf(list), c.checksum);
    }
}

// The lists stand before the program's own code runs: in a fresh process the first look-up of
// every list builds nothing, as static initialisation built them all.
TEST(OptionListsDeathTest, EveryListIsBuiltBeforeTheProgramStarts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HeapCallCounter counter;
            for (const NamedOptionList& named : allOptionLists())
                (void)named.list();
            std::_Exit(counter.calls().total() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(OptionLists, TotalsOverAllLists)
{
    int entries = 0;
    int largest = 0;
    for (const NamedOptionList& named : allOptionLists()) {
        entries += named.list().size();
        largest = std::max(largest, named.list().size());
    }
    EXPECT_EQ(allOptionLists().size(), 90u);
    // The lists' own rows, added up. A summary count of 1729 entries has been quoted for them; the
    // lists, given row by row, are what settings files and drop-downs rely on, so they hold.
    EXPECT_EQ(entries, 1727);
    EXPECT_EQ(largest, 351);
}

TEST(OptionLists, EveryEntryKeepsTheCommonRules)
{
    for (const NamedOptionList& named : allOptionLists()) {
        SCOPED_TRACE(named.name);
        const OptionList list = named.list();
        std::set<int> values;
        std::set<std::string> labels;
        int repeatedLabels = 0;
        for (const OptionEntry& entry : list) {
            EXPECT_NE(entry.value, kNoOptionValue);
            EXPECT_EQ(entry.level, 0);
            EXPECT_TRUE(entry.shown);
            EXPECT_EQ(entry.reserved, 0);
            EXPECT_TRUE(values.insert(entry.value).second) << "value " << entry.value << " twice";
            if (!labels.insert(entry.label).second)
                ++repeatedLabels;
        }
        // Only the frequency lists repeat labels: the long-wave run "153" .. "234" comes twice.
        const bool frequencies = std::string_view(named.name).starts_with("frequencyOptions");
        EXPECT_EQ(repeatedLabels, frequencies ? 10 : 0);
    }
}

TEST(OptionLists, NamesFindTheSameStorageEveryTime)
{
    std::set<std::string_view> names;
    std::set<const OptionEntry*> storage;
    for (const NamedOptionList& named : allOptionLists()) {
        EXPECT_TRUE(names.insert(named.name).second) << named.name;
        EXPECT_TRUE(storage.insert(named.list().data()).second) << named.name << " shares storage";
        EXPECT_EQ(named.list().data(), named.list().data()) << named.name;
        EXPECT_EQ(findOptionList(named.name), &named);
    }
    EXPECT_EQ(findOptionList("noSuchOptions"), nullptr);
    EXPECT_EQ(findOptionList(""), nullptr);
    EXPECT_EQ(findOptionList("displaySyncOptions")->list().data(), displaySyncOptions().data());
    EXPECT_EQ(cpuPreferenceOptions().data(), cpuPreferenceOptions().data());
}

TEST(OptionLists, RowOrderIsTheDropDownOrderNotValueOrder)
{
    const struct { const char* list; std::vector<int> values; } cases[] = {
        {"testToneOptions", {0, 1, 3, 11, 12, 4, 5, 6, 7, 8, 9, 10}},
        {"lowToHighOptions", {0, 2, 3, 1}},
        {"cpuLimitOptions", {4, 3, 2, 1, 0}},
        {"placementOptions", {0, 1, -1}},
        {"timeConstantOrNoneOptions", {-1, 0, 1}},
        {"levelDetectorOptions", {0, 9, 10, 5, 6, 4, 1}},
        {"levelDetectorAnalogOptions", {0, 9, 10, 5, 6, 4, 1}},
        {"releaseModeOptions", {0, 3, 2, 1}},
        {"skinOptions", {0, 2, 1, 4, 3, 8, 6}},
        {"inputOrClipperPlacementOptions", {1, 0}},
        {"exciterStyleOptions", {1, 0}},
        {"topEndGenerationOptions", {1, 0, 2}},
        {"limiterModeOptions", {2, 0, 1, 3}},
        {"streamFormatOptions", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
        {"streamServerOptions", {0, 2, 1}},
        {"outputSyncOptions", {0, 2, 1}},
        {"input2ModeOptions", {2, 1, 0, 3, 4}},
        {"hostOutputSignalOptions", {1, 0, 3, 6, 4, 5, 2}},
        {"outputSignalOptions", {3, 6, 4, 5, 2}},
        {"cpuPreferenceOptions", {1, 2, 3, 0}},
        {"bandCountOptions", {4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"sizeOrFollowLatencyOptions", {512, 1024, 2048, 16384}},
        {"twoToEightOptions", {2, 4, 6, 8}},
        {"streamBitrateOptions", {64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {"inputSampleRateOptions", {32000, 44100, 48000, 88200, 96000, 128000, 176400, 192000}},
    };
    for (const auto& c : cases) {
        std::vector<int> values;
        for (const OptionEntry& entry : listNamed(c.list))
            values.push_back(entry.value);
        EXPECT_EQ(values, c.values) << c.list;
    }
}

TEST(OptionLists, ValuesShowTheirTextAndStoreTheirLabel)
{
    // label null: no entry holds the value.
    const struct { const char* list; int value; const char* label; const char* text; } cases[] = {
        {"cpuThreadCountOptions", 4, "4", "4"},
        {"rurezAfMethodOptions", 2, "B", "B"},
        {"testToneOptions", 12, "Sweep 10 - 80 000 Hz", "Sweep 10-80000 Hz"},
        {"testToneOptions", 2, nullptr, nullptr},
        {"afMethodABOptions", 1, nullptr, nullptr},
        {"oneToThirtyOneOptions", 0, nullptr, nullptr},
        {"zeroToFiftyNineOptions", 5, "5", "5"},
        {"frequencyOptions9kHz", 100, "97.5", "97.5"},
        {"frequencyOptions9kHz", 125, "100.0", "100.0"},
        {"frequencyOptions9kHz", 0, "87.5", "87.5 (unsupported)"},
        {"frequencyOptions9kHz", 204, "107.9", "107.9"},
        {"frequencyOptions9kHz", 205, "153", "153"},
        {"frequencyOptions9kHz", 214, "234", "234"},
        {"frequencyOptions9kHz", 215, "153", "153"},
        {"frequencyOptions9kHz", 229, "279", "279"},
        {"frequencyOptions9kHz", 230, "531", "531"},
        {"frequencyOptions10kHz", 230, "530", "530"},
        {"frequencyOptions10kHz", 349, "1720", "1720"},
        {"frequencyOptions10kHz", -1, "0", "--.-"},
        {"frequencyOptions10kHz", 350, nullptr, nullptr},
        {"rdsProgrammeTypeOptions", 5, "5", "Education (Educate)"},
        {"rdsProgrammeTypeOptions", 16, "16", "Weather & Metr (Weather)"},
        {"rdsProgrammeTypeOptions", 23, "23", "Leasure & Hobby (Leasure)"},
        {"rbdsProgrammeTypeOptions", 27, "27", "Unassigned (27)"},
        {"rbdsProgrammeTypeOptions", 28, "28", "Unassigned (28)"},
        {"offOrNumberOptions", -1, "OFF", "-"},
        {"offOrNumberOptions", 0, nullptr, nullptr},
        {"latencyBlockSizeOptions", 10, "1024", "1024 samples"},
        {"cpuLimitOptions", 4, "1", "Very low (Pi 3)"},
        {"cpuLimitOptions", 2, "Medium", "Medium "},
        {"cpuLimitOptions", 1, "0", "Sane maximum"},
        {"channelSelectionOptions", 1000, "Swap", "Swap left/right"},
        {"channelSelectionOptions", 4, nullptr, nullptr},
        {"channelModeOptions", 1000, nullptr, nullptr},
        {"displaySyncOptions", 1, "Normal output", "HD output"},
        {"fmInputOptions", 0, nullptr, nullptr},
        {"filterSteepnessOptions", 0, nullptr, nullptr},
        {"levelDetectorOptions", 1, "RMS", "  Averaging (deprecated, compatibility +2.3 dB)"},
        {"levelDetectorOptions", 9, "Symmetrical RMS", "Symmetric RMS"},
        {"levelDetectorAnalogOptions", 10, "Symmetrical peak", "Peak        (Symmetric Peak in Analog mode)"},
        {"levelDetectorOptions", 2, nullptr, nullptr},
        {"levelDetectorOptions", 3, nullptr, nullptr},
        {"levelDetectorOptions", 7, nullptr, nullptr},
        {"levelDetectorOptions", 8, nullptr, nullptr},
        {"operatingModeOptions", 4, "Extreme Tweaker", "Extreme Tweaker"},
        {"sizeOrFollowLatencyOptions", 16384, "Follow latency", "Follow latency"},
        {"bandCountOptions", 4, "8", "8 bands"},
        {"bandCountOptions", 12, "2048", "2048 bands"},
        {"bandCountOptions", 3, nullptr, nullptr},
        {"bandCountOptions", 13, nullptr, nullptr},
        {"skinOptions", 0, "", "Standard"},
        {"agcAndMultibandPlacementOptions", 2, "After AGC", "Before Multibands"},
        {"betweenAfterMultibandOptions", 0, nullptr, nullptr},
        {"twoToNineOptions", 2, "2", "1"},
        {"twoToNineOptions", 9, "9", "8"},
        {"twoToNineOptions", 1, nullptr, nullptr},
        {"oneToFourOptions", 5, nullptr, nullptr},
        {"streamFormatOptions", 11, nullptr, nullptr},
        {"streamFormatOptions", 12, "FLAC", "FLAC (only via libVLC)"},
        {"streamBitrateOptions", 128, "128", "128 kbit/s"},
        {"streamBitrateOptions", 5, nullptr, nullptr},
        {"streamSampleRateOptions", 2, "44100", "44.1 kHz"},
        {"outputSyncOptions", 2, "2", "Off"},
        {"input2ModeOptions", 0, "The VURU", "The VURU - Built-in microphone processor"},
        {"asioInputChannelOptions", 0, "0", "Input channel 1 (1 L)"},
        {"asioInputChannelOptions", 1, "1", "Input channel 2 (1 R)"},
        {"asioInputChannelOptions", 15, "15", "Input channel 16 (8 R)"},
        {"asioInputChannelOptions", 16, "16", "Input channel 17"},
        {"asioInputChannelOptions", -1, nullptr, nullptr},
        {"asioInputChannelOrNoneOptions", -1, "-1", "No ASIO"},
        {"asioInputChannelOrNoneOptions", 63, "63", "Input channel 64"},
        {"asioOutputChannelOptions", 2, "2", "Output channel 3 (2 L)"},
        {"asioOutputChannelOrNoneOptions", 16, "16", "Output channel 17"},
        {"asioBlockSizeOptions", 15, "368", "384 samples"},
        {"asioBlockSizeOptions", 0, "Default", "Default (follow driver)"},
        {"inputSampleRateOptions", 44100, "44100", "44.1 kHz"},
        {"blockSizeOverruleOptions", 2, "BlockSize", "Via BlockSize"},
        {"hostOutputSignalOptions", 0, "Silence", "Silence"},
        {"hostOutputSignalOptions", 1, "Nothing", "Nothing (causes problems in SAM)"},
        {"outputSignalOptions", 0, nullptr, nullptr},
        {"outputSignalOptions", 1, nullptr, nullptr},
        {"mpxOutputOptions", 1, "2", "MPX Out 2 (Right)"},
        {"cpuPreferenceOptions", 0, "None", "Only use one thread"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " value " + std::to_string(c.value));
        const OptionList list = listNamed(c.list);
        ASSERT_FALSE(list.empty());
        const OptionEntry* entry = list.findFirst(c.value);
        if (c.label == nullptr) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->storedLabel(), c.label);
        EXPECT_EQ(entry->displayText(), c.text);
    }
}

TEST(OptionLists, StoredNamesReadBackToTheirValues)
{
    const struct { const char* list; const char* stored; int value; } cases[] = {
        {"hideViewEditOptions", "View  ", 1},
        {"hideViewEditOptions", " View", kNoOptionValue},
        {"hideViewEditOptions", "VIEW", kNoOptionValue},
        {"hideViewEditOptions", "Edit", 3},
        {"rurezAfMethodOptions", "B", 2},
        {"rurezAfMethodOptions", "b", kNoOptionValue},
        {"testToneOptions", "Sawtooth with pause", 9},
        {"testToneOptions", "Sawtooth w. pause (AM)", kNoOptionValue},
        {"zeroToFiftyNineOptions", "05", kNoOptionValue},
        {"frequencyOptions9kHz", "198", 220},   // the later of the two long-wave runs wins
        {"frequencyOptions10kHz", "153", 215},
        {"frequencyOptions9kHz", "243", 225},   // only in the long-wave run
        {"frequencyOptions9kHz", "--.-", kNoOptionValue},
        {"frequencyOptions9kHz", "0", -1},
        {"latencyBlockSizeOptions", "4096", 12},
        {"cpuLimitOptions", "1", 4},
        {"cpuLimitOptions", "0", 1},
        {"cpuLimitOptions", "Medium", 2},
        {"cpuLimitOptions", "Medium ", 2},
        {"displaySyncOptions", "Normal output", 1},
        {"displaySyncOptions", "HD output", kNoOptionValue},
        {"channelSelectionOptions", "Swap", 1000},
        {"agcAndMultibandPlacementOptions", "Before Multibands", 3},
        {"multibandOrClipperPlacementOptions", "Between Multibands", 1},
        {"multibandOrClipperPlacementOptions", "Between Multibands new", 2},
        {"harmonicLimitModeOptions", "Limit below thesholds", 1},
        {"harmonicLimitModeOptions", "Limit harmonics below thresholds", kNoOptionValue},
        {"outputSyncOptions", "1", 1},
        {"outputSyncOptions", "Auto", kNoOptionValue},
        {"asioInputChannelOptions", "-1", kNoOptionValue},
        {"asioInputChannelOrNoneOptions", "-1", -1},
        {"asioBlockSizeOptions", "368", 15},
        {"asioBlockSizeOptions", "384", kNoOptionValue},
        {"blockSizeOverruleOptions", "BlockSize", 2},
        {"blockSizeOverruleOptions", "2", kNoOptionValue},
        {"cpuPreferenceOptions", "Manual", 3},
        {"mpxOutputOptions", "2", 1},
        {"skinOptions", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listNamed(c.list).valueOfLabel(c.stored), c.value) << c.list << " \"" << c.stored << '"';
}

TEST(OptionLists, ListsThatRepeatRowsAreTablesOfTheirOwn)
{
    const struct { const char* copy; const char* source; int offset; } cases[] = {
        {"shortBlockSizeOptions", "latencyBlockSizeOptions", 0},
        {"channelModeOptions", "channelSelectionOptions", 0},
        {"outputSignalOptions", "hostOutputSignalOptions", 2},
        {"hideViewEditOptions2", "hideViewEditOptions", 0},
        {"multibandPlacementOptions2", "multibandPlacementOptions", 0},
        {"oneToThreeOptions2", "oneToThreeOptions", 0},
    };
    for (const auto& c : cases) {
        const OptionList copy = listNamed(c.copy);
        const OptionList source = listNamed(c.source);
        ASSERT_FALSE(copy.empty()) << c.copy;
        EXPECT_NE(copy.data(), source.data() + c.offset) << c.copy;
        for (int i = 0; i < copy.size(); ++i)
            EXPECT_EQ(copy[i], source[c.offset + i]) << c.copy << " row " << i;
    }
}

TEST(OptionLists, MicroSignIsTwoBytesOfUtf8)
{
    EXPECT_EQ(timeConstantOptions()[0].text, "50 \xC2\xB5s");
    EXPECT_EQ(timeConstantOptions()[0].text.size(), 6u);
    EXPECT_EQ(timeConstantOrNoneOptions()[2].text, "75 \xC2\xB5s");
}
