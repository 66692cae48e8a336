#pragma once

#include "platform/ThreadPlacement.h"

#include <array>
#include <cstdint>
#include <string>

// The settings side's copy of every value that the pages mirror: the page builders give each
// item its value from here, the page-state pass copies the items' values back into it and the
// read-out pass hands it to the items again. The processing instance takes what it needs when
// the page-state pass commits (SettingsTreeHost::commitSettings), which runs under the tree
// lock like every pass. The display record's bound fields are the record's own: this copy takes
// them from the record before the builders run and at the start of every read-out pass
// (SettingsTreeHost::takeDisplayRecord), so what other code wrote into the record (the window its
// placement) reaches the items. Whoever writes these fields, or the record's, from outside the
// passes (the window code moving the window, the preset application, the sound-card side) takes
// the tree lock first (SettingsTree::lockTree), so a pass never sees a half-written record.
//
// The records are grouped by the object that owns the value in the running program; their
// factory values are that object's start values.

// The window and the GUI switches (the display record).
struct DisplayValues {
    // Window placement, in units of 96 DPI; -1000 means "not placed yet".
    float windowX = -1000.0f;
    float windowY = -1000.0f;
    int32_t dpi = 96;
    float windowWidth = 1302.0f;
    float windowHeight = 704.0f;
    // Client size while the window runs inside a host's window.
    float clientWidth = 1440.0f;
    float clientHeight = 768.0f;
    bool fillHost = true;
    bool navigationHidden = false;
    bool maximized = false;
    // One word per warning or question that the user can silence, in the overview page's order.
    std::array<int32_t, 29> dontShow{};
    bool iconifyOnMinimize = true;
    bool iconifyAtStartup = false;
    // The language in force (0: the built-in English), an index into the tree's language list.
    int32_t language = 0;
    int32_t skin = 0;
    float skinBrightness = 1.0f;
    bool showTooltips = true;
    bool fullScreen = false;
    bool fullHeight = false;
    bool consoleVisible = false;
    bool halfHeightScopes = false;
    bool centerTexts = false;
    // Extra text of the title bar (at most 31 characters).
    std::string titleExtra;
    float frameRate = 60.0f;
    bool safeDrawing = false;
    bool lockToAsio = false;
    float drawingSpeed = 8.0f;
    // The post-amplifier limit switch of the processing page.
    bool postAmpLimit = true;
};

// The processing object's settings that the pages bind.
struct ProcessorValues {
    float preAmpGain = 1.0f;
    float postAmpGain = 1.0f;
    int32_t sampleRate = 44100;
    int32_t displaySync = 1;
    int32_t asioBlockSize = 0;
    bool bufferRedundancy = true;
    float input1Gain = 1.0f;
    float input1Balance = 1.0f;
    int32_t channelSelection = 0;
    bool inputTiltOn = false;
    bool input2Enabled = false;
    // What input 2 is used for, as the processing applies it: on only while input 2 is enabled
    // (the page's switches keep the user's choice).
    bool input2Vuru = false;
    bool input2ExternalRds = false;
    bool input2AddToInput1 = false;
    bool input2AsBackup = false;
    int32_t input2Mode = 2;
    float input2BackupLevel = 0.25f;
    float input2BackupTime = 65.0f;
    float input2Gain = 1.0f;
    bool normalOutputEnabled = true;
    // HD output buffer, seconds (the I/O hub's start value; the page shows milliseconds).
    float normalOutputBuffer = 1.0f;
    // The host-player output override and its target.
    bool outputOverride = false;
    int32_t outputOverrideTarget = 0;
    bool autoStart = false;
    float autoStartDelay = 0.0f;
    bool watchdogSoundCard = false;
    bool restartOnCrashes = false;
    bool restartOnSoundCardTimeouts = false;
    int32_t operatingMode = 1;
    bool forceShowDeprecated = false;
    bool keepDeprecated = false;
    bool oldMouse = true;
    bool hearAndDifference = true;
    bool blockProcessing = false;
    // File polling.
    bool pollEnabled = false;
    std::string pollFile;
    bool pollLoadAll = false;
    // The two mirror values copied into processing setup B.
    float setupBSyncValueA = 1.0f;
    float setupBSyncValueB = 1.0f;
};

// The I/O hub's settings. The ones the I/O page shows are taken from the hub as a tree is
// prepared (PageLinks::ioHubSettings), so the page's items start with the hub's current values;
// the factory values below stand while no processing is attached.
struct IoHubValues {
    int32_t asioDevice = -1;
    // ASIO channel pairs (left, right) in the hub's order of connections: the FM output, the low
    // latency output, input 1, input 2 and the HD output. The I/O page reads and writes the last
    // six ints, the overrides it shows (input 1 left and right, input 2 left and right, HD output
    // left and right, one after the other as the hub lays them out). The first two pairs are kept
    // as well because the device defaults write them (the FM and the low latency output on
    // channels 0 and 1), the audio road opens those two outputs on them and the commit hands all
    // five pairs to the hub; the streaming output has no pair of its own to carry.
    std::array<int32_t, 10> asioChannels{{0, 1, 0, 1, 0, 1, 0, 1, 0, 1}};
    // Safety-buffer overrides in the order MME, DirectSound, WASAPI, Kernel Streaming.
    std::array<bool, 4> latencyOverride{};
    std::array<float, 4> latencyFactor{{0.5f, 0.5f, 0.3f, 0.5f}};
    // Device choices (values of the device lists, below 0 while unset: the pages fill them from
    // the machine's devices) and their kinds; they start where the hub's selections start.
    int32_t input1Device = -1;
    int32_t input2Device = -1;
    int32_t normalOutputDevice = -1;
    int32_t fmOutputDevice = -2;
    int32_t lowLatencyOutputDevice = -2;
    int32_t input1DeviceKind = 0;
    int32_t input2DeviceKind = 0;
    int32_t normalOutputDeviceKind = 0;
    int32_t input1BlockMode = 0;
    int32_t input1BlockSize = 1024;
    int32_t normalOutputBlockMode = 0;
    int32_t normalOutputBlockSize = 1024;
    float normalOutputVolume = 1.0f;
    // The HD output's fill watch (I/O 4): the I/O hub's start values. The restart items start
    // from the hub's current entries where a processing is attached (PageLinks::normalOutputRestart).
    bool autoRestart = false;
    // The fill thresholds; 2.0 above means no upper test.
    float autoRestartBelow = 0.0f;
    float autoRestartAbove = 2.0f;
    // Set by "Restart sound cards"; the sound-card side clears it when it acts.
    bool restartRequest = false;
};

// The ASIO host's settings. (The choices handed to every instance of the process are the
// process's GuiRequests; a new tree starts from the process's AsioDefaults, and from the I/O
// hub's driver and the processing's block size while no choice set them.)
struct AsioHostValues {
    int32_t workaround = 0;
    bool openAllChannels = false;
};

// A drift resampler's settings (input 1 and input 2), with the start values of the inputs'
// synchronisation records (ResamplerControl), from which the page's items start.
struct ResamplerValues {
    int32_t mode = 0;
    float speed = 0.005f;
    int32_t quality = 16;
    float runningSpeed = 0.1f;
};

// The input tilt filter's settings.
struct TiltValues {
    // RC values in seconds; 5.0 (a magnitude above 4.5) leaves a stage off.
    float rc = 5.0f;
    float rc2 = 5.0f;
    bool rc2Linked = true;
    float fadeSpeed = 0.5f;
    // The combined slope of the two stages, as the second stage's item shows it.
    float slope = 0.0f;
};

// The self test of processing framework B.
struct SelfTestValues {
    int32_t type = 0;
    float glitchThreshold = 1.0f;
    bool sendAudio = false;
    bool checkAudio = false;
    std::string folder;
};

// A colour entry of the theme: the 40 bytes of one colour's place in the theme record, which
// the colour item of the all-settings page is handed (HexItem::colourTarget) and its colour
// widget passes on to its swatch. What the entry holds is the widget's: the settings side only
// gives each colour its place, in the order of the colour words.
struct ColourEntry {
    std::array<uint32_t, 10> words{};
};
static_assert(sizeof(ColourEntry) == 40, "a colour entry is 40 bytes");

// The colour theme record of the GUI. The Model owns it (and the size record); the pages reach
// both through the page environment, which points the live values at them when a tree is
// prepared: the items take their start values from here and the GUI takes the values from the
// items.
struct ThemeValues {
    // Title bar, light accent, main accent, background and block colours (0xRRGGBB), directly
    // followed by the block intensity.
    std::array<uint32_t, 5> colours{{0x821E82, 0x00D2FF, 0xFF6400, 0x000000, 0xFFFFFF}};
    float blockWeight = 0.15f;
    // The colours' entries, in the order of the colour words.
    std::array<ColourEntry, 5> colourEntries{};
};

// The size record of the GUI (owned as the colour theme record is).
struct SizeValues {
    // Tiny, medium, normal, header, page header, huge and top-bar text sizes in points, directly
    // followed by the default margin and spacing.
    std::array<float, 7> fontSizes{{6.0f, 10.0f, 12.0f, 14.0f, 18.0f, 24.0f, 12.0f}};
    float spacing = 7.0f;
    // The most setting blocks in a row, then zoom and compactness next to each other.
    int32_t blocksPerLine = 3;
    float zoom = 1.0f;
    float compactness = 1.0f;
};

// The CPU and latency settings with the thread placements (records 2t and 2t + 1 of processing
// thread t, 21 GUI, 22 audio input, 23 audio recombination).
struct CpuValues {
    static constexpr int kRecords = 25;
    static constexpr int kGuiRecord = 21;
    static constexpr int kInputRecord = 22;
    static constexpr int kCollectRecord = 23;

    int32_t presetKind = 0;
    int32_t preference = 2;
    // The machine's default kinds (PageEnvironment sets them).
    int32_t throughputKind = 1;
    int32_t latencyKind = 1;
    bool setAffinities = true;
    int32_t priority = 1;
    bool realtimeRequest = false;
    int32_t blockSizeCode = 12;
    float quality = 1.0f;
    int32_t heavyLimit = 1;
    bool ignoreHighFrequencies = false;
    bool automaticFrequency = true;
    int32_t frequency = 19000;
    float screenRefresh = 1.0f;
    // On at most two cores or an unknown count (PageEnvironment sets it).
    bool automaticRefresh = true;
    bool showHeavyMonitoring = true;
    bool unlimitedDraw = true;
    int32_t threadCount = 1;
    bool subthreadPerChannel = true;
    std::array<CpuPlacement, kRecords> records = defaultRecords();

    // Every record anywhere with the low 32 mask bits, the GUI record (and record 20) pinned.
    static std::array<CpuPlacement, kRecords> defaultRecords()
    {
        std::array<CpuPlacement, kRecords> r{};
        r[20].forced = true;
        r[kGuiRecord].forced = true;
        return r;
    }
};

// The weekly schedule of settings files as the scheduler rows mirror it.
struct ScheduleValues {
    static constexpr int kRows = 12;

    bool enabled = false;
    bool loadAll = false;
    int32_t rowsShown = 1;
    // Per row: the time text (at most 31 characters), the file (at most 256) and the test flag.
    std::array<std::string, kRows> time{};
    std::array<std::string, kRows> file{};
    std::array<bool, kRows> test{};
};

// The chain's exclusive stage selection (processing setup B).
struct ChainStageValues {
    static constexpr int kStages = 64;
    static constexpr int32_t kNone = 99;

    std::array<bool, kStages> flags{};
    int32_t previousChoice = kNone;
    int32_t stopStage = kNone;
    // The selectors that pick the variants of the generic stages are not kept here: they are
    // the stage-selection record's own (PageLinks::stageVariants), read at each pass.
};

// Every live value of the pages of one instance.
struct PageLiveValues {
    DisplayValues display;
    ProcessorValues processor;
    IoHubValues io;
    AsioHostValues asio;
    std::array<ResamplerValues, 2> resampler{};
    TiltValues tilt;
    SelfTestValues selfTest;
    // The tree's model's colour theme and size records (PageEnvironment points them there; they
    // are the environment's own records while no model gives its records, and null in a copy of
    // the values made outside an environment).
    ThemeValues* theme = nullptr;
    SizeValues* sizes = nullptr;
    CpuValues cpu;
    ScheduleValues schedule;
    ChainStageValues stages;
    // Three copies of the block-processing flag in processing setup B.
    std::array<bool, 3> setupBBlockProcessing{};
    // The TCP console's whitelist (the program's IP whitelist).
    std::string whitelist = "127.0.0.1/32";
};
