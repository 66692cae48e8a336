#pragma once

#include <cstdint>

// The processor's settings values as the settings side keeps them: the settings commit writes
// them into InstanceProcessor::settings, and InstanceProcessor::commitSettings publishes the
// whole record at once (a seqlock), from which the processing thread takes one copy per block
// (InstanceProcessor::blockSettings) and other threads take theirs. So a block never sees one
// field of a commit beside another of the commit before, and nothing reads a field while the
// settings side writes it.
//
// As plain members of the processor among its per-block fields, in the order of the processor's
// defaults, the settings thread would write them while the processing thread reads them: a data
// race that lets one block run with half of a commit (a gain of the new one beside a mode of the
// old one). Keeping them in this one published record, apart from the per-block fields they
// would sit between, mends that race.
//
// A new setting that the processing reads is one more field here: the commit writes it as it
// writes the others, the processing reads it from its block copy.

// The "CPU preferences" choice under which the thread placements are the user's own, not a
// CPU preset's.
inline constexpr int32_t kManualCpuPreferences = 3;

// The processing options that InstanceProcessor::setupProcessingA sets besides the named settings,
// in their order: words, switches, gains and levels that no setting item edits. The named
// settings it sets between them (the input tilt switch, the option gate, the bypass, the
// subcarrier bands and the input-2 choices) and after the connection reset (the optional block
// percentages and the subcarrier bands' width) are fields of their own below.
struct SetupOptions {
    int32_t wordA = 0;
    bool flagA = false;
    float levelA = 15.0f;
    bool flagB = false;
    int32_t wordB = 0;
    bool flagC = false;
    bool flagD = false;
    float gainA = 1.0f;
    float gainB = 1.0f;
    float gainC = 1.0f;
    bool flagE = false;
    bool flagF = false;
    int32_t wordC = 0;
    int32_t wordD = 0;
    bool flagG = false;
    bool flagH = false;
    bool flagI = true;
    float gainD = 1.0f;
    bool flagJ = false;
    bool flagK = true;
    bool flagL = true;
    float levelB = 3.5f;
    float levelC = 10.0f;
    bool flagM = true;
    bool flagN = true;
    int32_t wordE = 0;
    bool flagO = false;
    int32_t wordF = 1;
    bool flagP = false;
    float gainE = 1.0f;
    bool flagQ = false;
    bool flagR = false;
    bool flagS = false;
    bool flagT = false;
    bool flagU = true;
};

struct ProcessorSettings {
    // Within the record the processor's settings keep the order in which the processor declares
    // them, group by group; the per-block state that the processor declares between them stays
    // on the processor (see above). The first group: the sample rate, the refresh speed, the
    // latency and quality choices, the high-frequency choices, the operating mode, the monitoring
    // switch, the watchdogs, the auto-start, the automatic refresh, the preferred cores and the
    // CPU limit.
    int32_t inputSampleRate = 44100;
    float screenUpdate = 1.0f;
    int32_t blockSizeSetting = 12;
    float qualitySetting = 1.0f;
    bool processAt38k = false;
    bool processAt38kAutoTarget = true;
    int32_t processAt38kTarget = 19000;
    int32_t operatingMode = 1;
    // The CPU page's "Hide CPU heavy monitoring" item (OUTPUT_FM_RF_On, which is why it is also
    // known as fmRfOutputOn): true while the displays that cost much CPU are shown. The item is
    // inverted, so its switch shows "Hide" on while this is false. It is no FM output switch: the
    // FM output's is fmOutputEnabled, and the FM warnings read neither.
    bool hideCpuHeavyMonitoring = true;
    bool watchdogSoundcardEnable = false;
    bool watchdogRestartEnable = false;
    bool watchdogRestartSoundcardEnable = false;
    bool autostartEnable = false;
    float autostartDelay = 0.0f;
    bool screenUpdateAuto = true;
    bool cpuMultiple = true;
    // The CPU limit ("Limit CPU", the heavy-processing setting; the processing quality), which
    // the construction sets to 0 beside the instance number before the first group's defaults
    // give it 1: kept here rather than as the processor's own member between its schedule table
    // and instance number, because the block set-up reads it per block while a settings commit
    // writes it (the race above).
    int32_t quality = 1;
    // The second group: the input gains, the priorities, the subthread switch and the display
    // synchronisation, the input-2 backup with its threshold and silence, the underrun masking,
    // the balance and the input-2 uses.
    float input1Gain = 1.0f;
    float input2Gain = 1.0f;
    int32_t processPriority = 1;
    bool processPriorityRtDesired = false;
    bool allowMulticore = true;
    int32_t displaySync = 1;
    bool input2AddToInput1 = false;
    bool input2AsBackup = false;
    float input2BackupLevel = 0.25f;
    float input2BackupTime = 65.0f;
    bool soundCardBufferRedundancy = true;
    float input1GainBalance = 1.0f;
    // Input 2 as an external RDS input: the settings commit keeps it here with the other input-2
    // uses. The block step's work is not told to differ by it (what the pilot would follow is
    // not given), so no step of the block path reads it yet.
    bool input2ExternalRds = false;
    bool input2ModeVuru = false;
    int32_t input2Mode = 2;
    // The settings of the later steps and of the set-ups follow the two groups.
    // The Bypass setting: every block plays the input untouched while it is on. The host window
    // copies the Bypass item's current value in (GuiProgram's bypassSet); no page of this edition
    // builds the item (the configuration page holds only its heading), and without it the tray's
    // Bypass command sets and clears it. Off after construction.
    bool bypass = false;
    // Pre- and post-amplifier gains (linear).
    float preAmpGain = 1.0f;
    float postAmpGain = 1.0f;
    // The processing options of setupProcessingA (see SetupOptions).
    SetupOptions setupOptions;
    bool inputTiltOn = false;
    // The first mode switch, which the construction's set-up clears and nothing sets. The
    // processor's accounts give it two readers (the mode step and the block configuration) that
    // pass a flag of setup B on with it, but name neither that flag nor the mode flags it reaches,
    // so neither reader takes it: any term written with it would be a guess. With the switch off,
    // as it always is, the flag would pass nowhere either way.
    bool setupOptionGate = false;
    float optionalBlockPercentA = 10.0f;
    float optionalBlockPercentB = 10.0f;
    // Subcarrier bands: centre +- (250 Hz + width).
    float scaBandWidth = 7000.0f;
    float scaCarrierLow = 67000.0f;
    float scaCarrierHigh = 92000.0f;
    // The band-limit filter: its switch (the user's low-pass and, with it, the FFT high-pass),
    // the pre-filter before the processing that it allows, and the high-pass's phase-linear mode
    // (0 automatic: phase linear at block size settings above 10; 1 always; any other value
    // never). No page of this edition shows them, so they keep these values: the filter is off.
    // The switch is the processor's one low-pass switch: the mode fields' low-cut terms, the
    // chain snapshot and the set-up's rewrite of the shared record's high-pass switch all take it.
    bool lowpassFilterEnabled = false;
    bool lowpassBeforeProcessing = true;
    int32_t highpassPhaseLinearMode = 0;
    // The fifth group's settings in its order: the Hear and Difference switch, the thirteen
    // factors, the channel selection, the mouse behaviour and the CPU preset choices (the output
    // overrule beside them is none of the group's).
    // "Enable Hear and Difference buttons": the chain's difference monitor and stage limit.
    bool hearDifferenceEnabled = true;
    // Factors of the per-block code, thirteen, as the closing steps of the construction set them
    // and as the settings pages count the record whose fourth and fifth they copy; the account
    // of the construction's settings section counts twelve. Nothing reads past the fifth, so the
    // thirteenth is only set to 1.0 with the others, and a record of twelve would read the same.
    // The mode step (updateModeFlags) takes the first as the rate correction's factor, and the
    // settings passes copy the fourth and fifth into setup B. No page writes the first, so it
    // stays 1.0 and the correction is the offset alone.
    float scaleFactors[13] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    int32_t channelSelection = 0;
    bool winampOutputOverrule = false;
    int32_t winampOutputOverruleTarget = 0;
    bool oldMouse = true;
    int32_t cpuPreset = 0;
    int32_t cpuOptThroughput = 1;
    int32_t cpuOptLatency = 1;
    int32_t cpuPreferences = 2;  // 0 one thread, 1 throughput, 2 latency, kManualCpuPreferences
    // The hub's connection settings as the settings edit them (commitSettings writes them into
    // the hub).
    int32_t asioBlockSize = 0;
    float fmOutputBufferMs = 0.0f;
    float normalOutputBufferMs = 0.0f;
    float lowLatencyOutputBufferMs = 0.0f;
    bool input2Enabled = false;
    // The I/O page's input 2 switch as its page pass hands it on: with input2Enabled it puts
    // input 2 in use even while the hub has no input 2 connection configured.
    bool input2Setting = false;
    bool normalOutputEnabled = false;
    bool lowLatencyOutputEnabled = false;
    bool fmOutputEnabled = false;
    // The normal (HD) output's volume, a linear factor, and its buffer watchdog: the automatic
    // restart and the lower and upper thresholds of the doubled fill (1.0 = 100 %).
    float normalOutputVolume = 1.0f;
    bool normalOutputAutoRestart = false;
    float normalOutputRestartBelow = 0.0f;
    float normalOutputRestartAbove = 2.0f;
    bool collectImmediately = false;
};
