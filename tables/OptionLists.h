#pragma once

// The global option lists: the fixed choices of the enumerated settings.
// Each list is reached by its name. Static initialisation builds every list, in the fixed order
// of allOptionLists(), before the program's own start-up code runs; a list never changes
// afterwards and is readable from any thread without a lock. The views point at storage that
// lives until the process ends, which releases the lists in the reverse order.

#include "params/OptionEntry.h"

#include <span>
#include <string_view>

// AF methods, thread counts and test tones. Presented: rurezAfMethodOptions (AF method of
// each Rurez state), cpuThreadCountOptions (parallel processing threads).
OptionList hideViewEditOptions();          // 0 "No"/"Hide", 1 "View", 3 "Edit"/"Modify"
OptionList hideViewEditOptions2();         // the same rows, a table of its own
OptionList rurezAfMethodOptions();         // "Off", "A", "B"
OptionList cpuThreadCountOptions();        // 1 .. 7
OptionList oneToThreeOptions();            // 1 .. 3
OptionList testToneOptions();              // sine, square, sweeps, Bessel nulls, sawtooth
OptionList afMethodABOptions();            // 0 "A", 2 "B multiple"

// Plain numeric ranges.
OptionList oneToThirtyOneOptions();        // 1 .. 31
OptionList zeroToTwentyThreeOptions();     // 0 .. 23
OptionList zeroToFiftyNineOptions();       // 0 .. 59

// Broadcast frequencies: none, FM 87.5 .. 107.9 MHz (values = RDS AF codes), long wave twice,
// medium wave in a 9 kHz or a 10 kHz raster.
OptionList frequencyOptions9kHz();
OptionList frequencyOptions10kHz();

// Programme-type names by code 0 .. 31 (label = the code).
OptionList rdsProgrammeTypeOptions();      // European RDS names
OptionList rbdsProgrammeTypeOptions();     // North American RBDS names

// Self-test, CPU and latency. Presented: selfTestTypeOptions, processPriorityOptions,
// latencyBlockSizeOptions, cpuLimitOptions.
OptionList offOrNumberOptions();           // -1 "OFF"/"-", then 1 .. 255
OptionList selfTestTypeOptions();          // "Standard", "Glitch"
OptionList processPriorityOptions();       // Normal, High, Realtime
OptionList latencyBlockSizeOptions();      // value = log2 of 128 .. 4096 samples
OptionList shortBlockSizeOptions();        // the first two rows of latencyBlockSizeOptions
OptionList lowToHighOptions();             // Low, Medium, Medium-High, High
OptionList shortLongTermOptions();         // Short term, Long term, Either, Both
OptionList cpuLimitOptions();              // "Very low (Pi 3)" .. "Limitless, follow preset"
OptionList oversamplingOptions();          // never, follow quality, always
OptionList phaseLinearOptions();           // auto, yes, no
OptionList twoToEightOptions();            // 2, 4, 6, 8

// FM, channel and I/O. Presented: channelSelectionOptions, displaySyncOptions.
OptionList timeConstantOptions();          // 50 µs, 75 µs
OptionList timeConstantOrNoneOptions();    // None first, then 50 µs, 75 µs
OptionList uecpAsciiOptions();             // UECP, ASCII
OptionList leftRightModeOptions();         // Left/Right, L-R, L-R Quadrature
OptionList fmInputOptions();               // input 1, input 2 (SCA)
OptionList protectionModeOptions();        // legacy, moving slopes, moving slopes composite
OptionList placementOptions();             // Top, Bottom, None last
OptionList channelSelectionOptions();      // Stereo, Left, Right, Mono, 1000 Swap
OptionList channelModeOptions();           // the first four rows of channelSelectionOptions
OptionList filterSteepnessOptions();       // 1 .. 4
OptionList displaySyncOptions();           // Input, "Normal output" shown as "HD output", ...

// Level detectors, operating mode, release and AGC. Presented: operatingModeOptions.
OptionList levelDetectorOptions();
OptionList levelDetectorAnalogOptions();
OptionList operatingModeOptions();         // "Simple" .. "Extreme Tweaker"
OptionList releaseModeOptions();
OptionList sizeOrFollowLatencyOptions();   // 512, 1024, 2048, 16384 "Follow latency"
OptionList oldNewDynamicOptions();
OptionList agcVersionOptions();

// Skins, band counts, detection. Presented: skinOptions (GUI skin).
OptionList skinOptions();                  // the seven GUI skins; value = skin number
OptionList bandCountOptions();             // value v = 2^(v-1) bands, 8 .. 2048
OptionList autoDetectOptions();            // Auto detect, No, Yes

// Places of processing blocks in the chain.
OptionList agcAndMultibandPlacementOptions();
OptionList multibandPlacementOptions();
OptionList multibandPlacementOptions2();   // the same rows, a table of its own
OptionList beforeBetweenMultibandOptions();
OptionList betweenAfterMultibandOptions();
OptionList multibandOrClipperPlacementOptions();
OptionList virivuzedPlacementOptions();
OptionList inputOrClipperPlacementOptions();
OptionList clipperOrCompressorPlacementOptions();

// Processing modes and counts.
OptionList oneToNineOptions();             // 1 .. 9
OptionList oneToFourOptions();             // 1 .. 4
OptionList oneToThreeOptions2();           // 1 .. 3, a table of its own
OptionList twoToNineOptions();             // 2 .. 9, each shown one lower
OptionList oversamplingFactorOptions();
OptionList exciterStyleOptions();
OptionList curveSourceOptions();
OptionList harmonicLimitModeOptions();
OptionList percentLevelOptions();
OptionList roomPlateOptions();
OptionList topEndGenerationOptions();
OptionList bigIntermediateAllOptions();
OptionList bassBandAdjustOptions();
OptionList limiterModeOptions();
OptionList clipperShapeOptions();

// Streaming and transport.
OptionList streamFormatOptions();          // MP3, Ogg Vorbis, 12 FLAC
OptionList streamCodecOptions();
OptionList streamBitrateOptions();         // value = kbit/s, 64 .. 320
OptionList streamSampleRateOptions();
OptionList streamServerOptions();
OptionList transportProtocolOptions();

// Input synchronisation and the use of input 2. Both presented.
OptionList outputSyncOptions();            // stored "0"/"2"/"1", shown Auto/Off/On
OptionList input2ModeOptions();            // backup, combine, The VURU, external RDS, SCA

// Sound-card channels, sample rates and block sizes. All presented.
OptionList asioInputChannelOptions();          // 64 channels, stored as "0" .. "63"
OptionList asioInputChannelOrNoneOptions();    // -1 "No ASIO", then the 64 channels
OptionList asioOutputChannelOptions();
OptionList asioOutputChannelOrNoneOptions();
OptionList asioBlockSizeOptions();         // value = position; 15 is stored "368" for 384 samples
OptionList inputSampleRateOptions();       // value = rate in Hz
OptionList blockSizeOverruleOptions();     // stored "0", "1", "BlockSize"

// Output signals, position, MPX output, CPU preference. Presented: hostOutputSignalOptions
// (host-player output override), cpuPreferenceOptions.
OptionList hostOutputSignalOptions();
OptionList outputSignalOptions();          // the last five rows of hostOutputSignalOptions
OptionList topBottomOptions();
OptionList mpxOutputOptions();
OptionList cpuPreferenceOptions();         // Throughput, Latency, Manual, 0 "None" last

// A global list with its name, for look-up by name in diagnostics and tests.
struct NamedOptionList {
    // The list's name, as the functions above are called.
    const char* name;
    // The function that gives the list.
    OptionList (*list)();
};

// Every global list in the fixed build order; the first call (during static initialisation)
// builds them all in that order.
std::span<const NamedOptionList> allOptionLists();

// The global list of that name, or null when no list is called so.
const NamedOptionList* findOptionList(std::string_view name);
