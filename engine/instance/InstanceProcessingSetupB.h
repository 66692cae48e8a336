#pragma once

#include "dsp/chain/LowpassSettings.h"
#include "dsp/chain/SharedRurezSettings.h"
#include "dsp/spectral/MpxBandShaper.h"
#include "dsp/spectral/TableBlock.h"
#include "engine/framework/ChainStageControl.h"
#include "engine/instance/SetupBRecords.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Processing setup B: the one large record of an instance that holds, side by side, the settings
// and set-up state of the processing blocks of its chains. Every processor owns one; it is built
// with fixed defaults (construction, then applyDefaults) and most of it keeps them for the life
// of the instance.
//
// What the running system uses:
// - lowpassSettings: both chains choose their low-pass cutoff and low-cut from it every block
//   (the chain settings snapshot copies it); while the band-limit filter is on, the block set-up
//   rewrites its highpassOn;
// - modeTable's emphasis choice with fmSettings.preEmphasis: whether pre-emphasis is in force;
// - bandShaper and emphasisTable: framework B's composite-signal blocks read them every frame;
// - rurez: the Rurez page publishes it, the chain's sender reads it every block;
// - stageControl: the chain's stage queries and the stage-selection settings pass;
// - biyf and finalGain: the chain settings snapshot reads them every block;
// - the on switches the per-block snapshots and mode flags copy once per block.
// Everything else is stored defaults.
//
// The record and every sub-block in it start on a 64-byte boundary, a cache line each.
//
// Threads: built and defaulted on the thread that builds the instance, before any chain thread
// reads it. Afterwards the settings side writes rurez (through its publish), the stage
// selection, a few scale fields and mirrored switches; the processing threads read without a
// lock (each such field a single byte, int or float).
class alignas(64) InstanceProcessingSetupB {
public:
    struct Free {
        void operator()(InstanceProcessingSetupB* setup) const;
    };
    using Owner = std::unique_ptr<InstanceProcessingSetupB, Free>;

    // Storage for one record, 64-byte aligned, with nothing constructed in it (release it with
    // free_aligned); null after "Memory allocation of size %d failed.\n" with the record's size
    // when it cannot be had.
    static void* allocate();

    // The instance's record: allocate, then the record constructed there (member defaults, then
    // the sub-block initialisation sequence). Storage that cannot be had is refused with
    // std::bad_alloc after allocate's message, where a null record would be kept: the instance's
    // construction writes the defaults through the record and hands addresses inside it to
    // framework B's blocks and the chain contexts, so it would go on through a null pointer. The
    // blocks the record allocates for itself are different: nothing processes audio through them,
    // so one that cannot be had (the heap table block, a band object or per-band record of a
    // nine-band block) leaves its pointer null after the message, and the record is built all the
    // same.
    static Owner create();

    InstanceProcessingSetupB(const InstanceProcessingSetupB&) = delete;
    InstanceProcessingSetupB& operator=(const InstanceProcessingSetupB&) = delete;
    // Frees what the seven nine-band blocks own (their band objects and the records their flags
    // announce), then the heap table block.
    ~InstanceProcessingSetupB();

    // The factory state, applied once by the processor right after construction: writes the
    // defaults of every section again with a few differences of its own (the eleven-band
    // section's first scalar 0.0, drive record 2's base 0.0, level record 2's five values, mode
    // block 1's pair B 2/3 and 7/9, history block 8 switched on with its outer bands at -12 dB),
    // re-runs the sub-block defaults by the modes, kinds, variants and links that construction
    // set, applies the overrides after their initialisers and derives the eight-band values from
    // the drive records; the Rurez switch gets its defaults last. Allocates nothing; keeps every
    // link, mode, kind, variant, created byte and the stage control.
    void applyDefaults();

    // The settings side's copy of the processor's two setup-B scales, made by the processing
    // page's builder and by every settings-tree pass: scaleA into scale of both sets of
    // pairParams and into pairTable's third gain, scaleB into stepSetHead's scale and the last
    // of levelSetB's params. No lock: single floats that no processing step reads.
    void takeScales(float scaleA, float scaleB);

    // --- leading members (from the record's first byte) ---
    ChannelMatrix channelMatrix[4];
    bool leadSwitchA = false;
    bool leadSwitchB = false;
    float elevenBandFrequency[11] = {};
    float elevenBandCoefA[11] = {};
    float elevenBandCoefB[11] = {};
    float elevenBandFactor[11] = {};
    bool leadSwitchC = false;
    bool leadSwitchD = false;
    float leadValueA = 0.0f;
    float leadValueB = 0.0f;
    float leadValueC = 0.0f;
    float leadValueD = 0.0f;
    bool leadSwitchE = false;
    bool leadSwitchF = false;
    bool leadSwitchG = false;
    float leadValueE = 0.0f;
    // Rewritten once per block by the block set-up.
    bool leadBlockSwitch = false;
    float leadValueF = 0.0f;
    float leadValueG = 0.0f;
    float leadValueH = 0.0f;
    bool leadSwitchH = false;
    bool leadSwitchI = false;
    bool leadSwitchJ = false;
    float leadValueI = 0.0f;
    float leadValueJ = 0.0f;
    // A word the defaults never write: construction leaves it zero. The run from leadSwitchA to
    // leadCountB is the eleven-band section, the first of setup B's four band dynamics sections,
    // and each of the four keeps one 32-bit field that nothing writes between its last scalar and
    // its crossover frequencies (the eight-band sections' spareWord). The member-by-member list of
    // the leading stretch passes over it; the sections' own layout has it, and that layout is
    // kept so the four sections have one shape. Nothing reads the stretch, so no result moves.
    int32_t leadSpareWord = 0;
    float octaveFrequency[8] = {};
    float leadValueK = 0.0f;
    float leadValueL = 0.0f;
    float octaveGain[8] = {};
    float leadGainA = 0.0f;
    float leadGainB = 0.0f;
    float leadGainC = 0.0f;
    float leadGainD = 0.0f;
    int32_t leadCountA = 0;
    int32_t leadCountB = 0;
    bool leadSwitchK = false;
    float leadValueM = 0.0f;
    float leadValueN = 0.0f;
    float leadValueO = 0.0f;
    float leadValueP = 0.0f;
    bool leadSwitchL = false;
    bool leadSwitchM = false;
    float leadValueQ = 0.0f;
    float leadValueR = 0.0f;
    int32_t leadLimit = 0;
    float leadCoefC = 0.0f;
    float leadCoefD = 0.0f;
    float leadValueS = 0.0f;
    NineBandBlock nineBandA;
    NineBandBlock nineBandB;
    // The linked stage record: its two switches the block set-up reads, its own history block
    // (allocated here; the defaults routine clears it through the record's reset) and the band
    // that feeds sourced block 1. The stretch after the second nine-band block is told two ways:
    // as just the three members anything touches (pendingSwitchA, pendingSwitchB, then the heap
    // table block), and as this whole stage record, whose reset the defaults routine runs with
    // its 46 fields in order. The whole record is kept: its second and third flag bytes are the
    // two pending switches (in that order), its own link is the heap table block (built and
    // freed by the setup, null when it could not be had), and its reset writes the switches
    // false, the start value nothing else gives them.
    LinkedStageBlock linkedStage;

    // --- low-pass settings and the first table blocks ---
    bool spareSwitch = false;
    alignas(64) SourcedBlock sourcedBlock1;
    alignas(64) NineBandBlock nineBandC;
    struct alignas(64) AmountSwitch {
        bool enabled = false;
        float amount = 0.0f;
        // Active when enabled and |amount| > 0.00005.
        bool active() const { return enabled && (amount > 0.00005f || amount < -0.00005f); }
    } amountSwitch;
    struct alignas(64) CountRecord {
        int32_t count = 6;
    } countRecord;
    alignas(64) LowpassSettings lowpassSettings;
    alignas(64) LowpassSettings spareLowpassSettings;
    // Its emphasis standard is the pre-emphasis choice the per-block steps test; the first entry
    // of its curve record's caller-slot table is the meter step's selection entry
    // (tableBlockFirstEntry).
    alignas(64) TableBlock modeTable;
    alignas(64) TableBlock spareTable;

    // --- band and parameter records ---
    alignas(64) EightBandRecord bandRecordA;
    alignas(64) EightBandRecord bandRecordB;
    alignas(64) BandScaleSet bandScaleA;
    alignas(64) BandScaleSet bandScaleB;
    struct alignas(64) ParamRecordA {
        bool enabled = false;
        bool flag = false;
        float values[6] = {140.0f, 0.0f, 0.000007f, 0.000241506f, 25000.0f, 1.5f};
    } paramRecordA;
    struct alignas(64) ParamRecordB {
        bool enabled = false;
        bool flag = false;
        float values[6] = {25.0f, 2.0f, 150.0f, 2.5f, 7.5f, 200000.0f};
    } paramRecordB;
    struct alignas(64) ParamRecordC {
        bool enabled = false;
        bool flag = false;
        float values[4] = {1.2f, 0.000050304f, 0.00214576f, 1.0f};
        int32_t countA = 32;
        int32_t countB = 128;
    } paramRecordC;
    struct alignas(64) VirivuzedSettings {
        bool enabled = false;
        bool switchA = false;
        bool switchB = false;
        float params[8] = {4.0f, 25.0f, 0.87f, 0.11f, 0.97f, 0.8f, 0.67f, 1020.0f};
        bool switchC = true;
        float valueA = 0.45f;
        float valueB = 0.27f;
        bool switchD = true;
        bool switchE = false;
        float valuesC[6] = {1.0f, 1.0f, 0.31f, 0.62f, 0.0f, 1.0f / 36.0f};  // valueC .. valueH
        bool switchF = true;
        float valueI = -0.25f;
        float valueJ = 0.25f;
        bool switchG = false;
        int32_t countA = 3;
        float valueK = 0.92f;
        bool switchH = true;
        bool switchI = true;
        float valuesL[6] = {1.0f, 1.0f, 0.44f, 1.16f, 1.62f, 0.9f};  // valueL .. valueQ
        bool switchJ = true;
        float valueR = 0.925f;
        int32_t countB = 1;
    } virivuzed;
    struct alignas(64) ParamRecordD {
        bool enabled = false;
        bool flag = false;
        float values[5] = {0.8f, 0.71f, 16.0f, 2.0f, 1.0f};
        int32_t count = 2;
    } paramRecordD;
    struct alignas(64) ParamRecordE {
        bool switchA = false;
        float valueA = 1.75f;
        bool switchB = false;
        bool switchC = false;
        float valueB = 1.0f;
        bool switchD = false;
        bool switchE = true;
        float valueC = 0.25f;
    } paramRecordE;
    // The headered table block, a large stage record: a header that construction sets, the front
    // group of stage parameters (its second field the mode), an embedded table block with a
    // 64-value history, and the back group (its first two fields the trailing switches). Its
    // reset, initPart03, writes both groups; nothing else reads them.
    struct alignas(64) HeaderedTableBlock {
        bool switchA = false;
        float valueA = 1.3f;
        bool switchB = false;
        float valueB = 0.0f;
        int32_t countA = 3;
        float valuesC[4] = {0.9f, 0.45f, 2.0f, 0.56f};  // valueC .. valueF
        int32_t countB = 1;
        float valueG = 40.0f;
        bool switchC = false;
        bool switchD = true;
        bool switchE = false;
        int32_t countC = 3;
        float valueH = 0.1f;
        // The front group, fields 1 to 90 in their order (arrays stand for runs of one type).
        struct StageFront {
            int32_t word1 = 6;
            int32_t mode = 15;
            float value3 = 0.1f;
            bool flags4[2] = {false, true};
            int32_t words6[3] = {0, 0, 0};
            bool flags9[3] = {true, false, true};
            float value12 = 0.71f;
            bool flag13 = false;
            int32_t word14 = 0;
            float values15[2] = {55.0f, 0.08f};
            int32_t word17 = 1;
            bool flags18[2] = {true, false};
            float values20[3] = {100.0f, 300.0f, 0.88f};
            int32_t word23 = 1;
            float values24[2] = {80.0f, 220.0f};
            float values26[8] = {0.91f, 2.4f, 1.5f, 1.0f, 0.75f, 2.0f, 4.0f, 0.27863947f};
            float values34[2] = {0.01f, 0.25f};
            float values36[4] = {1.42f, 1.19f, 1.0f, 0.25f};
            float value40 = 70.0f;
            int32_t word41 = 0;
            bool flag42 = true;
            float values43[2] = {1.5f, 4.0f};
            bool flags45[3] = {true, true, false};
            float values48[4] = {0.033f, 1.0f, 20.0f, 0.5f};
            int32_t word52 = 0;
            float values53[3] = {160.0f, 1.0f, 0.05f};
            float values56[4] = {0.2f, 0.2f, 2.0f, 0.0f};
            float value60 = 0.5f;
            bool flags61[4] = {};
            int32_t word65 = 5;
            bool flag66 = false;
            int32_t words67[2] = {0, 2};
            float values69[2] = {40.0f, 2.25f};
            bool flag71 = true;
            float values72[2] = {1.0f, 3500.0f};
            // The middle one of these three is never written by the reset.
            bool flags74[3] = {false, false, false};
            float value77 = 1.0f;
            int32_t word78 = 0;
            float value79 = 60.0f;
            int32_t words80[3] = {1, 3, 1};
            float value83 = 1.0f;
            bool flags84[2] = {true, false};
            float values86[4] = {0.1f, 15.0f, 3.5f, 4000.0f};
            float value90 = 0.4f;
        } front;
        // Built through the construction steps only (generation count 0, length code 9, history
        // length 256, position -2); the record's constructor finishes it. No history clear
        // runs on it, so its generation count stays 0.
        alignas(64) TableBlock table{TableBlock::FirstStepsOnly{}};
        // The back group, fields 91 to 132.
        struct StageBack {
            // The trailing switches: only a full reset writes them.
            bool switchA = false;
            bool switchB = true;
            bool flag93 = false;
            int32_t word94 = 8;
            float values95[3] = {1.0f, 0.95f, 1.0f};
            bool flags98[4] = {};
            int32_t word102 = 0;
            float value103 = 0.5f;
            bool flags104[3] = {true, false, true};
            int32_t words107[2] = {8, 3};
            bool flags109[4] = {};
            float values113[4] = {2.0f, 1000.0f, 0.5f, 150.0f};
            float values117[3] = {0.1f, 1.0f, 250.0f};
            bool flags120[2] = {false, true};
            int32_t word122 = 2;
            float value123 = 1.27f;
            int32_t word124 = 2;
            float value125 = 0.7f;
            bool flags126[2] = {false, true};
            float values128[4] = {400.0f, 800.0f, 0.5f, 2.0f};
            bool flag132 = true;
        } back;

        // The stage state to its defaults: with a full reset the mode 15 and the trailing
        // switches off and on; without one those three, and the middle of the three flags
        // from field 74, keep what they hold. The header and the table block are not touched.
        void initPart03(bool fullReset);
    } tableUnit;

    // --- table unit's neighbours ---
    alignas(64) KindParamBlock kindParamsA;
    alignas(64) NineBandBlock nineBandD;
    alignas(64) NineBandBlock nineBandE;
    alignas(64) GainCurveBlock plainTableA;

    // --- delay stage, Dehummer, source tables ---
    alignas(64) HistoryTable delayStageTable;
    alignas(64) KindParamBlock kindParamsB;
    alignas(64) NineBandBlock nineBandF;
    // A stage whose delay counts only from latency level 12 on.
    struct alignas(64) HighLatencyStage {
        bool enabled = false;
        bool delayCounted = true;
        bool switchB = false;
        bool switchC = false;
        float value = 1.5f;
    } highLatencyStage;
    struct DehummerDataSet {
        static constexpr int kBins = 4224;
        int32_t recordedSettings[4] = {};
        bool settingsMatch = false;
        alignas(64) float statisticA[2][kBins] = {};
        alignas(64) float statisticB[2][kBins] = {};
        alignas(64) float statisticC[2][kBins] = {};
    };
    struct alignas(64) DehummerState {
        bool enabled = false;
        bool switchA = false;
        bool switchB = false;
        float analysisFraction[3] = {0.1f, 0.1f, 0.1f};
        int32_t valueA = 0;
        float levelMultiplier[2] = {1.0f, 1.0f};
        int32_t valueB = 0;
        float sigmaMultiplier = 3.0f;
        float sigmaSteepness = 0.5f;
        bool continuousLearning = false;
        float learningValue = 0.3f;
        bool switchC = false;
        bool switchD = false;
        DehummerDataSet dataSets[2];
        bool dataPresent = false;
        bool dataFlagB = false;
        bool dataFlagC = false;
    } dehummer;
    alignas(64) SourcedBlock sourcedBlockA;
    alignas(64) NineBandBand sourceTableB;
    alignas(64) NineBandBand sourceTableA;

    // --- switchable records, level blocks, composite-spectrum settings ---
    alignas(64) SourcedBlock sourcedBlockB;
    // The level section: the head, the two level step sets, the nine-step set and the two
    // switch records after it. The record's own member list keeps them as members of their own,
    // each on its cache line; the account of their defaults speaks of one level section with a
    // header, three level records and a tail, in this order and with these values. It also gives
    // the step sets' valueB and valueC and the nine-step set's valueH and valueI as integers 0,
    // where the member list has floats: the same zero bits, and nothing reads them.
    // One step of a level step set: the step's level (dB), then a second value that nothing
    // gives one of its own.
    struct LevelStep {
        float level = 0.0f;
        float value = 0.0f;
    };
    struct alignas(64) StepSetHead {
        bool enabled = false;
        float values[7] = {1.0f, 0.5f, 0.0f, 120.0f, 120.0f, 250.0f, 1.5f};  // valueA .. valueG
        bool switchA = true;
        bool switchB = true;
        bool switchC = false;
        float scale = 1.0f;
        int32_t count = 1;
    } stepSetHead;
    struct alignas(64) LevelStepSet {
        bool enabled = false;
        float params[12] = {10.0f, 1.0f, 60.0f, 12.0f, 30.0f, 18.0f, 80.0f, 12.0f, 0.3548f, 0.5f, 4.0f, 1.0f};
        bool flagA = false;
        bool flagB = false;
        int32_t count = 1;
        float valueA = 0.0f;
        // Stored beside the values; nothing gives them a value of their own.
        float unsetA[2] = {};
        float valueB = 0.0f;
        float unsetB = 0.0f;
        // Eight steps: a level in dB and a second value each (the second values stay 0).
        LevelStep steps[8] = {{-25.0f, 0.0f}, {-35.0f, 0.0f}, {-45.0f, 0.0f}, {-55.0f, 0.0f},
                              {-65.0f, 0.0f}, {-75.0f, 0.0f}, {-80.0f, 0.0f}, {-80.0f, 0.0f}};
        bool flagC = false;
        float valueC = 0.0f;
    };
    alignas(64) LevelStepSet levelSetA;
    alignas(64) LevelStepSet levelSetB;
    struct alignas(64) NineStepSet {
        bool enabled = false;
        bool flagA = false;
        float params[4] = {0.71f, 70.0f, 12.0f, 125.0f};
        float valueA = 12.0f;
        float valueB = 1.0f;
        int32_t countA = 1;
        float valueC = 1.0f;
        bool switchA = true;
        float valueD = 2.0f;
        bool switchB = false;
        float valueE = 1.42f;
        int32_t wordA = 0;
        float valueF = 1.13f;
        float valueG = 0.0f;
        int32_t countB = 1;
        float unsetA = 0.0f;
        float valueH = 0.0f;
        float unsetB = 0.0f;
        // Eight steps laid out as the level step sets' (not sorted: -54.0 comes before -50.0),
        // then the ninth level.
        LevelStep steps[8] = {{-19.0f, 0.0f}, {-40.0f, 0.0f}, {-42.0f, 0.0f}, {-54.0f, 0.0f},
                              {-50.0f, 0.0f}, {-62.0f, 0.0f}, {-66.0f, 0.0f}, {-73.0f, 0.0f}};
        float lastLevel = -80.0f;
        bool switchC = false;
        float valueI = 0.0f;
        bool switchD = false;
    } nineStepSet;
    struct alignas(64) SwitchRecordP {
        bool enabled = false;
        bool flag = false;
        float value = 50.0f;
    } switchRecordP;
    struct alignas(64) SwitchRecordQ {
        bool enabled = false;
    } switchRecordQ;
    struct alignas(64) CurveParamRecord {
        bool enabled = false;
        bool flag = false;
        float params[4] = {10.0f, 1.0f, 0.33f, 0.66f};
        float valueA = 0.02f;
        float valueB = 2.0f;
        bool switchA = true;
        float coefficientsA[8] = {0.000014f, 0.1f, 0.00005f, 0.01f, 0.001f, 16.0f, 40.0f, 200.0f};
        float valueC = 10000.0f;
        float valueD = 20000.0f;
        float valueE = 0.5f;
        bool switchB = false;
        float coefficientsB[8] = {1.0f, 0.001f, 0.02f, 0.0008f, 0.5f, 1.0f, 0.75f, 1.3f};
        float valueF = 2.5f;
        float valueG = 0.00004f;
    } curveParams;
    alignas(64) PairedParamRecord pairParams;
    alignas(64) GainCurveBlock pairTable;
    alignas(64) NineBandBand sourceTableC;
    alignas(64) SourcedBlock sourcedBlockC;
    alignas(64) AbsoluteHighsParams levelBlockA;
    struct alignas(64) LevelAuxRecord {
        bool enabled = false;
        bool flag = false;
        int32_t value = 0;
        float valueA = 3500.0f;
        float valueB = 8000.0f;
        bool switchA = false;
        bool switchB = false;
        float gain = 1.0f;
        float valueC = 0.25f;
        float valueD = 0.01f;
        bool switchC = false;
        int32_t count = 2;
    } levelAux;
    alignas(64) AbsoluteHighsParams levelBlockB;
    alignas(64) AbsoluteHighsParams levelBlockC;
    // The composite band shaper's settings: gains 1.0, rotations 0.0, mode and band select 0.
    alignas(64) MpxBandSettings bandShaper;
    alignas(64) TableBlock emphasisTable;

    // --- FM settings, block buffers and the late sub-blocks ---
    // The FM settings record (FmSettingsRecord); the type keeps the section name FmSection that
    // its defaults and the model's warning check know it by.
    //
    // Switch records A and B are this record's two halves, as construction sets them: record A
    // runs from fmMode (its `active`) to switchF, record B from modeB (its `active`, the second
    // master switch) to switchI. The per-block passes read the two `active` switches together
    // as an element's on/off switch, and the first switch after record A's `active`
    // (preEmphasis) is the one framework B's collect step tests with the pre-emphasis choice.
    // unsetA stands between the halves and unsetB closes the record: members construction
    // leaves unset, which nothing reads (zero here), so the two halves hold exactly the values
    // the construction gives them.
    struct alignas(64) FmSection {
        bool fmMode = false;
        bool preEmphasis = true;
        bool fmOutput = false;
        bool switchA = false;
        bool stereoEncoder = false;
        bool polarStereo = false;
        bool rdsEncoder = false;
        bool highRateMode = true;
        float highRateFactor = 1.0f;
        bool switchB = false;
        float valueA = 0.91f;
        bool bs412Control = false;
        float rdsLevelPercent = 4.5f;
        float pilotLevelPercent = 9.0f;
        bool switchC = false;
        bool switchD = false;
        float valueB = 1.0f;
        int32_t countA = 3;
        bool switchE = false;
        bool pilotExcluded = false;
        bool switchF = false;
        // Stored in the record; construction gives them no value and nothing reads them.
        bool unsetA[2] = {};
        bool modeB = false;
        bool gainSwitch = false;
        int32_t gainMode = 0;
        float gainValue = 1.25f;
        float gainValueB = 0.5f;
        bool rateSwitch = false;
        bool switchG = true;
        bool switchH = true;
        bool switchI = true;
        // Close the record; construction gives them no value and nothing reads them.
        int32_t unsetB[2] = {};

        // sqrt(pilot^2 + rds^2) / 100, the pilot term 0 when excluded.
        float combinedLevel() const;
    } fmSettings;
    alignas(64) TableBlock lateTableA;
    alignas(64) NineBandBand sourceTableD;
    alignas(64) SourcedBlock sourcedBlockD;
    struct alignas(64) ParamRecordF {
        // Copied once per block into the block configuration (stage 41) by both snapshots.
        bool switchA = false;
        bool switchB = false;
        // Mirror of the setting PARAM_ALL_collect_immediately; nothing reads this copy.
        bool collectLock = false;
        bool switchD = false;
        float valueA = 0.5f;
        int32_t wordA = 0;
        float values[12] = {15.0f, 10.0f, 2.5f, 0.75f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.7f, 0.0001f, 1.0f};
        float valueB = 0.0f;
    } paramRecordF;
    alignas(64) GainCurveBlock lateTableB;
    alignas(64) FactorCurveBlock lateTableC;
    struct BlockBufferSet {
        static constexpr int kBins = 4224;
        int32_t counters[4] = {};
        bool flag = false;
        alignas(64) float buffers[3][2][kBins] = {};
    };
    // The buffer-set settings with their two buffer sets. Counted by what construction writes,
    // the settings are three switches, 0.1 three times, 1.0 twice, 3.0, 0.5, a switch, 0.3 and
    // two switches; unsetA (after the 0.1 values), unsetB (after the 1.0 values) and unsetC
    // (after the last two switches) are the members it leaves unset, kept where the record keeps
    // them. The two sets follow, then the three closing switches.
    struct alignas(64) BlockBufferRecord {
        bool switchA = false;
        bool switchB = false;
        bool switchC = false;
        float valueA = 0.1f;
        float valueB = 0.1f;
        float valueC = 0.1f;
        // The unset members stand in the record where it keeps them; construction gives them no
        // value and nothing reads them.
        float unsetA = 0.0f;
        float valueD = 1.0f;
        float valueE = 1.0f;
        float unsetB = 0.0f;
        float valueF = 3.0f;
        float valueG = 0.5f;
        bool switchD = false;
        float valueH = 0.3f;
        bool switchE = false;
        bool switchF = false;
        bool unsetC[2] = {};
        BlockBufferSet sets[2];
        bool switchG = false;
        bool switchH = false;
        bool switchI = false;
    } blockBuffers;
    alignas(64) FactorCurveBlock lateTableD;
    alignas(64) EightBandRecord bandRecordC;
    alignas(64) BandScaleSet bandScaleC;
    alignas(64) NineBandBand sourceTableE;
    alignas(64) SourcedBlock sourcedBlockE;
    alignas(64) NineBandBlock nineBandG;
    alignas(64) SourcedBlock sourcedBlockF;
    alignas(64) NineBandBand sourceTableF;

    // --- values the per-block steps write ---
    // The delay (samples) the short-block stage adds to the block latency while it runs. It stands
    // behind the laid-out sections, so that the leading members start the record, and before the
    // Rurez settings, so that the stage control stays the record's last member.
    int32_t stageDelay = 32;
    // The switch whose copy is the block set-up's high-path flag (off from construction). No
    // page or setting of this edition switches it on.
    bool stageSwitch42 = false;
    // The mode byte framework B's chain step sets from its chain context's frame flag with every
    // block (off until the first block). Atomic: the chain slots' threads write it side by side.
    std::atomic<bool> modeFlag{false};

    // --- the chain's BIYF record and final gain ---
    // The BIYF record: its place picks which of the chain's two BIYF stage points the block
    // passes (0 the first, 2 the second, any other place neither). The chain settings snapshot
    // copies it every block.
    struct BiyfRecord {
        int32_t place = 0;
    } biyf;
    // The chain's final gain (linear), applied at the end of the chain only while the instance's
    // final-gain switch is on and two passes in modes 4 and 5 are not allowed (chainFinalGain).
    float finalGain = 0.5f;

    // --- the Rurez settings and the stage selection (the last member) ---
    alignas(64) SharedRurezSettings rurez;
    alignas(64) ChainStageControl stageControl;


    // Whether pre-emphasis is in force: fmSettings.preEmphasis and the mode table's choice 0 or
    // greater.
    bool preEmphasisInForce() const { return fmSettings.preEmphasis && modeTable.emphasisChoice >= 0; }
    // The selection pair of framework B's meter step, which measures the third output in place of
    // the FM feed while the flag is set and the entry is 0 or more: the flag is the pre-emphasis
    // switch (a byte, on from the construction), the entry the first entry of the first
    // caller-slot table of the first table block's curve record (the mode table's), -1 after the
    // block's reset. No curve consumer of this program maps that slot, so the entry stays -1 and
    // the meter measures the FM feed.
    bool tableBlockEnabled() const { return fmSettings.preEmphasis; }
    int32_t tableBlockFirstEntry() const { return modeTable.curve.callerSlotSize(0); }

private:
    InstanceProcessingSetupB();
    void setLeadingMembers();
    // The eleven-band section at the front of the record (its first scalar at 1.0), then the two
    // scalar sections that follow it.
    void setElevenBandSection();
    void setScalarSections();
    void setSectionDefaults();
    void runInitialisationSequence();
    // Sourced block E's level and its kind record's run and range, right after its binding.
    void overrideSourcedBlockE();
    // The construction's overrides after sourced block F's binding: history block 5's first
    // band, then sourced block F (with the header it is linked to). Sourced block C's follow its
    // own binding. The defaults pass applies F's and C's on their own, each right after its
    // block's reset.
    void applyFinalOverrides();
    void overrideSourcedBlockF();
    void overrideSourcedBlockC();
    // Stage record h (the fields of paramRecordE before its last) and the twin factor records'
    // plain defaults.
    void setStageRecordH(const ParamRecordE& defaults);
    static void setFactorCurveDefaults(FactorCurveBlock& table);
};
