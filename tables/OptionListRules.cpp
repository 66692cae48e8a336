// The option lists whose rows follow a rule: number ranges, frequency rasters, channel lists,
// and lists that repeat part of another list; and the build of every global list at start-up.

#include "tables/OptionLists.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace {

std::string decimal(int number)
{
    return std::to_string(number);
}

// One entry per number in ascending order, label and text the number in decimal.
std::vector<OptionEntry> numberRange(int first, int last)
{
    std::vector<OptionEntry> entries;
    entries.reserve(static_cast<std::size_t>(last - first + 1));
    for (int n = first; n <= last; ++n)
        entries.emplace_back(n, decimal(n), decimal(n));
    return entries;
}

// One entry per given number, label the number and text the number followed by a suffix.
std::vector<OptionEntry> numbers(std::initializer_list<int> values, std::string_view suffix = {})
{
    std::vector<OptionEntry> entries;
    entries.reserve(values.size());
    for (int n : values)
        entries.emplace_back(n, decimal(n), decimal(n) + std::string(suffix));
    return entries;
}

// The first count rows of a list, copied into a table of its own.
std::vector<OptionEntry> leadingRows(OptionList list, int count)
{
    const OptionList rows = list.firstRows(count);
    return std::vector<OptionEntry>(rows.begin(), rows.end());
}

// The last count rows of a list, copied into a table of its own.
std::vector<OptionEntry> trailingRows(OptionList list, int count)
{
    const int skip = list.size() > count ? list.size() - count : 0;
    return std::vector<OptionEntry>(list.begin() + skip, list.end());
}

// No frequency, 87.5 MHz (no AF code), the FM band by AF code, long wave twice (a short run of
// ten, then the whole band), then medium wave from mwFirstKhz in mwStepKhz steps.
std::vector<OptionEntry> frequencies(int mwFirstKhz, int mwStepKhz)
{
    std::vector<OptionEntry> entries;
    entries.reserve(351);
    entries.emplace_back(-1, "0", "--.-");
    entries.emplace_back(0, "87.5", "87.5 (unsupported)");
    for (int code = 1; code <= 204; ++code) {
        // Tenths of a megahertz keep the label exact: code 125 is 100.0 MHz.
        const int tenths = 875 + code;
        const std::string mhz = decimal(tenths / 10) + "." + decimal(tenths % 10);
        entries.emplace_back(code, mhz, mhz);
    }
    auto addKhzRun = [&entries](int firstValue, int lastValue, int firstKhz, int stepKhz) {
        for (int value = firstValue; value <= lastValue; ++value) {
            const std::string khz = decimal(firstKhz + stepKhz * (value - firstValue));
            entries.emplace_back(value, khz, khz);
        }
    };
    addKhzRun(205, 214, 153, 9);
    addKhzRun(215, 229, 153, 9);
    addKhzRun(230, 349, mwFirstKhz, mwStepKhz);
    return entries;
}

// The 64 ASIO channels of one direction: "<word> channel n", with the stereo pair and side for
// the first sixteen; optionally preceded by the "No ASIO" choice.
std::vector<OptionEntry> asioChannels(const char* word, bool withNone)
{
    std::vector<OptionEntry> entries;
    entries.reserve(65);
    if (withNone)
        entries.emplace_back(-1, "-1", "No ASIO");
    for (int v = 0; v < 64; ++v) {
        const int channel = v + 1;
        std::string text = std::string(word) + " channel " + decimal(channel);
        if (channel <= 16)
            text += " (" + decimal(v / 2 + 1) + (v % 2 == 0 ? " L)" : " R)");
        entries.emplace_back(v, decimal(v), text);
    }
    return entries;
}

} // namespace

// Each list keeps its own storage in a function-local static: built once, on first use, and
// released at exit in the reverse order of building.
#define ZR_RULE_LIST(name, ...)                                            \
    OptionList name()                                                      \
    {                                                                      \
        static const std::vector<OptionEntry> entries = __VA_ARGS__;      \
        return OptionList(entries);                                        \
    }

ZR_RULE_LIST(cpuThreadCountOptions, numberRange(1, 7))
ZR_RULE_LIST(oneToThreeOptions, numberRange(1, 3))

ZR_RULE_LIST(oneToThirtyOneOptions, numberRange(1, 31))
ZR_RULE_LIST(zeroToTwentyThreeOptions, numberRange(0, 23))
ZR_RULE_LIST(zeroToFiftyNineOptions, numberRange(0, 59))

ZR_RULE_LIST(frequencyOptions9kHz, frequencies(531, 9))
ZR_RULE_LIST(frequencyOptions10kHz, frequencies(530, 10))

ZR_RULE_LIST(offOrNumberOptions, [] {
    std::vector<OptionEntry> entries{OptionEntry(-1, "OFF", "-")};
    const std::vector<OptionEntry> counted = numberRange(1, 255);
    entries.insert(entries.end(), counted.begin(), counted.end());
    return entries;
}())
ZR_RULE_LIST(shortBlockSizeOptions, leadingRows(latencyBlockSizeOptions(), 2))
ZR_RULE_LIST(twoToEightOptions, numbers({2, 4, 6, 8}))

ZR_RULE_LIST(channelModeOptions, leadingRows(channelSelectionOptions(), 4))

ZR_RULE_LIST(sizeOrFollowLatencyOptions, [] {
    std::vector<OptionEntry> entries = numbers({512, 1024, 2048});
    entries.emplace_back(16384, "Follow latency", "Follow latency");
    return entries;
}())

// The GUI skins: value = skin number, label = the skin's identifier (empty for the built-in
// default), text = its name in the drop-down list. Numbers 5 and 7 are retired skins and stay
// unused so that old settings files do not pick up a different skin.
ZR_RULE_LIST(skinOptions, std::vector<OptionEntry>{
    OptionEntry(0, "", "Standard"),
    OptionEntry(2, "zorvik.dark_blue", "Dark blue"),
    OptionEntry(1, "zorvik.night", "Night"),
    OptionEntry(4, "zorvik.high_contrast", "High contrast"),
    OptionEntry(3, "zorvik.studio_grey", "Studio grey"),
    OptionEntry(8, "zorvik.large_print", "Large print"),
    OptionEntry(6, "zorvik.classic_green", "Classic green"),
})

ZR_RULE_LIST(oneToNineOptions, numberRange(1, 9))
ZR_RULE_LIST(oneToFourOptions, numberRange(1, 4))
ZR_RULE_LIST(oneToThreeOptions2, numberRange(1, 3))
ZR_RULE_LIST(twoToNineOptions, [] {
    // Stored as the value, shown one lower.
    std::vector<OptionEntry> entries;
    for (int n = 2; n <= 9; ++n)
        entries.emplace_back(n, decimal(n), decimal(n - 1));
    return entries;
}())

ZR_RULE_LIST(streamBitrateOptions, numbers({64, 80, 96, 112, 128, 160, 192, 224, 256, 320}, " kbit/s"))

ZR_RULE_LIST(asioInputChannelOptions, asioChannels("Input", false))
ZR_RULE_LIST(asioInputChannelOrNoneOptions, asioChannels("Input", true))
ZR_RULE_LIST(asioOutputChannelOptions, asioChannels("Output", false))
ZR_RULE_LIST(asioOutputChannelOrNoneOptions, asioChannels("Output", true))

ZR_RULE_LIST(outputSignalOptions, trailingRows(hostOutputSignalOptions(), 5))

namespace {

// Every global list is built here, during static initialisation and in the fixed order of
// allOptionLists(), so that all of them stand before the program's own start-up code and any
// second thread, and are released at exit in the reverse order. A list that cannot be built
// ends the process before it starts. The build sits here because the program links this file
// for the lists of it that the pages present; nothing in the program names the registry's file.
[[maybe_unused]] const bool kEveryListBuilt = !allOptionLists().empty();

} // namespace
