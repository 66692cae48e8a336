#pragma once

#include "dsp/chain/EqResponseCurve.h"

#include <cstddef>
#include <cstdint>

class TableBlock;

// The sub-block records of processing setup B. Apart from the few switches and links that the
// per-block code reads (named in InstanceProcessingSetupB), their fields are stored defaults that
// no processing step of this edition reads; they are built with the values the record's
// initialisers give them and torn down with setup B. Field names follow the record's own
// description where it names a field; a stretch it describes only by position is an array.
//
// Each initialiser carries its routine name, initPart01 to initPart11. Construction and the
// defaults pass number theirs apart, so the same number on two record types can name two
// different routines (GainCurveBlock::initPart07 is the defaults pass's head reset, TableBlock's
// initPart07 the emphasis-and-equaliser kind's whole reset); within one type every number is
// one routine.
//
// The equaliser curve record of every table-based block is an EqResponseCurve; its counters carry
// the table block's: revision = generation count, ownerStamp = auxiliary count, ownerValue =
// length code, ownerFlag = the switch after the length code, binCount = history length,
// floorDb = level, combineMode = position. In the curve blocks' own terms: curveDb = curve,
// revision = generation, ownerStamp = stamp, ownerValue = lengthCode, ownerFlag = stateFlag,
// floorDb = floor, combineMode = pointMode; EqBandSet's on = bandCount, legacy = shapeFlag,
// gainDb = gains, frequencyHz = frequencies, q = widths, lfSlope = scale.

// The common first steps of every table block's reset are TableBlock::beginCurveReset.
// A table block's history clear: the first binCount curve values 0.0, the generation plus one.
void clearCurveHistory(EqResponseCurve& curve);

// A two-channel matrix, set by mode (0 to 3). Each one starts a cache line of its own, as every
// sub-block of setup B does.
struct alignas(64) ChannelMatrix {
    bool modeFlag = false;
    bool flags[4] = {};
    float weightA = 0.0f;
    float weightB = 0.0f;
    float spareA = 0.0f;
    float weightC = 0.0f;
    float weightD = 0.0f;
    float spareB = 0.0f;
    bool switchA = false;
    bool switchB = false;
    float levelA = 0.0f;
    float levelB = 0.0f;
    float ratio = 0.0f;
    float edgeLow = 0.0f;
    float edgeHigh = 0.0f;
    bool switchC = false;
    int32_t mode = 0;
    bool modeApplied = false;
    bool switchD = false;
    float values[4] = {};
    float step = 0.0f;
    bool switchE = false;
    bool switchF = false;
    float fraction = 0.0f;
    float gain = 0.0f;

    // Stores the mode, marks it applied and sets the matrix for it.
    void initPart01(int32_t mode);
    // The same with the stored mode (the defaults pass).
    void initPart02();
};

// A curve block whose head is an on switch, a byte, a count and four gains.
// 64-byte aligned; the curve state starts after the 64-byte head region.
struct alignas(64) GainCurveBlock {
    // The element's on/off switch, read per block.
    bool active = false;
    bool option = false;
    int32_t count = 0;
    float gains[4] = {};
    alignas(64) EqResponseCurve curve;
    // The table block's trailer (a switch and two factors), which no reset of this kind touches.
    bool trailerFlag = false;
    float trailerFactors[2] = {};

    // The reset of this kind: curve state as new, position 1, head cleared with unit gains, the
    // history cleared (generation 1).
    void initPart08();
    // The defaults pass's reset: head cleared with unit gains, history clear, generation + 1.
    void initPart07();
};

// A curve block whose head is an on switch, a byte, a factor and a value.
// 64-byte aligned; the curve state starts after the 64-byte head region.
struct alignas(64) FactorCurveBlock {
    bool active = false;
    bool option = false;
    float factor = 0.0f;
    float value = 0.0f;
    alignas(64) EqResponseCurve curve;
    // The table block's trailer (a switch and two factors), which no reset of this kind touches.
    bool trailerFlag = false;
    float trailerFactors[2] = {};

    // The reset of this kind: curve state as new (generation 0, position -2), head false, false,
    // 0.125, 300.0.
    void initPart09();
};

// A table block of the history kind: an on switch, the curve record, a trailing switch and two
// gains. 64-byte aligned like every table block; the curve state starts after the 64-byte head
// region.
struct alignas(64) HistoryTable {
    bool enabled = false;
    alignas(64) EqResponseCurve curve;
    bool trailingSwitch = false;
    float trailingGains[2] = {};

    // The history kind's values: on switch off, history clear, length code 60, generation + 1,
    // trailing switch off and gains 1.0 and 0.5.
    void initPart05();
};

// A band object: a band header followed by the table part. The nine-band blocks own nine each;
// setup B keeps six as members (its source tables). 64-byte aligned; the curve state starts
// after the 128-byte header region.
//
// The same record is also described as the parameter curve block (ParameterCurveBlock), whose
// header names differ: active = enabledByte, option = headerSwitchA, defaultsFlag =
// headerSwitchB, extraFlag = headerSwitchC, unitGains[0..6] = unitRun[0..4], gain, gainB (one
// run of seven floats, so unitGains[5] is gain), valueA = range, valueB = coefA, valueC = coefB,
// valueD = level, countE = selector, valueF = switchValue, valueG = span, valueH = blend, flags =
// headerFlags, valueI = rate, valueJ = tailValue, valueK = tailWord; modeA and modeB are the
// same. The record keeps the band-object names: the nine-band blocks, the per-kind records
// (KindParamBlock, the band control) and the sourced blocks (SourcedBlock, the link record)
// that write this header are all built on them.
struct alignas(64) NineBandBand {
    bool enabledByte = false;
    bool headerSwitchA = false;
    bool headerSwitchB = false;
    bool headerSwitchC = false;
    int32_t modeA = 0;
    int32_t modeB = 0;
    float unitRun[5] = {};
    float gain = 0.0f;
    float gainB = 0.0f;
    float range = 0.0f;
    float coefA = 0.0f;
    float coefB = 0.0f;
    float level = 0.0f;
    int32_t selector = 0;
    float switchValue = 0.0f;
    float span = 0.0f;
    float blend = 0.0f;
    bool headerFlags[4] = {};
    float rate = 0.0f;
    float tailValue = 0.0f;
    int32_t tailWord = 0;
    alignas(64) EqResponseCurve curve;

    // The table part as new with length code 12 and position -1, then the band header's values,
    // then the history clear (generation 1).
    void initPart10();
    // The defaults pass's reset: the header values again, history clear, generation + 1.
    void initPart08();

private:
    void writeHeader();
};

// A per-kind control record: writes its kind's values into its target band object.
struct KindParamBlock {
    NineBandBand* target = nullptr;
    int32_t kind = 0;
    bool stateBytes[3] = {};
    float base = 0.0f;
    float unitA = 0.0f;
    float zeroA = 0.0f;
    bool switchA = false;
    float quadA[4] = {};
    float scale = 0.0f;
    float unitB = 0.0f;
    float unitC = 0.0f;
    float zeroB = 0.0f;
    float quadB[4] = {};
    int32_t count = 0;
    float level = 0.0f;
    float zeroC = 0.0f;
    float unitD = 0.0f;
    float unitE = 0.0f;
    bool switchB = false;
    bool kindIsMinusOne = false;
    float quadC[4] = {};
    bool switchC = false;
    float quadD[4] = {};
    float quadE[4] = {};
    float unitF = 0.0f;
    float epsilon = 0.0f;
    float unitG = 0.0f;
    float unitH = 0.0f;
    bool created = false;

    // Stores kind and target, marks the record created and writes the kind's values.
    void initPart03(int32_t kind, NineBandBand* target);
    // The same by the stored kind and target; created, kind and target stay.
    void initPart01();
};

// A parameter record fed from a kind record (a band object), with a variant that also writes
// the kind record's header.
// The stretches without a name of their own are arrays in the record's order; initPart05 gives
// them their values, some by the variant (V1 alternative, V2 single, V4 combined).
struct SourcedBlock {
    bool leadSwitches[3] = {};
    bool anySwitch = false;
    bool linked = false;
    bool linkSwitches[5] = {};
    bool alternativeVariant = false;
    bool singleVariant = false;
    bool firstOption = false;
    bool combinedVariant = false;
    bool secondOption = false;
    bool variantSwitches[9] = {};
    bool thirdOption = false;
    bool tailSwitches[3] = {};
    float frontValues[14] = {};
    float paramQuad[4] = {};
    float paramE = 0.0f;
    float frontTail[2] = {};
    int32_t countP = 0;
    float levelP = 0.0f;
    float levelPB = 0.0f;
    float levelValues[13] = {};
    float pairP[2] = {};
    float levelTail[13] = {};
    bool switchB = false;
    int32_t countQ = 0;
    float curveValues[3] = {};
    float levelQ = 0.0f;
    float curveTail[9] = {};
    bool switchC = false;
    float valuesD[4] = {};
    bool switchesD[3] = {};
    float valuesE[5] = {};
    bool switchE = false;
    float valuesF[2] = {};
    bool switchesF[2] = {};
    float valuesG[4] = {};
    bool switchesG[2] = {};
    NineBandBand* kindRecord = nullptr;
    float valuesH[2] = {};

    // Links the kind record and sets the variant from the two flags (first alone: alternative,
    // both: combined, second alone: single), clears the first two options, then initPart05.
    void initPart02(NineBandBand* record, bool first, bool second);
    // The block's defaults by its variant and first option; a variant writes the kind record's
    // header as well (skipped when there is no kind record).
    void initPart05();
};

// The record of a nine-band block, with the buffers it owns: up to nine bands, each with a band
// object (always owned) and, by flags, a KindParamBlock (bit 0) and a SourcedBlock (bit 1)
// (owned). A record table counts only while its bit is set; every reader tests the bit before the
// pointer. Each one starts a cache line of its own, as every sub-block of setup B does. Its
// destructor releases, entry by entry, the kind record, the sourced record, then the band object.
//
// The owned tables are nine band objects and two tables of nine records, one right after the
// other, as the nine-band block itself lays them out: where the buffer block is also described with eight entries in its
// first group and the ninth released with the other two groups only, the nine-band block's own
// description holds (nine band objects, every one freed): a first group of eight would leave the
// ninth band object, which the set-up makes as well, unfreed. The operations on the record are
// NineBandBlock's.
struct alignas(64) AlignedBufferBlock {
    static constexpr int kBands = 9;

    bool enabled = false;
    bool switchA = false;
    bool switchB = false;
    // Bit 0: the block owns nine kind records; bit 1: nine sourced records. An unsigned word, as
    // the block's field table gives it; the account of the block's set-up calls it an int, which
    // holds the same two bits.
    uint32_t flags = 0;
    int32_t mode = 0;
    int32_t configuredMode = 0;
    bool sevenBandLayout = false;
    int32_t bandCount = 0;
    int32_t countA = 0;
    float scaleA = 0.0f;
    float scaleB = 0.0f;
    float scaleC = 0.0f;
    float levelA = 0.0f;
    float bandParamA[kBands] = {};
    float bandParamB[kBands] = {};
    float bandFrequency[kBands] = {};
    int32_t wordB = 0;
    int32_t wordC = 0;
    bool switchC = false;
    float bandParamC[kBands] = {};
    float bandParamD[kBands] = {};
    float paramRunE[15] = {};
    float levelB = 0.0f;
    bool switchD = false;
    float paramRunF[8] = {};
    float paramRunG[4] = {};
    float bandParamE[kBands] = {};
    float bandParamF[kBands] = {};
    bool switchE = false;
    bool switchF = false;
    bool alternativeMarker = false;
    float bandParamG[kBands] = {};
    bool switchG = false;
    float levelC = 0.0f;
    bool nineBandLayout = false;
    bool alternativeLayout = false;
    bool lowThreeBandLayout = false;
    // The high three-band layout (4 to 18 kHz), which the reset picks after the low one. One
    // account of this record has only a flag here that the reset does not read; the account of
    // the reset by flags gives it this layout. The builder clears it and nothing of this edition
    // sets it, so no block of setup B has the layout and both accounts give the same blocks.
    bool highThreeBandLayout = false;
    bool singleBandLayout = false;
    int32_t countD = 0;
    int32_t countE = 0;
    bool switchH = false;
    int32_t countF = 0;
    float bandMatrix[kBands][kBands] = {};
    bool bandSwitchA[kBands] = {};
    bool bandSwitchB[kBands] = {};
    bool matrixSwitch = false;
    float levelD = 0.0f;
    float levelE = 0.0f;
    float levelF = 0.0f;
    // The three pointer tables follow one another: band objects, kind records, sourced records.
    NineBandBand* bands[kBands] = {};
    KindParamBlock* kindParams[kBands] = {};
    SourcedBlock* sourced[kBands] = {};
    bool switchI = false;
    bool created = false;
    bool switchJ = false;
    bool switchK = false;
    float bandParamH[kBands] = {};
    float bandParamI[kBands] = {};
    float bandParamJ[kBands] = {};
    bool switchM = false;
    float bandParamK[kBands] = {};
    float bandParamL[kBands] = {};
    float bandParamM[kBands] = {};
    float bandParamN[kBands] = {};
    float levelG = 0.0f;
    bool switchN = false;
    float levelH = 0.0f;
    bool switchO = false;
    float levelI = 0.0f;
    float levelJ = 0.0f;
    bool switchP = false;
    bool switchQ = false;
    bool switchR = false;
    float bandParamO[kBands] = {};
    float bandParamP[kBands] = {};
    float bandParamQ[kBands] = {};
    float bandParamR[kBands] = {};
    // This system's own word after the block's last field, not one of the block's parameters: the
    // buffer block is also described with a 32-bit word between its first pointer group and the
    // other two. The nine-band block's own field order holds (the kind records right after the
    // band objects), so the word lives here instead; it holds nothing the block uses: nothing
    // sets it after construction, and the teardown does not touch it.
    int32_t groupWord = 0;

    AlignedBufferBlock() = default;
    AlignedBufferBlock(const AlignedBufferBlock&) = delete;
    AlignedBufferBlock& operator=(const AlignedBufferBlock&) = delete;
    // Frees the band objects, and the kind and sourced records only when their bit of flags is
    // set: a table whose bit is clear was never filled and is not read (releaseRecords).
    ~AlignedBufferBlock();

    // Frees the band objects and the records flags announces, clearing each pointer (the
    // destructor runs it; a later call frees nothing more).
    void releaseRecords();
};

// A nine-band block: the operations that set up and reset the record of AlignedBufferBlock, which
// owns the block's band objects and records and releases them with itself.
struct alignas(64) NineBandBlock : AlignedBufferBlock {
    // Stores the configuration, creates the nine band objects and the records flags ask for
    // (64-byte aligned), links them, then resets the block (initPart10). Before it stores the new
    // flags it frees what the old ones announce (nothing on a block that is set up the first
    // time); a record table whose bit is clear is neither read nor written. An object that cannot
    // be had writes "Memory allocation of size %d failed.\n" and leaves its entry null; the others
    // are made and set up all the same, and a record of a missing band object has no band.
    void initPart04(bool nineBand, int32_t mode, uint32_t flags, bool sevenBand, bool alternative, bool lowThreeBand,
                    bool singleBand);
    // The reset by the stored configuration: layout, level family and defaults; writes the band
    // objects and records that exist.
    void initPart10();
    // The four-band defaults (after the reset, on the last block of setup B).
    void initPart11();
};

// A parameter record of the high-frequency reconstruction stage (Duzezazo Zorur), three in
// setup B: set by initPart06 and, with its two variant switches, by initPart11. The unnamed
// parameters of the stage keep their defaults: no stage of this edition reads them.
struct AbsoluteHighsParams {
    bool on = false;
    bool switchB = false;
    float p[8] = {};
    bool switchC = false;
    bool switchD = false;
    int32_t shapeWidth = 0;
    float bandDistance = 0.0f;
    // An on/off value that the settings pass copies in (records one and three): "Block all
    // processing when doing difficult calculations".
    bool sharedFlag = false;
    float slopeUpTo = 0.0f;
    float maximumWorkingAbove = 0.0f;
    bool switchF = false;
    bool switchG = false;
    float peakDistanceMultiplier = 0.0f;
    float peakDistanceMaximum = 0.0f;
    // Where the stage sits: 0 before, 1 between, 2 after the multibands.
    int32_t location = 0;
    // The record's variant: it selects the defaults and stays for every later re-default.
    bool variantA = false;
    bool variantB = false;
    float valueD = 0.0f;
    int32_t countC = 0;
    bool switchHtoM[6] = {};
    float valueE = 0.0f;
    float valueF = 0.0f;
    bool switchN = false;
    bool switchO = false;
    float valueG = 0.0f;
    float valueH = 0.0f;
    float tripleA[3] = {};
    float tripleB[3] = {};
    float limits[8] = {};
    float valueK = 0.0f;
    float valueL = 0.0f;
    bool switchP = false;
    float quadA[4] = {};
    float valueM = 0.0f;
    bool switchQ = false;
    int32_t countD = 0;
    float valueN = 0.0f;
    float valueO = 0.0f;
    float valueP = 0.0f;

    // Every field with both variant switches off.
    void initPart06() { initPart11(false, false); }
    // Stores the two switches and writes every field by them.
    void initPart11(bool first, bool second);
};

// The linked stage record: a stage's fixed parameters (fields 1 to 43 and 46 in their order;
// arrays stand for runs of one type), a link to a history block of its own on the heap (state
// use) and a second link to a record the setup's constructor chooses: the band object that feeds
// sourced block 1. Its reset, initPart04, writes the parameters, clears the linked history block
// and leaves both links, and the two words construction owns (fields 1 and 4), as they are.
// The block set-up reads the middle two of the four flag bytes from field 29 and, through the
// second link, that band's on byte and second mode word; nothing else reads the record.
struct alignas(64) LinkedStageBlock {
    int32_t word1 = 0;
    float values2[2] = {0.000002096f, 0.000002096f};
    int32_t word4 = 0;
    float values5[2] = {0.00026822f, 0.00026822f};
    bool flag7 = true;
    float values8[3] = {1.3f, 1.3f, 512.0f};
    int32_t word11 = 2;
    float values12[5] = {0.65f, 0.33f, 3.0f, 0.3f, 0.5f};
    int32_t zero17 = 0;
    bool flag18 = true;
    float values19[2] = {1.75f, 0.75f};
    bool flag21 = true;
    int32_t zero22 = 0;
    float value23 = 0.15f;
    bool flag24 = true;
    int32_t word25 = 16384;
    bool flag26 = false;
    float value27 = 0.5f;
    int32_t zero28 = 0;
    bool flag29 = false;
    // Fields 30 and 31: read once per block by the block set-up; the reset clears them and
    // nothing else writes them.
    bool pendingSwitchA = false;
    bool pendingSwitchB = false;
    bool flag32 = false;
    float values33[4] = {50.0f, 12.0f, 4000.0f, 6.0f};
    float values37[4] = {0.32f, 1.5f, 2.0f, 4.0f};
    float values41[2] = {10.0f, 10.0f};
    bool flag43 = false;
    // The record's own history block, allocated and owned by the setup; null when it could not
    // be had.
    TableBlock* link = nullptr;
    // Band 1 of the setup's one-band block: the kind record of sourced block 1.
    NineBandBand* sourceBand = nullptr;
    bool flag46 = true;

    // The parameters to their defaults, then the linked history block's state-use clear (its
    // state word 0, its curve flat, its generation plus one, its head byte off). Keeps fields 1
    // and 4 and both links.
    void initPart04();
};

// A small level parameter set (two in the paired record): its switch and a second one, four
// values and a fifth, three stored fields (p[5] to p[7], which the record's defaults leave as
// they are), the set's index and the scale the settings side copies in. Its first ten fields
// (the two switches and p[0] to p[7]) have the types, order and start values of the first ten of
// a level parameter block.
//
// The paired record's defaults count a set as eleven fields: the switch, then p[0] to p[7], the
// index and the scale from the next 32-bit word on; they have no name for the second switch. The
// set's own declaration, which gives it, holds: the second switch lies in the bytes between the
// switch and p[0] that the eleven-field count passes over, so every field the defaults write or
// keep lies at the same place and size in both counts, and the set is 44 bytes either way.
struct LevelParamSet {
    bool enabled = false;
    // Nothing of this system reads or writes it after construction.
    bool switchB = false;
    float p[8] = {1.0f, 1.5f, 100.0f, 24.0f, 5.0f, 0.3f, 160.0f, 1.0f};
    int32_t index = -1;
    float scale = 1.0f;
};
static_assert(offsetof(LevelParamSet, p) == 4 && offsetof(LevelParamSet, index) == 36
                  && offsetof(LevelParamSet, scale) == 40 && sizeof(LevelParamSet) == 44,
              "the second switch stays within the first word, beside the set's switch");

// The paired level record: its switch, a selection word, two values, two sets with their own
// switches and a trailing flag. The block set-up passes the sets' switches on only while the
// record's switch is on.
struct PairedParamRecord {
    bool on = false;
    int32_t selection = 0;
    float valueA = 0.0f;
    float valueB = 0.0f;
    LevelParamSet sets[2];
    bool flag = false;

    // The record's defaults: off, selection 0, the two sets on with indices 0 and 1.
    void initPart06();
};

// An eight-band parameter record and the scale set that derives its band values.
struct EightBandRecord {
    bool enabled = false;
    bool flag = false;
    float bandParamA[8] = {};
    float bandParamB[8] = {};
    float bandParamC[8] = {};
    float bandParamD[8] = {};
    // Members construction leaves unset stand between the band ratios and the two switches;
    // nothing reads or writes them, and their count is not given, so one word stands for them.
    int32_t unsetBandWord = 0;
    bool switchA = false;
    bool switchB = false;
    float values[4] = {};  // valueA .. valueD
    bool switchC = false;
    bool switchD = false;
    bool switchE = false;
    float valueE = 0.0f;
    bool switchF = false;
    float valueF = 0.0f;
    float valueG = 0.0f;
    float valueH = 0.0f;
    bool switchG = false;
    bool switchH = false;
    bool switchI = false;
    float valueI = 0.0f;
    float valueJ = 0.0f;
    // A word the defaults never write: construction leaves it zero.
    int32_t spareWord = 0;
    float edgeFrequencies[7] = {};
    float bandParamE[9] = {};
    int32_t countA = 0;
    int32_t countB = 0;

    void setDefaults();
};

struct BandScaleSet {
    float master = 1.0f;
    // A word the defaults never write: construction leaves it zero.
    int32_t spareWord = 0;
    float factors[7] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

    // The defaults: master 1.0 and every factor 1.0; the spare word stays as it is.
    void setDefaults();
};

// Band values 1 to 7 of a record from its scale set: max(0.1, (scale x master) x factor), in
// single precision; value 0 stays.
void deriveBandValues(EightBandRecord& record, const BandScaleSet& scales, float scale);
