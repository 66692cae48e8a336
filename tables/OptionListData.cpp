// Generated data: the rows of the option lists that are given row by row. Do not edit by hand.
#include "tables/OptionLists.h"
#include "tables/OptionRow.h"

namespace {

constexpr OptionRow kHideViewEditOptionsRows[] = {
    {0, "No", "Hide"},
    {1, "View", "View"},
    {3, "Edit", "Modify"},
};

constexpr OptionRow kHideViewEditOptions2Rows[] = {
    {0, "No", "Hide"},
    {1, "View", "View"},
    {3, "Edit", "Modify"},
};

constexpr OptionRow kRurezAfMethodOptionsRows[] = {
    {0, "Off", "Off"},
    {1, "A", "A"},
    {2, "B", "B"},
};

constexpr OptionRow kTestToneOptionsRows[] = {
    {0, "Sine", "Sine"},
    {1, "Square", "Square"},
    {3, "400 Hz Sine", "400 Hz Sine"},
    {11, "Sweep 30 - 60 000 Hz", "Sweep 30 - 60 000 Hz"},
    {12, "Sweep 10 - 80 000 Hz", "Sweep 10-80000 Hz"},
    {4, "5023.1 Hz Bessel null", "5023.1 Hz Bessel null"},
    {5, "6360.8 Hz Bessel null", "6360.8 Hz Bessel null"},
    {6, "8665.6 Hz Bessel null", "8665.6 Hz Bessel null"},
    {7, "13587.0 Hz Bessel null", "13587.0 Hz Bessel null"},
    {8, "31189.4 Hz Bessel null", "31189.4 Hz Bessel null"},
    {9, "Sawtooth with pause", "Sawtooth w. pause (AM)"},
    {10, "Sawtooth flat bottom", "Sawtooth flat bottom (AM)"},
};

constexpr OptionRow kAfMethodABOptionsRows[] = {
    {0, "A", "A"},
    {2, "B multiple", "B"},
};

constexpr OptionRow kRdsProgrammeTypeOptionsRows[] = {
    {0, "0", "None"},
    {1, "1", "News"},
    {2, "2", "Current Affairs (Affairs)"},
    {3, "3", "Information (Info)"},
    {4, "4", "Sport"},
    {5, "5", "Education (Educate)"},
    {6, "6", "Drama"},
    {7, "7", "Cultures (Culture)"},
    {8, "8", "Science"},
    {9, "9", "Varied Speech (Varied)"},
    {10, "10", "Pop Music (Pop M)"},
    {11, "11", "Rock Music (Rock M)"},
    {12, "12", "Easy Listening (Easy M)"},
    {13, "13", "Light Classics M (Light M)"},
    {14, "14", "Serious Classical (Classics)"},
    {15, "15", "Other Music (Other M)"},
    {16, "16", "Weather & Metr (Weather)"},
    {17, "17", "Finance"},
    {18, "18", "Children's Progs (Children)"},
    {19, "19", "Social Affairs (Social)"},
    {20, "20", "Religion"},
    {21, "21", "Phone In"},
    {22, "22", "Travel & Touring (Travel)"},
    {23, "23", "Leasure & Hobby (Leasure)"},
    {24, "24", "Jazz Music (Jazz)"},
    {25, "25", "Country Music (Country)"},
    {26, "26", "National Music (Nation M)"},
    {27, "27", "Oldies Music (Oldies)"},
    {28, "28", "Folk Music (Folk M)"},
    {29, "29", "Documentary (Document)"},
    {30, "30", "Alarm Test (TEST)"},
    {31, "31", "Alarm - Alarm ! (Alarm !)"},
};

constexpr OptionRow kRbdsProgrammeTypeOptionsRows[] = {
    {0, "0", "None"},
    {1, "1", "News"},
    {2, "2", "Information"},
    {3, "3", "Sports"},
    {4, "4", "Talk"},
    {5, "5", "Rock"},
    {6, "6", "Classic Rock"},
    {7, "7", "Adult Hits"},
    {8, "8", "Soft rock"},
    {9, "9", "Top 40"},
    {10, "10", "Country"},
    {11, "11", "Oldies"},
    {12, "12", "Soft"},
    {13, "13", "Nostalgia"},
    {14, "14", "Jazz"},
    {15, "15", "Classical"},
    {16, "16", "Rhythm and blues"},
    {17, "17", "Soft rhythm and blues"},
    {18, "18", "Language"},
    {19, "19", "Religious music"},
    {20, "20", "Religious talk"},
    {21, "21", "Personality"},
    {22, "22", "Public"},
    {23, "23", "College"},
    {24, "24", "Spanish Talk"},
    {25, "25", "Spanish Music"},
    {26, "26", "Hip Hop"},
    {27, "27", "Unassigned (27)"},
    {28, "28", "Unassigned (28)"},
    {29, "29", "Weather"},
    {30, "30", "Emergency test"},
    {31, "31", "Emergency"},
};

constexpr OptionRow kSelfTestTypeOptionsRows[] = {
    {0, "Standard", "Standard"},
    {1, "Glitch", "Glitch"},
};

constexpr OptionRow kProcessPriorityOptionsRows[] = {
    {0, "0", "Normal"},
    {1, "1", "High"},
    {2, "2", "Realtime"},
};

constexpr OptionRow kLatencyBlockSizeOptionsRows[] = {
    {7, "128", "128 samples"},
    {8, "256", "256 samples"},
    {9, "512", "512 samples"},
    {10, "1024", "1024 samples"},
    {11, "2048", "2048 samples"},
    {12, "4096", "4096 samples"},
};

constexpr OptionRow kLowToHighOptionsRows[] = {
    {0, "0", "Low"},
    {2, "2", "Medium"},
    {3, "3", "Medium-High"},
    {1, "1", "High"},
};

constexpr OptionRow kShortLongTermOptionsRows[] = {
    {1, "1", "Short term"},
    {2, "2", "Long term"},
    {3, "3", "Either"},
    {4, "4", "Both"},
};

constexpr OptionRow kCpuLimitOptionsRows[] = {
    {4, "1", "Very low (Pi 3)"},
    {3, "Pi 4", "Low (Pi 4)"},
    {2, "Medium", "Medium "},
    {1, "0", "Sane maximum"},
    {0, "Limitless", "Limitless, follow preset"},
};

constexpr OptionRow kOversamplingOptionsRows[] = {
    {0, "Never", "Never oversample (Non-compliant FM)"},
    {1, "Follow main Quality setting", "Depending on main Quality setting (Non-compliant FM)"},
    {2, "Always", "Always use oversampling"},
};

constexpr OptionRow kPhaseLinearOptionsRows[] = {
    {0, "Auto", "Automatic selection - phase linear if it does not cause artifacts"},
    {1, "Yes", "Always phase linear - causes artifacts at lower latency values"},
    {2, "No", "Never phase linear"},
};

constexpr OptionRow kTimeConstantOptionsRows[] = {
    {0, "50", "50 µs"},
    {1, "75", "75 µs"},
};

constexpr OptionRow kTimeConstantOrNoneOptionsRows[] = {
    {-1, "None", "None"},
    {0, "50", "50 µs"},
    {1, "75", "75 µs"},
};

constexpr OptionRow kUecpAsciiOptionsRows[] = {
    {0, "UECP", "UECP"},
    {1, "ASCII", "ASCII"},
};

constexpr OptionRow kLeftRightModeOptionsRows[] = {
    {0, "Left/Right", "Left/Right"},
    {1, "L-R", "Left-Right"},
    {2, "L-R Quadrature", "Left-Right Quadrature"},
};

constexpr OptionRow kFmInputOptionsRows[] = {
    {1, "Input 1", "Input 1 (normal input)"},
    {2, "Input 2", "Input 2 (SCA input)"},
};

constexpr OptionRow kProtectionModeOptionsRows[] = {
    {0, "Legacy", "Legacy (bad, for compatibility)"},
    {1, "Moving slopes", "Improved protection"},
    {2, "Moving slopes Composite", "Improved protection (slightly better, higher CPU when using Composite Clipper)"},
};

constexpr OptionRow kPlacementOptionsRows[] = {
    {0, "Top", "Top"},
    {1, "Bottom", "Bottom"},
    {-1, "None", "None"},
};

constexpr OptionRow kChannelSelectionOptionsRows[] = {
    {0, "Stereo", "Stereo"},
    {1, "Left", "Left channel only"},
    {2, "Right", "Right channel only"},
    {3, "Mono", "Mono (left + right)"},
    {1000, "Swap", "Swap left/right"},
};

constexpr OptionRow kFilterSteepnessOptionsRows[] = {
    {1, "Standard", "Normal steepness"},
    {2, "Optimal", "Probably optimal"},
    {3, "Steep Optimal", "Steep optimal"},
    {4, "Hilbert", "Extreme (pure Hilbert) - bad!"},
};

constexpr OptionRow kDisplaySyncOptionsRows[] = {
    {0, "Input", "Input"},
    {1, "Normal output", "HD output"},
    {2, "FM output", "FM output"},
    {3, "Monitoring output", "Monitoring output"},
};

constexpr OptionRow kLevelDetectorOptionsRows[] = {
    {0, "Peak", "Peak"},
    {9, "Symmetrical RMS", "Symmetric RMS"},
    {10, "Symmetrical peak", "Symmetric Peak"},
    {5, "RMS (real RMS)", "  RMS (deprecated)"},
    {6, "RMS (real RMS white noise compensated)", "  RMS (deprecated, +1.75 dB, white noise matches Averaging)"},
    {4, "RMS (improved)", "  Averaging (deprecated, compatibility)"},
    {1, "RMS", "  Averaging (deprecated, compatibility +2.3 dB)"},
};

constexpr OptionRow kLevelDetectorAnalogOptionsRows[] = {
    {0, "Peak", "Peak"},
    {9, "Symmetrical RMS", "RMS         (Symmetrical RMS in Analog mode)"},
    {10, "Symmetrical peak", "Peak        (Symmetric Peak in Analog mode)"},
    {5, "RMS (real RMS)", "Peak        (RMS in Analog mode)"},
    {6, "RMS (real RMS white noise compensated)", "Peak        (RMS +1.75 dB, white noise matches Averaging in Analog mode)"},
    {4, "RMS (improved)", "RMS         (Averaging in Analog mode)"},
    {1, "RMS", "RMS (compatibility +2.3 dB) (Averaging +2.3 dB in Analog mode)"},
};

constexpr OptionRow kOperatingModeOptionsRows[] = {
    {0, "Simple", "Simple"},
    {1, "Basic", "Basic"},
    {2, "Advanced", "Advanced"},
    {3, "Expert", "Expert"},
    {4, "Extreme Tweaker", "Extreme Tweaker"},
};

constexpr OptionRow kReleaseModeOptionsRows[] = {
    {0, "Standard", "Standard release"},
    {3, "Progressive", "Progressive release"},
    {2, "Progressive only for max speed", "Progressive release, but only for maximum speed"},
    {1, "Progressive only for variable speed", "Progressive release, but not for maximum speed"},
};

constexpr OptionRow kOldNewDynamicOptionsRows[] = {
    {1, "Old", "Digital"},
    {2, "New", "Analog"},
    {3, "Dynamic", "Adaptive"},
};

constexpr OptionRow kAgcVersionOptionsRows[] = {
    {1, "AGC 1", "Legacy AGC"},
    {2, "AGC 2", "Current AGC"},
};

constexpr OptionRow kBandCountOptionsRows[] = {
    {4, "8", "8 bands"},
    {5, "16", "16 bands"},
    {6, "32", "32 bands"},
    {7, "64", "64 bands"},
    {8, "128", "128 bands"},
    {9, "256", "256 bands"},
    {10, "512", "512 bands"},
    {11, "1024", "1024 bands"},
    {12, "2048", "2048 bands"},
};

constexpr OptionRow kAutoDetectOptionsRows[] = {
    {0, "Auto detect", "Auto detect"},
    {1, "No", "No"},
    {2, "Yes", "Yes"},
};

constexpr OptionRow kAgcAndMultibandPlacementOptionsRows[] = {
    {0, "Before Phase Delay", "Before Auto EQ"},
    {1, "Before AGC", "Before AGC"},
    {2, "After AGC", "Before Multibands"},
    {3, "Before Multibands", "Before Multibands, after True Bass if set to Before Multibands (bad)"},
    {4, "Between Multibands", "Between Multibands"},
    {5, "After Multibands", "After Multibands"},
};

constexpr OptionRow kMultibandPlacementOptionsRows[] = {
    {0, "Before Multibands", "Before Multibands"},
    {1, "Between Multibands", "Between Multibands"},
    {2, "After Multibands", "After Multibands"},
};

constexpr OptionRow kMultibandPlacementOptions2Rows[] = {
    {0, "Before Multibands", "Before Multibands"},
    {1, "Between Multibands", "Between Multibands"},
    {2, "After Multibands", "After Multibands"},
};

constexpr OptionRow kBeforeBetweenMultibandOptionsRows[] = {
    {0, "Before Multibands", "Before Multibands"},
    {1, "Between Multibands", "Between Multibands"},
};

constexpr OptionRow kBetweenAfterMultibandOptionsRows[] = {
    {1, "Between Multibands", "Between Multibands"},
    {2, "After Multibands", "After Multibands"},
};

constexpr OptionRow kMultibandOrClipperPlacementOptionsRows[] = {
    {0, "Before Multibands", "Before Multibands"},
    {1, "Between Multibands", "Before Multibands"},
    {2, "Between Multibands new", "Between Multibands"},
    {3, "Before Multiband 2", "Before 2nd Multiband"},
    {4, "Before Clipper", "Before Clipper"},
};

constexpr OptionRow kVirivuzedPlacementOptionsRows[] = {
    {0, "0", "Before Virivuzed"},
    {1, "1", "After Virivuzed"},
};

constexpr OptionRow kInputOrClipperPlacementOptionsRows[] = {
    {1, "1", "Before all processing"},
    {0, "0", "Before the final clipper"},
};

constexpr OptionRow kClipperOrCompressorPlacementOptionsRows[] = {
    {0, "Before clipper", "Before clipper"},
    {1, "Before singleband compressor", "Before singleband compressor"},
};

constexpr OptionRow kOversamplingFactorOptionsRows[] = {
    {0, "No", "Not oversampled"},
    {1, "2", "2x oversampled"},
    {2, "4", "4x oversampled"},
};

constexpr OptionRow kExciterStyleOptionsRows[] = {
    {1, "Exciter", "Exciter"},
    {0, "Old style", "Old style Duzezazo Zorur"},
};

constexpr OptionRow kCurveSourceOptionsRows[] = {
    {0, "0", "Draw by hand"},
    {1, "1", "Use parametric settings"},
};

constexpr OptionRow kHarmonicLimitModeOptionsRows[] = {
    {1, "Limit below thesholds", "Limit harmonics below thresholds"},
    {0, "Reduce by specified amount", "Reduce all harmonics by a specified amount"},
};

constexpr OptionRow kPercentLevelOptionsRows[] = {
    {1, "High", "High (100%)"},
    {2, "Medium", "Medium (50%)"},
    {3, "Low", "Low (33%)"},
    {4, "Very low", "Very low (25%)"},
};

constexpr OptionRow kRoomPlateOptionsRows[] = {
    {0, "Room", "Room (3D)"},
    {1, "Plate", "Plate (2D)"},
};

constexpr OptionRow kTopEndGenerationOptionsRows[] = {
    {1, "Smart", "Smart, based on audio"},
    {0, "Never", "Never generate top end"},
    {2, "Always", "Always generate top end"},
};

constexpr OptionRow kBigIntermediateAllOptionsRows[] = {
    {0, "Big only", "Big only (worst quality)"},
    {1, "Big and intermediate", "Big and intermediate"},
    {2, "All", "All (best quality)"},
};

constexpr OptionRow kBassBandAdjustOptionsRows[] = {
    {0, "0", "Adjust bass bands relative to each other (ignore top band levels)"},
    {1, "1", "Adjust bass bands relative to top band"},
};

constexpr OptionRow kLimiterModeOptionsRows[] = {
    {2, "2", "Follow RMS/Ratio of Compressor"},
    {0, "0", "Normal (infinite ratio)"},
    {1, "1", "Legacy"},
    {3, "3", "Traditional limiter"},
};

constexpr OptionRow kClipperShapeOptionsRows[] = {
    {0, "Hard", "Hard"},
    {1, "Soft", "Cubic (soft)"},
    {2, "Ultrasoft", "Sine (ultrasoft)"},
    {3, "Configurable", "Asymptotic (configurable)"},
};

constexpr OptionRow kStreamFormatOptionsRows[] = {
    {0, "MP3 128", "MP3 128 kbit/s (LAME)"},
    {1, "MP3 192", "MP3 192 kbit/s (LAME)"},
    {2, "MP3 256", "MP3 256 kbit/s (LAME)"},
    {3, "MP3 320", "MP3 320 kbit/s (LAME)"},
    {4, "Ogg Vorbis 64", "OGG 64 kbit/s"},
    {5, "Ogg Vorbis 96", "OGG 96 kbit/s"},
    {6, "Ogg Vorbis 128", "OGG 128 kbit/s"},
    {7, "Ogg Vorbis 192", "OGG 192 kbit/s"},
    {8, "Ogg Vorbis 256", "OGG 256 kbit/s"},
    {9, "Ogg Vorbis 320", "OGG 320 kbit/s"},
    {10, "Ogg Vorbis 384", "OGG 384 kbit/s"},
    {12, "FLAC", "FLAC (only via libVLC)"},
};

constexpr OptionRow kStreamCodecOptionsRows[] = {
    {0, "MP3", "MP3 (LAME)"},
    {1, "Vorbis", "ogg/Vorbis"},
};

constexpr OptionRow kStreamSampleRateOptionsRows[] = {
    {0, "Default", "Follow main"},
    {1, "32000", "32 kHz"},
    {2, "44100", "44.1 kHz"},
    {3, "48000", "48 kHz"},
};

constexpr OptionRow kStreamServerOptionsRows[] = {
    {0, "Icecast", "IceCast"},
    {2, "Shoutcast", "ShoutCast 1"},
    {1, "HTTP streaming", "HTTP streaming (only via libVLC)"},
};

constexpr OptionRow kTransportProtocolOptionsRows[] = {
    {0, "TCP", "TCP/IP"},
    {1, "UDP", "UDP/IP"},
};

constexpr OptionRow kOutputSyncOptionsRows[] = {
    {0, "0", "Auto"},
    {2, "2", "Off"},
    {1, "1", "On"},
};

constexpr OptionRow kInput2ModeOptionsRows[] = {
    {2, "Backup", "Backup - switch to this if input 1 is silent"},
    {1, "Combine", "Combine with main input (add)"},
    {0, "The VURU", "The VURU - Built-in microphone processor"},
    {3, "External RDS", "External RDS input"},
    {4, "SCA", "SCA 1/2 input"},
};

constexpr OptionRow kAsioBlockSizeOptionsRows[] = {
    {0, "Default", "Default (follow driver)"},
    {1, "16", "16 samples (extremely low)"},
    {2, "32", "32 samples"},
    {3, "48", "48 samples"},
    {4, "64", "64 samples"},
    {5, "80", "80 samples"},
    {6, "96", "96 samples"},
    {7, "112", "112 samples"},
    {8, "128", "128 samples"},
    {9, "144", "144 samples"},
    {10, "160", "160 samples"},
    {11, "176", "176 samples"},
    {12, "192", "192 samples"},
    {13, "240", "240 samples"},
    {14, "256", "256 samples"},
    {15, "368", "384 samples"},
    {16, "480", "480 samples"},
    {17, "512", "512 samples"},
    {18, "720", "720 samples"},
    {19, "960", "960 samples"},
    {20, "1024", "1024 samples"},
    {21, "2048", "2048 samples"},
    {22, "4096", "4096 samples"},
};

constexpr OptionRow kInputSampleRateOptionsRows[] = {
    {32000, "32000", "32 kHz"},
    {44100, "44100", "44.1 kHz"},
    {48000, "48000", "48 kHz"},
    {88200, "88200", "88.2 kHz"},
    {96000, "96000", "96 kHz"},
    {128000, "128000", "128 kHz"},
    {176400, "176400", "176.4 kHz"},
    {192000, "192000", "192 kHz"},
};

constexpr OptionRow kBlockSizeOverruleOptionsRows[] = {
    {0, "0", "No"},
    {1, "1", "Via Suggested"},
    {2, "BlockSize", "Via BlockSize"},
};

constexpr OptionRow kHostOutputSignalOptionsRows[] = {
    {1, "Nothing", "Nothing (causes problems in SAM)"},
    {0, "Silence", "Silence"},
    {3, "Normal", "De-emphasized version of FM output"},
    {6, "Streaming", "Separately processed streaming / HD / DAB+ output"},
    {4, "FM_Preemp", "Separately processed pre-emphasized left/right FM output"},
    {5, "FM_Deemp", "Separately processed de-emphasized left/right FM output"},
    {2, "Unprocessed input", "Input without processing"},
};

constexpr OptionRow kTopBottomOptionsRows[] = {
    {0, "Top", "Top"},
    {1, "Bottom", "Bottom"},
};

constexpr OptionRow kMpxOutputOptionsRows[] = {
    {0, "1", "MPX Out 1 (Left)"},
    {1, "2", "MPX Out 2 (Right)"},
};

constexpr OptionRow kCpuPreferenceOptionsRows[] = {
    {1, "Throughput", "Optimize for throughput"},
    {2, "Latency", "Optimize for latency"},
    {3, "Manual", "Set CPU preferences manually"},
    {0, "None", "Only use one thread"},
};

} // namespace

OptionList hideViewEditOptions() { return optionListFromRows<kHideViewEditOptionsRows>(); }
OptionList hideViewEditOptions2() { return optionListFromRows<kHideViewEditOptions2Rows>(); }
OptionList rurezAfMethodOptions() { return optionListFromRows<kRurezAfMethodOptionsRows>(); }
OptionList testToneOptions() { return optionListFromRows<kTestToneOptionsRows>(); }
OptionList afMethodABOptions() { return optionListFromRows<kAfMethodABOptionsRows>(); }
OptionList rdsProgrammeTypeOptions() { return optionListFromRows<kRdsProgrammeTypeOptionsRows>(); }
OptionList rbdsProgrammeTypeOptions() { return optionListFromRows<kRbdsProgrammeTypeOptionsRows>(); }
OptionList selfTestTypeOptions() { return optionListFromRows<kSelfTestTypeOptionsRows>(); }
OptionList processPriorityOptions() { return optionListFromRows<kProcessPriorityOptionsRows>(); }
OptionList latencyBlockSizeOptions() { return optionListFromRows<kLatencyBlockSizeOptionsRows>(); }
OptionList lowToHighOptions() { return optionListFromRows<kLowToHighOptionsRows>(); }
OptionList shortLongTermOptions() { return optionListFromRows<kShortLongTermOptionsRows>(); }
OptionList cpuLimitOptions() { return optionListFromRows<kCpuLimitOptionsRows>(); }
OptionList oversamplingOptions() { return optionListFromRows<kOversamplingOptionsRows>(); }
OptionList phaseLinearOptions() { return optionListFromRows<kPhaseLinearOptionsRows>(); }
OptionList timeConstantOptions() { return optionListFromRows<kTimeConstantOptionsRows>(); }
OptionList timeConstantOrNoneOptions() { return optionListFromRows<kTimeConstantOrNoneOptionsRows>(); }
OptionList uecpAsciiOptions() { return optionListFromRows<kUecpAsciiOptionsRows>(); }
OptionList leftRightModeOptions() { return optionListFromRows<kLeftRightModeOptionsRows>(); }
OptionList fmInputOptions() { return optionListFromRows<kFmInputOptionsRows>(); }
OptionList protectionModeOptions() { return optionListFromRows<kProtectionModeOptionsRows>(); }
OptionList placementOptions() { return optionListFromRows<kPlacementOptionsRows>(); }
OptionList channelSelectionOptions() { return optionListFromRows<kChannelSelectionOptionsRows>(); }
OptionList filterSteepnessOptions() { return optionListFromRows<kFilterSteepnessOptionsRows>(); }
OptionList displaySyncOptions() { return optionListFromRows<kDisplaySyncOptionsRows>(); }
OptionList levelDetectorOptions() { return optionListFromRows<kLevelDetectorOptionsRows>(); }
OptionList levelDetectorAnalogOptions() { return optionListFromRows<kLevelDetectorAnalogOptionsRows>(); }
OptionList operatingModeOptions() { return optionListFromRows<kOperatingModeOptionsRows>(); }
OptionList releaseModeOptions() { return optionListFromRows<kReleaseModeOptionsRows>(); }
OptionList oldNewDynamicOptions() { return optionListFromRows<kOldNewDynamicOptionsRows>(); }
OptionList agcVersionOptions() { return optionListFromRows<kAgcVersionOptionsRows>(); }
OptionList bandCountOptions() { return optionListFromRows<kBandCountOptionsRows>(); }
OptionList autoDetectOptions() { return optionListFromRows<kAutoDetectOptionsRows>(); }
OptionList agcAndMultibandPlacementOptions() { return optionListFromRows<kAgcAndMultibandPlacementOptionsRows>(); }
OptionList multibandPlacementOptions() { return optionListFromRows<kMultibandPlacementOptionsRows>(); }
OptionList multibandPlacementOptions2() { return optionListFromRows<kMultibandPlacementOptions2Rows>(); }
OptionList beforeBetweenMultibandOptions() { return optionListFromRows<kBeforeBetweenMultibandOptionsRows>(); }
OptionList betweenAfterMultibandOptions() { return optionListFromRows<kBetweenAfterMultibandOptionsRows>(); }
OptionList multibandOrClipperPlacementOptions() { return optionListFromRows<kMultibandOrClipperPlacementOptionsRows>(); }
OptionList virivuzedPlacementOptions() { return optionListFromRows<kVirivuzedPlacementOptionsRows>(); }
OptionList inputOrClipperPlacementOptions() { return optionListFromRows<kInputOrClipperPlacementOptionsRows>(); }
OptionList clipperOrCompressorPlacementOptions() { return optionListFromRows<kClipperOrCompressorPlacementOptionsRows>(); }
OptionList oversamplingFactorOptions() { return optionListFromRows<kOversamplingFactorOptionsRows>(); }
OptionList exciterStyleOptions() { return optionListFromRows<kExciterStyleOptionsRows>(); }
OptionList curveSourceOptions() { return optionListFromRows<kCurveSourceOptionsRows>(); }
OptionList harmonicLimitModeOptions() { return optionListFromRows<kHarmonicLimitModeOptionsRows>(); }
OptionList percentLevelOptions() { return optionListFromRows<kPercentLevelOptionsRows>(); }
OptionList roomPlateOptions() { return optionListFromRows<kRoomPlateOptionsRows>(); }
OptionList topEndGenerationOptions() { return optionListFromRows<kTopEndGenerationOptionsRows>(); }
OptionList bigIntermediateAllOptions() { return optionListFromRows<kBigIntermediateAllOptionsRows>(); }
OptionList bassBandAdjustOptions() { return optionListFromRows<kBassBandAdjustOptionsRows>(); }
OptionList limiterModeOptions() { return optionListFromRows<kLimiterModeOptionsRows>(); }
OptionList clipperShapeOptions() { return optionListFromRows<kClipperShapeOptionsRows>(); }
OptionList streamFormatOptions() { return optionListFromRows<kStreamFormatOptionsRows>(); }
OptionList streamCodecOptions() { return optionListFromRows<kStreamCodecOptionsRows>(); }
OptionList streamSampleRateOptions() { return optionListFromRows<kStreamSampleRateOptionsRows>(); }
OptionList streamServerOptions() { return optionListFromRows<kStreamServerOptionsRows>(); }
OptionList transportProtocolOptions() { return optionListFromRows<kTransportProtocolOptionsRows>(); }
OptionList outputSyncOptions() { return optionListFromRows<kOutputSyncOptionsRows>(); }
OptionList input2ModeOptions() { return optionListFromRows<kInput2ModeOptionsRows>(); }
OptionList asioBlockSizeOptions() { return optionListFromRows<kAsioBlockSizeOptionsRows>(); }
OptionList inputSampleRateOptions() { return optionListFromRows<kInputSampleRateOptionsRows>(); }
OptionList blockSizeOverruleOptions() { return optionListFromRows<kBlockSizeOverruleOptionsRows>(); }
OptionList hostOutputSignalOptions() { return optionListFromRows<kHostOutputSignalOptionsRows>(); }
OptionList topBottomOptions() { return optionListFromRows<kTopBottomOptionsRows>(); }
OptionList mpxOutputOptions() { return optionListFromRows<kMpxOutputOptionsRows>(); }
OptionList cpuPreferenceOptions() { return optionListFromRows<kCpuPreferenceOptionsRows>(); }
