#include "engine/instance/InstanceProcessingSetupB.h"
#include "platform/AlignedAlloc.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <iterator>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Setup B as an instance starts with it: constructed, then the defaults routine.
struct SetupRig {
    SetupRig() { setup->applyDefaults(); }
    InstanceProcessingSetupB::Owner setup = InstanceProcessingSetupB::create();
    InstanceProcessingSetupB& s = *setup;
};

TEST(SetupB, LeadingMembersAndTheirExactValues)
{
    auto fresh = InstanceProcessingSetupB::create();
    EXPECT_EQ(fresh->leadValueA, 1.0f) << "the constructor's value";
    SetupRig rig;
    EXPECT_EQ(rig.s.leadValueA, 0.0f) << "the defaults routine's value";
    const float eleven[11] = {1000, 6270, 7290, 7290, 7120, 7120, 6780, 5420, 3560, 2200, 1190};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(rig.s.elevenBandFrequency[i], eleven[i]) << i;
    const float octaves[8] = {43.06640625f, 86.1328125f, 172.265625f, 344.53125f,
                              689.0625f,    1378.125f,   2756.25f,    5512.5f};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rig.s.octaveFrequency[i], octaves[i]) << i;
    EXPECT_EQ(rig.s.leadLimit, 32767);
    EXPECT_EQ(rig.s.leadCoefD, 0.000539601f);
    EXPECT_FALSE(rig.s.linkedStage.pendingSwitchA || rig.s.linkedStage.pendingSwitchB) << "read per block, cleared by the reset";
    ASSERT_NE(rig.s.linkedStage.link, nullptr);
    EXPECT_EQ(rig.s.linkedStage.link->curve.binCount, 256);
    EXPECT_EQ(rig.s.tableUnit.table.curve.binCount, 64);
    EXPECT_EQ(rig.s.tableUnit.table.curve.combineMode, -1);
    EXPECT_EQ(rig.s.tableUnit.front.mode, 15);
}

// The table unit's embedded table block is built through the construction steps, finished with
// the emphasis kind's length code, a 64-value history and position -1, and never gets a history
// clear: its generation count is 0 after construction and after the defaults routine. The heap
// table block keeps its 256-value history.
TEST(SetupB, TheTableUnitsTableBlockKeepsGenerationZero)
{
    auto fresh = InstanceProcessingSetupB::create();
    SetupRig rig;
    const struct {
        const char* when;
        const InstanceProcessingSetupB& s;
    } cases[] = {{"constructed", *fresh}, {"defaulted", rig.s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        const TableBlock& t = c.s.tableUnit.table;
        EXPECT_EQ(t.curve.revision, 0);
        EXPECT_EQ(t.curve.ownerStamp, 0);
        EXPECT_EQ(t.curve.ownerValue, 12);
        EXPECT_FALSE(t.curve.ownerFlag);
        EXPECT_EQ(t.curve.binCount, 64);
        EXPECT_EQ(t.curve.floorDb, 0.0f);
        EXPECT_EQ(t.curve.combineMode, -1);
        EXPECT_EQ(std::count(std::begin(t.curve.curveDb), std::end(t.curve.curveDb), 0.0f), 256);
        EXPECT_EQ(t.curve.bands, &t.curve.ownBands);
        EXPECT_EQ(t.curve.ownBands.on, 0);
        EXPECT_EQ(t.curve.ownBands.frequencyHz[11], 16000.0f);
        ASSERT_NE(c.s.linkedStage.link, nullptr);
        EXPECT_EQ(c.s.linkedStage.link->curve.binCount, 256) << "the heap table block";
    }
}

// The table unit's stage state: its front group ahead of the table block and its back group
// after it hold their defaults; a reset without the full start keeps the mode, the trailing
// switches and the one flag the reset never writes, a full reset writes 15, off and on.
TEST(SetupB, TheTableUnitsStageStateAndItsTwoResets)
{
    SetupRig rig;
    auto& unit = rig.s.tableUnit;
    EXPECT_EQ(unit.front.word1, 6);
    EXPECT_EQ(unit.front.value3, 0.1f);
    EXPECT_EQ(unit.front.values26[7], 0.27863947f);
    EXPECT_EQ(unit.front.values86[3], 4000.0f);
    EXPECT_EQ(unit.front.value90, 0.4f);
    EXPECT_FALSE(unit.back.switchA);
    EXPECT_TRUE(unit.back.switchB);
    EXPECT_EQ(unit.back.word94, 8);
    EXPECT_EQ(unit.back.values95[1], 0.95f);
    EXPECT_EQ(unit.back.value123, 1.27f);
    EXPECT_TRUE(unit.back.flag132);
    const auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    EXPECT_LT(at(&unit.valueH), at(&unit.front));
    EXPECT_LT(at(&unit.front.value90), at(&unit.table));
    EXPECT_LT(at(&unit.table), at(&unit.back));

    unit.front.mode = 3;
    unit.back.switchA = true;
    unit.back.switchB = false;
    unit.front.flags74[1] = true;
    unit.front.word1 = 99;
    unit.back.word94 = 99;
    unit.initPart03(false);
    EXPECT_EQ(unit.front.mode, 3);
    EXPECT_TRUE(unit.back.switchA);
    EXPECT_FALSE(unit.back.switchB);
    EXPECT_TRUE(unit.front.flags74[1]) << "never written by the reset";
    EXPECT_EQ(unit.front.word1, 6);
    EXPECT_EQ(unit.back.word94, 8);
    unit.initPart03(true);
    EXPECT_EQ(unit.front.mode, 15);
    EXPECT_FALSE(unit.back.switchA);
    EXPECT_TRUE(unit.back.switchB);
    EXPECT_TRUE(unit.front.flags74[1]);
}

// The record's storage: one record's size on a 64-byte boundary with nothing built in it (the
// one allocation is the storage itself), or null after the allocation message with the record's
// size.
TEST(SetupB, AllocateGivesAlignedStorageOrNullAfterTheMessage)
{
    fail_aligned_allocation_after(-1);
    void* storage = InstanceProcessingSetupB::allocate();
    EXPECT_EQ(aligned_allocations_counted(), 1);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(storage) % 64, 0u);
    free_aligned(storage);

    testing::internal::CaptureStderr();
    fail_aligned_allocation_after(0);
    EXPECT_EQ(InstanceProcessingSetupB::allocate(), nullptr);
    fail_aligned_allocation_after(-1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Memory allocation of size " + std::to_string(sizeof(InstanceProcessingSetupB)) + " failed.\n");
}

// The heap table block is the record's one allocation that construction can do without: its
// failure is reported and leaves the pointer null, every other member as a whole record has it.
// A failure of any other allocation still ends the construction.
TEST(SetupB, AFailedHeapTableAllocationLeavesOnlyThatPointerNull)
{
    SetupRig whole;
    testing::internal::CaptureStderr();
    // The record's own storage first, then the heap table block.
    fail_aligned_allocation_after(1);
    InstanceProcessingSetupB::Owner setup;
    EXPECT_NO_THROW(setup = InstanceProcessingSetupB::create());
    fail_aligned_allocation_after(-1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Memory allocation of size " + std::to_string(sizeof(TableBlock)) + " failed.\n");
    ASSERT_NE(setup, nullptr);
    setup->applyDefaults();
    const InstanceProcessingSetupB& s = *setup;
    const InstanceProcessingSetupB& w = whole.s;
    EXPECT_EQ(s.linkedStage.link, nullptr);
    EXPECT_EQ(s.leadValueA, w.leadValueA);
    EXPECT_EQ(s.leadLimit, w.leadLimit);
    EXPECT_EQ(s.leadCoefD, w.leadCoefD);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(s.elevenBandFrequency[i], w.elevenBandFrequency[i]) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.channelMatrix[i].mode, w.channelMatrix[i].mode) << i;
    // What the initialisation sequence after the heap table block sets up is there too.
    ASSERT_NE(s.linkedStage.sourceBand, nullptr);
    EXPECT_EQ(s.linkedStage.sourceBand, s.nineBandC.sourced[1]->kindRecord);
    for (const NineBandBlock* b : {&s.nineBandA, &s.nineBandB, &s.nineBandC, &s.nineBandD, &s.nineBandE,
                                   &s.nineBandF, &s.nineBandG})
        EXPECT_TRUE(b->created);
    EXPECT_EQ(s.kindParamsA.target, &s.sourceTableA);
    EXPECT_EQ(s.lowpassSettings.cutoffHz, w.lowpassSettings.cutoffHz);
    EXPECT_EQ(s.bandRecordB.bandParamA[3], w.bandRecordB.bandParamA[3]);
    EXPECT_EQ(s.nineBandG.bandFrequency[3], w.nineBandG.bandFrequency[3]);
    EXPECT_EQ(s.fmSettings.pilotLevelPercent, w.fmSettings.pilotLevelPercent);
    RurezSettings r;
    ASSERT_TRUE(s.rurez.tryRead(r));
    EXPECT_EQ(r.port, 4001);

    // The record's own storage is the one allocation it cannot go without.
    testing::internal::CaptureStderr();
    fail_aligned_allocation_after(0);
    EXPECT_THROW(InstanceProcessingSetupB::create(), std::bad_alloc);
    fail_aligned_allocation_after(-1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Memory allocation of size " + std::to_string(sizeof(InstanceProcessingSetupB)) + " failed.\n");
}

// A band object or per-band record of a nine-band block that cannot be had leaves its entry null
// after the message; the block's other objects are made, the record is built to its end and takes
// its defaults, and a record of the missing band has no band. The allocations are counted from
// the record's storage (0) and the heap table block (1); the one-band block comes first (nine
// band objects from 2, its nine sourced records from 11), then the block with both kinds of
// record (band objects from 20, kind records from 29).
TEST(SetupB, AFailedNineBandAllocationLeavesThatEntryNullAndBuildsTheRest)
{
    SetupRig whole;
    const InstanceProcessingSetupB& w = whole.s;
    struct Case {
        long succeeding;
        const char* what;
        std::size_t size;
        bool (*isMissing)(const InstanceProcessingSetupB&);
    };
    const Case cases[] = {
        {2, "first band object", sizeof(NineBandBand),
         [](const InstanceProcessingSetupB& s) {
             return s.nineBandC.bands[0] == nullptr && s.nineBandC.sourced[0]->kindRecord == nullptr;
         }},
        {3, "the band that feeds sourced block 1", sizeof(NineBandBand),
         [](const InstanceProcessingSetupB& s) { return s.nineBandC.bands[1] == nullptr && s.linkedStage.sourceBand == nullptr; }},
        {11, "first sourced record", sizeof(SourcedBlock),
         [](const InstanceProcessingSetupB& s) { return s.nineBandC.sourced[0] == nullptr; }},
        {29, "first kind record", sizeof(KindParamBlock),
         [](const InstanceProcessingSetupB& s) { return s.nineBandD.kindParams[0] == nullptr; }},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(c.succeeding);
        InstanceProcessingSetupB::Owner setup;
        EXPECT_NO_THROW(setup = InstanceProcessingSetupB::create()) << c.what;
        fail_aligned_allocation_after(-1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Memory allocation of size " + std::to_string(c.size) + " failed.\n")
            << c.what;
        ASSERT_NE(setup, nullptr) << c.what;
        setup->applyDefaults();
        const InstanceProcessingSetupB& s = *setup;
        EXPECT_TRUE(c.isMissing(s)) << c.what;
        int bands = 0;
        for (const NineBandBand* band : s.nineBandC.bands)
            bands += band != nullptr;
        EXPECT_EQ(bands, c.size == sizeof(NineBandBand) ? 8 : 9) << c.what;
        EXPECT_NE(s.linkedStage.link, nullptr) << c.what;
        EXPECT_EQ(s.nineBandC.bandCount, w.nineBandC.bandCount) << c.what;
        EXPECT_EQ(s.nineBandD.bandFrequency[4], w.nineBandD.bandFrequency[4]) << c.what;
        EXPECT_EQ(s.nineBandG.bandCount, 4) << c.what;
        EXPECT_EQ(s.sourcedBlockC.paramQuad[0], w.sourcedBlockC.paramQuad[0]) << c.what;
        EXPECT_EQ(s.sourceTableC.rate, w.sourceTableC.rate) << c.what;
    }
}

TEST(SetupB, LowpassSettingsTablesAndTheAmountSwitch)
{
    SetupRig rig;
    const LowpassSettings& l = rig.s.lowpassSettings;
    EXPECT_EQ(l.cutoffHz, 20000.0f);
    EXPECT_EQ(l.secondCutoffHz, 16400.0f);
    EXPECT_EQ(l.thirdCutoffHz, 4500.0f);
    EXPECT_EQ(l.rampStartHz, -1.0f);
    EXPECT_EQ(l.highpassHz, 30.0f);
    EXPECT_FALSE(l.highpassOn);
    EXPECT_TRUE(l.highpassHalfBin);
    struct Case {
        bool enabled;
        float amount;
        bool active;
    };
    for (const Case& c : {Case{true, 0.00005f, false}, Case{true, -0.00005f, false}, Case{true, 0.0001f, true},
                          Case{true, -0.0001f, true}, Case{false, 1.0f, false}}) {
        rig.s.amountSwitch.enabled = c.enabled;
        rig.s.amountSwitch.amount = c.amount;
        EXPECT_EQ(rig.s.amountSwitch.active(), c.active) << c.amount;
    }
    // The pre-emphasis choice of the mode table: 50 us, and the block cleared once more.
    EXPECT_EQ(rig.s.modeTable.emphasisChoice, 0);
    EXPECT_EQ(rig.s.modeTable.curve.revision, 2);
    EXPECT_EQ(InstanceProcessingSetupB::create()->modeTable.curve.revision, 1);
    EXPECT_TRUE(rig.s.preEmphasisInForce());
    EXPECT_EQ(rig.s.emphasisTable.emphasisChoice, 0);
    EXPECT_FALSE(rig.s.emphasisTable.equaliserOn);
}

TEST(SetupB, BandRecordsTakeTheirDerivedValues)
{
    auto fresh = InstanceProcessingSetupB::create();
    for (float v : fresh->bandRecordA.bandParamA)
        EXPECT_EQ(v, 32.768f);
    SetupRig rig;
    EXPECT_EQ(rig.s.bandRecordA.bandParamA[0], 32.768f);
    EXPECT_EQ(rig.s.bandRecordB.bandParamA[0], 32.768f);
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(rig.s.bandRecordA.bandParamA[i], 40.96f) << i;
        EXPECT_EQ(rig.s.bandRecordB.bandParamA[i], 0.1f) << "master 0: held at 0.1";
        EXPECT_EQ(rig.s.bandRecordC.bandParamA[i], 40.96f) << i;
    }
    EXPECT_EQ(rig.s.bandScaleB.master, 0.0f);
    EXPECT_EQ(rig.s.bandScaleC.master, 1.0f);
    EXPECT_EQ(fresh->bandScaleC.master, 2.0f) << "the construction sequence's value";
    EXPECT_EQ(rig.s.bandRecordA.bandParamB[1], 0.00015f * (1.0f / 12.0f));
    EXPECT_EQ(rig.s.bandRecordA.bandParamC[1], 0.025f);
    const float edges[7] = {175, 350, 700, 1400, 2750, 5500, 11000};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(rig.s.bandRecordA.edgeFrequencies[i], edges[i]);
}

// Each band section keeps one word nobody writes between its last scalar and its crossovers, each
// eight-band section one more between its band ratios and its two switches, and each drive record
// one between its base and its gains; the defaults routine leaves those words as construction
// made them.
TEST(SetupB, TheBandSectionsKeepTheirUnwrittenWords)
{
    auto setup = InstanceProcessingSetupB::create();
    InstanceProcessingSetupB& s = *setup;
    auto at = [](const void* member) { return reinterpret_cast<const char*>(member); };
    const struct {
        const char* what;
        const char* before;
        const char* after;
    } rows[] = {
        {"eleven-band section", at(&s.leadValueJ), at(&s.octaveFrequency[0])},
        {"eight-band section", at(&s.bandRecordA.valueJ), at(&s.bandRecordA.edgeFrequencies[0])},
        {"eight-band ratios", at(&s.bandRecordA.bandParamD[7]), at(&s.bandRecordA.switchA)},
        {"drive record", at(&s.bandScaleA.master), at(&s.bandScaleA.factors[0])},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.after - r.before, 8) << r.what << ": one 32-bit word between them";
    EXPECT_EQ(offsetof(EightBandRecord, edgeFrequencies), offsetof(EightBandRecord, valueJ) + 8);
    EXPECT_EQ(offsetof(BandScaleSet, factors), 8u);

    const int32_t marker = 0x5A5A5A5A;
    s.leadSpareWord = marker;
    for (EightBandRecord* r : {&s.bandRecordA, &s.bandRecordB, &s.bandRecordC}) {
        r->spareWord = marker;
        r->unsetBandWord = marker;
    }
    for (BandScaleSet* b : {&s.bandScaleA, &s.bandScaleB, &s.bandScaleC})
        b->spareWord = marker;
    s.applyDefaults();
    EXPECT_EQ(s.leadSpareWord, marker);
    for (const EightBandRecord* r : {&s.bandRecordA, &s.bandRecordB, &s.bandRecordC}) {
        EXPECT_EQ(r->spareWord, marker);
        EXPECT_EQ(r->unsetBandWord, marker);
    }
    for (const BandScaleSet* b : {&s.bandScaleA, &s.bandScaleB, &s.bandScaleC})
        EXPECT_EQ(b->spareWord, marker);
    EXPECT_EQ(InstanceProcessingSetupB::create()->bandScaleC.spareWord, 0) << "construction makes them zero";
}

// Bands 2 to 8 take max(0.1, (scale x master) x factor); band 1 keeps its own value.
TEST(SetupB, DerivedBandValuesAreHeldAtTheFloor)
{
    const struct {
        float master, factor, scale, expected;
    } cases[] = {
        {1.0f, 1.0f, 40.96f, 40.96f},
        {0.0f, 1.0f, 409.6f, 0.1f},
        {1.0f, 0.001f, 40.96f, 0.1f},  // 0.04096 is below the floor
    };
    for (const auto& c : cases) {
        EightBandRecord record;
        record.setDefaults();
        BandScaleSet scales;
        scales.master = c.master;
        std::fill(std::begin(scales.factors), std::end(scales.factors), c.factor);
        deriveBandValues(record, scales, c.scale);
        EXPECT_EQ(record.bandParamA[0], 32.768f);
        for (int i = 1; i < 8; ++i)
            EXPECT_EQ(record.bandParamA[i], std::max(0.1f, (c.scale * c.master) * c.factor)) << i;
        EXPECT_EQ(record.bandParamA[7], c.expected) << c.master << " " << c.factor;
    }
}

TEST(SetupB, DelayStageSourceTablesAndLevelSets)
{
    auto fresh = InstanceProcessingSetupB::create();
    EXPECT_EQ(fresh->delayStageTable.curve.ownerValue, 60);
    EXPECT_EQ(fresh->delayStageTable.curve.revision, 1);
    EXPECT_EQ(fresh->delayStageTable.curve.combineMode, 0);
    EXPECT_TRUE(fresh->delayStageTable.curve.ownerFlag);
    SetupRig rig;
    const HistoryTable& d = rig.s.delayStageTable;
    EXPECT_EQ(d.curve.revision, 2);
    EXPECT_EQ(d.curve.ownerValue, 60);
    EXPECT_EQ(d.trailingGains[0], 1.0f);
    EXPECT_EQ(d.trailingGains[1], 0.5f);
    EXPECT_FALSE(d.enabled);
    EXPECT_TRUE(rig.s.highLatencyStage.delayCounted);
    EXPECT_FALSE(rig.s.highLatencyStage.enabled);

    struct Kind {
        const NineBandBand& table;
        float range, span, level, switchValue;
    };
    for (const Kind& k : {Kind{rig.s.sourceTableB, 1.5f, 3.0f, 50.0f, 0.0f},
                          Kind{rig.s.sourceTableA, 16384.0f, 6.0f, 250.0f, 1.0f}}) {
        EXPECT_EQ(k.table.range, k.range);
        EXPECT_EQ(k.table.span, k.span);
        EXPECT_EQ(k.table.level, k.level);
        EXPECT_EQ(k.table.switchValue, k.switchValue);
        EXPECT_EQ(k.table.selector, 0) << "kinds 0 and 1 carry no kind -1 mark";
        EXPECT_EQ(k.table.blend, 0.0f);
        EXPECT_EQ(k.table.modeA, 2);
        EXPECT_EQ(k.table.modeB, 2);
        EXPECT_FALSE(k.table.enabledByte);
        EXPECT_TRUE(k.table.headerSwitchB);
        EXPECT_EQ(k.table.tailValue, 512.0f);
        EXPECT_EQ(k.table.coefB, 10.0f);
    }
    EXPECT_EQ(rig.s.kindParamsA.target, &rig.s.sourceTableA);
    EXPECT_EQ(rig.s.kindParamsB.target, &rig.s.sourceTableB);

    const float a[12] = {10.0f, 1.0f, 60.0f, 12.0f, 30.0f, 18.0f, 80.0f, 12.0f, 0.3548f, 0.5f, 4.0f, 1.0f};
    const float b[12] = {10.0f, 1.0f, 65.0f, 32.0f, 70.0f, 18.0f, 120.0f, 12.0f, 1.0f, 0.5f, 4.0f, 1.0f};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(rig.s.levelSetA.params[i], a[i]) << i;
        EXPECT_EQ(rig.s.levelSetB.params[i], b[i]) << i;
    }
    EXPECT_EQ(rig.s.pairParams.sets[0].index, 0);
    EXPECT_EQ(rig.s.pairParams.sets[1].index, 1);
    EXPECT_EQ(rig.s.pairParams.sets[1].p[2], 85.0f);
    EXPECT_EQ(LevelParamSet{}.index, -1);
    EXPECT_EQ(LevelParamSet{}.p[3], 24.0f);
    EXPECT_EQ(rig.s.nineStepSet.steps[3].level, -54.0f) << "not sorted";

    EXPECT_NEAR(rig.s.fmSettings.combinedLevel(), 0.100623f, 1e-6f);
    EXPECT_EQ(rig.s.fmSettings.valueA, 0.91f);
    EXPECT_FALSE(rig.s.fmSettings.fmMode);
    for (int i = 1; i < 20; ++i) {
        EXPECT_EQ(rig.s.bandShaper.gain[i], 1.0f);
        EXPECT_EQ(rig.s.bandShaper.phase[i], 0.0f);
    }
    EXPECT_EQ(rig.s.bandShaper.testMode, 0);
}

// A set on its own leads with the ten fields of a level block, in their order and with their
// start values: the two switches off, then the eight values; then its index and its scale.
TEST(SetupB, ALevelParamSetLeadsWithTheTenFieldsOfALevelBlock)
{
    EXPECT_EQ(offsetof(LevelParamSet, enabled), offsetof(AbsoluteHighsParams, on));
    EXPECT_EQ(offsetof(LevelParamSet, switchB), offsetof(AbsoluteHighsParams, switchB));
    EXPECT_EQ(offsetof(LevelParamSet, p), offsetof(AbsoluteHighsParams, p));
    EXPECT_EQ(offsetof(LevelParamSet, index), offsetof(LevelParamSet, p) + sizeof(float[8]));
    EXPECT_EQ(offsetof(LevelParamSet, scale), offsetof(LevelParamSet, index) + sizeof(int32_t));
    const LevelParamSet set;
    AbsoluteHighsParams block;
    block.initPart06();
    EXPECT_EQ(set.enabled, block.on);
    EXPECT_EQ(set.switchB, block.switchB);
    EXPECT_FALSE(set.switchB);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(set.p[i], block.p[i]) << i;
    EXPECT_EQ(set.index, -1);
    EXPECT_EQ(set.scale, 1.0f);
}

TEST(SetupB, ChannelMatricesAndTheStageControl)
{
    SetupRig rig;
    const ChannelMatrix* m = rig.s.channelMatrix;
    EXPECT_EQ(m[0].mode, 0);
    EXPECT_EQ(m[0].weightC, 0.6666667f) << "the defaults routine's coefficients";
    EXPECT_EQ(m[0].weightD, 0.7777778f);
    EXPECT_EQ(m[1].weightC, 1.0f);
    EXPECT_EQ(m[2].mode, 2);
    EXPECT_EQ(m[2].weightC, 0.5f);
    EXPECT_EQ(m[3].weightA, 0.5f);
    EXPECT_EQ(m[3].weightC, 0.8888889f);
    EXPECT_EQ(m[3].edgeLow, 1000.0f);
    EXPECT_EQ(m[3].edgeHigh, 1400.0f);
    EXPECT_EQ(m[2].edgeLow, 0.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(m[i].modeApplied);
        EXPECT_FALSE(m[i].modeFlag) << "modes 0 to 3 clear the mode switch";
        EXPECT_EQ(m[i].gain, 1.2589254f);
    }
    const ChainStageControl& c = rig.s.stageControl;
    EXPECT_EQ(c.stageLimit, 99);
    EXPECT_EQ(c.chosenStage, 99);
    EXPECT_TRUE(c.stageLimitActive);
    struct Case {
        int32_t stage, resolved;
    };
    for (const Case& r : {Case{15, 42}, Case{27, 28}, Case{30, 31}, Case{32, 33}, Case{46, 46}, Case{57, 62},
                          Case{35, 35}}) {
        const auto got = c.resolveStage(r.stage);
        EXPECT_EQ(got.element, r.resolved) << r.stage;
        EXPECT_TRUE(got.runs) << r.stage;
    }
}

// The chain's BIYF record and final gain start at place 0 and 0.5, and the defaults routine
// keeps them.
TEST(SetupB, TheBiyfRecordAndTheFinalGainStartAtPlaceZeroAndHalfGain)
{
    auto fresh = InstanceProcessingSetupB::create();
    SetupRig rig;
    for (const InstanceProcessingSetupB* s : {fresh.get(), &rig.s}) {
        EXPECT_EQ(s->biyf.place, 0);
        EXPECT_EQ(s->finalGain, 0.5f);
    }
}

// The selector rules of the two-channel matrix and the per-kind record, beyond the selectors
// that setup B gives them: a mode without a row of its own keeps the weights, the edges and the
// mode switch while the four flags clear and the other fields take their defaults; the kind -1
// mark gives the target's selector and blend, except with kind 3; a kind without a column writes
// the kind -1 column.
TEST(SetupB, SelectorsOutsideTheTablesKeepOrBorrowTheirValues)
{
    ChannelMatrix m;
    m.initPart01(3);
    m.modeFlag = true;
    m.levelA = 1.0f;
    m.mode = 7;
    m.flags[2] = true;
    m.initPart02();
    EXPECT_TRUE(m.modeFlag) << "a mode without a row keeps its mode switch";
    EXPECT_FALSE(m.flags[2]);
    EXPECT_EQ(m.weightA, 0.5f);
    EXPECT_EQ(m.weightC, 0.8888889f);
    EXPECT_EQ(m.edgeHigh, 1400.0f);
    EXPECT_EQ(m.levelA, 70.0f) << "the fields without a mode column take their defaults";
    m.mode = 1;
    m.initPart02();
    EXPECT_FALSE(m.modeFlag);
    EXPECT_EQ(m.weightA, 0.0f);

    struct Case {
        int32_t kind;
        bool minusOneMark;
        int32_t selector;
        float blend, switchValue, range, rate;
    };
    for (const Case& c : {Case{-1, true, 1, 0.5f, 0.0f, 16384.0f, 2050000.0f},
                          Case{3, true, 0, 0.0f, 0.0f, 16384.0f, 24525.0f},
                          Case{3, false, 0, 0.0f, 1.0f, 16384.0f, 24525.0f},
                          Case{7, false, 0, 0.0f, 1.0f, 16384.0f, 2050000.0f}}) {
        NineBandBand target;
        target.initPart10();
        KindParamBlock k;
        k.initPart03(c.kind, &target);
        k.kindIsMinusOne = c.minusOneMark;
        k.initPart01();
        EXPECT_EQ(target.selector, c.selector) << c.kind << c.minusOneMark;
        EXPECT_EQ(target.blend, c.blend) << c.kind << c.minusOneMark;
        EXPECT_EQ(target.switchValue, c.switchValue) << c.kind << c.minusOneMark;
        EXPECT_EQ(target.range, c.range) << c.kind << c.minusOneMark;
        EXPECT_EQ(target.rate, c.rate) << c.kind << c.minusOneMark;
    }
}

// The defaults pass's own resets of single sub-blocks, each run on a block whose values were
// changed: the gain table's head (initPart07), the band header (initPart08), the history clear
// (initPart09) and the emphasis-and-equaliser kind's whole reset (initPart07 of a table block),
// the paired record (initPart06) and the four-band values of the last nine-band block
// (initPart11). What a reset leaves stays as it was.
TEST(SetupB, TheDefaultsPassResetsOfSingleSubBlocks)
{
    SetupRig rig;
    InstanceProcessingSetupB& s = rig.s;

    GainCurveBlock& g = s.pairTable;
    g.active = g.option = true;
    g.count = 5;
    std::fill(std::begin(g.gains), std::end(g.gains), 3.0f);
    g.curve.curveDb[0] = 4.0f;
    const int32_t gainGeneration = g.curve.revision;
    g.initPart07();
    EXPECT_FALSE(g.active);
    EXPECT_FALSE(g.option);
    EXPECT_EQ(g.count, 0);
    for (float gain : g.gains)
        EXPECT_EQ(gain, 1.0f);
    EXPECT_EQ(g.curve.curveDb[0], 0.0f);
    EXPECT_EQ(g.curve.revision, gainGeneration + 1);

    NineBandBand& band = s.sourceTableC;
    band.range = 1.0f;
    band.tailValue = 2.0f;
    band.enabledByte = true;
    band.curve.curveDb[1] = 4.0f;
    const int32_t bandGeneration = band.curve.revision;
    band.curve.ownerValue = 33;
    band.initPart08();
    EXPECT_EQ(band.range, 8192.0f);
    EXPECT_EQ(band.tailValue, 512.0f);
    EXPECT_FALSE(band.enabledByte);
    EXPECT_EQ(band.curve.curveDb[1], 0.0f);
    EXPECT_EQ(band.curve.revision, bandGeneration + 1);
    EXPECT_EQ(band.curve.ownerValue, 33) << "the length code stays";

    TableBlock& t = s.spareTable;
    t.emphasisChoice = 1;
    t.equaliserOn = true;
    t.curve.curveDb[2] = 4.0f;
    const int32_t tableGeneration = t.curve.revision;
    t.initPart09();
    EXPECT_EQ(t.emphasisChoice, 0);
    EXPECT_FALSE(t.equaliserOn);
    EXPECT_EQ(t.curve.curveDb[2], 0.0f);
    EXPECT_EQ(t.curve.revision, tableGeneration + 1);
    t.curve.revision = 40;
    t.initPart07();
    EXPECT_EQ(t.curve.revision, 1) << "a new generation count, then the history clear";
    EXPECT_EQ(t.emphasisChoice, 0);

    PairedParamRecord& p = s.pairParams;
    p.on = p.flag = true;
    p.valueA = 9.0f;
    p.sets[1].p[2] = 9.0f;
    p.sets[0].index = 7;
    p.initPart06();
    EXPECT_FALSE(p.on);
    EXPECT_FALSE(p.flag);
    EXPECT_EQ(p.valueA, 0.67f);
    EXPECT_EQ(p.sets[1].p[2], 85.0f);
    EXPECT_EQ(p.sets[0].index, 0);

    NineBandBlock& b = s.nineBandG;
    b.initPart10();
    b.initPart11();
    EXPECT_EQ(b.bandCount, 4);
    EXPECT_EQ(b.bandFrequency[0], 52.0f);
    EXPECT_EQ(b.bandFrequency[3], 8800.0f);
    ASSERT_NE(b.sourced[0], nullptr);
    ASSERT_NE(b.sourced[0]->kindRecord, nullptr);
    EXPECT_EQ(b.sourced[0]->kindRecord->rate, 35000.0f);
    EXPECT_EQ(b.sourced[0]->kindRecord->selector, 9);
}

// The per-kind record's fixed values are the same for every kind, and a sourced record's values
// follow its variant: no variant, the single variant with the first option (setup B's first
// stand-alone record), the combined variant (which leaves the band's range as it was) and the
// alternative variant. Applying the defaults twice changes nothing.
TEST(SetupB, RecordDefaultsByKindAndVariant)
{
    for (int32_t kind : {-1, 0, 1, 2, 3}) {
        NineBandBand band;
        band.initPart10();
        KindParamBlock k;
        k.stateBytes[1] = true;
        k.initPart03(kind, &band);
        EXPECT_TRUE(k.created && k.switchB && k.switchC) << kind;
        EXPECT_FALSE(k.switchA || k.stateBytes[0] || k.stateBytes[1] || k.stateBytes[2]) << kind;
        EXPECT_EQ(k.base, 25.0f) << kind;
        EXPECT_EQ(k.level, 70.0f) << kind;
        EXPECT_EQ(k.count, 3) << kind;
        EXPECT_EQ(k.epsilon, 0.00001f) << kind;
        EXPECT_EQ(k.unitH, 1.0f) << kind;
        EXPECT_EQ(k.scale, kind == -1 ? 1.0f : 0.0f) << kind;
    }

    struct Case {
        bool first, second, firstOption;
        float front3, front6, front10, level0, level1, level4, level8, level10, pair0, curve5;
        bool link2, switch23;
        float bandRange;
    };
    const Case cases[] = {
        {false, false, false, 50.0f, 50.0f, 0.0f, 32.0f, 1.0f, 130072.0f, 12.0f, 1.0f, 1.0f, 0.25f, false, true,
         8192.0f},
        {false, true, true, 45.0f, 6.0f, 15.0f, 2.0f, 1.5f, 130072.0f, 10.0f, 1.0f, 20.0f, 1.0f, true, false,
         21344.451171875f},
        {true, true, false, 45.0f, 6.0f, 15.0f, 2.0f, 1.5f, 2048.0f, 12.0f, 1.0f, 1.0f, 0.25f, false, true, 8192.0f},
        {true, false, false, 50.0f, 50.0f, 15.0f, 32.0f, 1.0f, 130072.0f, 12.0f, 0.0f, 1.0f, 0.25f, true, true,
         32768.0f},
    };
    for (const Case& c : cases) {
        NineBandBand band;
        band.initPart10();
        SourcedBlock r;
        r.initPart02(&band, c.first, c.second);
        r.firstOption = c.firstOption;
        r.initPart05();
        float front[14], levels[13];
        std::memcpy(front, r.frontValues, sizeof front);
        std::memcpy(levels, r.levelValues, sizeof levels);
        r.initPart05();
        const std::string what = std::to_string(c.first) + std::to_string(c.second);
        EXPECT_EQ(std::memcmp(front, r.frontValues, sizeof front), 0) << what << ": the defaults twice";
        EXPECT_EQ(std::memcmp(levels, r.levelValues, sizeof levels), 0) << what << ": the defaults twice";
        EXPECT_EQ(r.frontValues[3], c.front3) << what;
        EXPECT_EQ(r.frontValues[6], c.front6) << what;
        EXPECT_EQ(r.frontValues[10], c.front10) << what;
        EXPECT_EQ(r.levelP, c.level0) << what;
        EXPECT_EQ(r.levelPB, c.level1) << what;
        EXPECT_EQ(r.levelValues[2], c.level4) << what;
        EXPECT_EQ(r.levelValues[6], c.level8) << what;
        EXPECT_EQ(r.levelValues[8], c.level10) << what;
        EXPECT_EQ(r.pairP[0], c.pair0) << what;
        EXPECT_EQ(r.curveTail[1], c.curve5) << what;
        EXPECT_EQ(r.linkSwitches[2], c.link2) << what;
        EXPECT_EQ(r.variantSwitches[8], c.switch23) << what;
        EXPECT_EQ(r.levelTail[1], 0.7943282f) << what;
        EXPECT_EQ(r.valuesG[0], 1024.0f) << what;
        EXPECT_TRUE(r.switchesG[0] && r.switchesG[1] && r.leadSwitches[2]) << what;
        EXPECT_EQ(band.range, c.bandRange) << what;
    }
}

TEST(SetupB, NineBandBlocksAsTheSequenceConfiguresThem)
{
    SetupRig rig;
    struct Case {
        const NineBandBlock& block;
        int32_t bandCount;
        float firstFrequency;
        bool kinds, sourced;
        int32_t mode;
    };
    const InstanceProcessingSetupB& s = rig.s;
    for (const Case& c : {Case{s.nineBandA, 5, 68.0f, false, true, 2}, Case{s.nineBandB, 3, 59.0f, false, true, 2},
                          Case{s.nineBandC, 1, 30.0f, false, true, 2}, Case{s.nineBandD, 5, 60.0f, true, true, 2},
                          Case{s.nineBandE, 7, 40.0f, false, true, 2}, Case{s.nineBandF, 9, 26.0f, true, false, 1},
                          Case{s.nineBandG, 4, 52.0f, false, true, 2}}) {
        EXPECT_TRUE(c.block.created);
        EXPECT_EQ(c.block.bandCount, c.bandCount);
        EXPECT_EQ(c.block.bandFrequency[0], c.firstFrequency);
        EXPECT_EQ(c.block.mode, c.mode);
        for (int j = 0; j < NineBandBlock::kBands; ++j) {
            ASSERT_NE(c.block.bands[j], nullptr);
            EXPECT_EQ(c.block.kindParams[j] != nullptr, c.kinds);
            EXPECT_EQ(c.block.sourced[j] != nullptr, c.sourced);
            if (c.sourced) {
                EXPECT_EQ(c.block.sourced[j]->kindRecord, c.block.bands[j]);
            }
        }
    }
    // The alternative family (block 1) and its per-band ranges.
    EXPECT_EQ(s.nineBandA.scaleA, 16384.0f);
    EXPECT_EQ(s.nineBandA.levelF, 0.0f);
    EXPECT_EQ(s.nineBandA.bands[4]->range, 8520.0f);
    EXPECT_EQ(s.nineBandA.paramRunE[3], 1000.0f);
    // The nine-band block's kind records and targets.
    EXPECT_EQ(s.nineBandF.bandFrequency[8], 14765.0f);
    EXPECT_EQ(s.nineBandF.kindParams[0]->scale, 4.0f);
    EXPECT_EQ(s.nineBandF.kindParams[8]->scale, 0.5f);
    EXPECT_EQ(s.nineBandF.kindParams[5]->quadC[3], 0.86f);
    EXPECT_EQ(s.nineBandF.bands[3]->blend, 0.0f);
    EXPECT_EQ(s.nineBandF.paramRunF[0], 0.61f);
    EXPECT_EQ(s.nineBandF.levelA, 0.44f);
    // The seven-band writes into block 5's band objects.
    EXPECT_EQ(s.nineBandE.bands[0]->coefB, 1.2f * 1.5f) << "the single-precision product, 1.8000001";
    EXPECT_NE(s.nineBandE.bands[0]->coefB, 1.8f);
    EXPECT_EQ(s.nineBandE.bands[0]->level, 5.625f);
    EXPECT_EQ(s.nineBandE.bands[8]->level, 1.875f);
    // Block 7's four bands.
    const float four[9] = {52, 355, 1160, 8800, 15000, 16000, 17000, 18000, 19000};
    for (int j = 0; j < 9; ++j)
        EXPECT_EQ(s.nineBandG.bandFrequency[j], four[j]);
    EXPECT_EQ(s.nineBandG.levelB, 0.0f);
    EXPECT_EQ(s.nineBandG.scaleB, 2.0f);
    const float rates[9] = {35000, 46000, 46000, 48000, 2050000, 2050000, 2050000, 2050000, 2050000};
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(s.nineBandG.bands[j]->rate, rates[j]) << j;
        EXPECT_EQ(s.nineBandG.bands[j]->selector, 9);
        EXPECT_TRUE(s.nineBandG.sourced[j]->anySwitch);
    }
    EXPECT_EQ(s.nineBandG.sourced[3]->paramE, 2.0f);
}

TEST(SetupB, TheSourcedBlocksTheirVariantsAndTheOverrides)
{
    SetupRig rig;
    const InstanceProcessingSetupB& s = rig.s;
    ASSERT_NE(s.linkedStage.sourceBand, nullptr);
    EXPECT_EQ(s.linkedStage.sourceBand, s.nineBandC.bands[1]);
    EXPECT_EQ(s.sourcedBlock1.kindRecord, s.linkedStage.sourceBand);
    EXPECT_EQ(s.linkedStage.sourceBand->range, 21344.451171875f);
    EXPECT_EQ(s.linkedStage.sourceBand->selector, 9);
    EXPECT_TRUE(s.sourcedBlock1.firstOption);
    EXPECT_EQ(s.sourcedBlock1.pairP[0], 20.0f);
    EXPECT_EQ(s.sourcedBlock1.pairP[1], 4.0f);
    EXPECT_TRUE(s.sourcedBlockC.secondOption && s.sourcedBlockC.thirdOption);
    EXPECT_EQ(s.sourcedBlockC.paramQuad[0], 30.0f);
    EXPECT_EQ(s.sourceTableC.rate, 13045.0f);
    EXPECT_EQ(s.sourceTableC.range, 3276.8f);
    EXPECT_FALSE(s.sourceTableC.headerSwitchB);
    EXPECT_TRUE(s.sourceTableC.headerFlags[2]);
    EXPECT_EQ(s.sourceTableE.range, 21344.451171875f);
    EXPECT_EQ(s.sourceTableE.unitRun[4], 24.0f);
    EXPECT_EQ(s.sourcedBlockE.levelP, 32.0f);
    EXPECT_EQ(s.sourceTableF.rate, 20000.0f);
    EXPECT_EQ(s.sourcedBlockF.paramQuad[0], 10.0f);
    EXPECT_TRUE(s.sourcedBlockD.combinedVariant);
    EXPECT_EQ(s.sourceTableD.span, 2.0f) << "the combined variant's header";
    EXPECT_EQ(s.sourceTableD.range, 8192.0f) << "the combined variant leaves the range";
    EXPECT_FALSE(s.sourceTableD.enabledByte);
    const EqBandSet& pair = *s.pairTable.curve.bands;
    EXPECT_EQ(pair.on, 1);
    EXPECT_EQ(pair.gainDb[0], 6.0f);
    EXPECT_EQ(pair.frequencyHz[0], 75.0f);
    EXPECT_EQ(pair.q[0], 2.0f);
}

// The construction itself ends with the last sourced block's overrides, so a setup that the
// defaults pass has not run on yet already holds them (and the defaults pass keeps them).
TEST(SetupB, TheConstructorGivesTheLastSourcedBlockItsOverrides)
{
    auto fresh = InstanceProcessingSetupB::create();
    SetupRig rig;
    for (const InstanceProcessingSetupB* s : {fresh.get(), &rig.s}) {
        SCOPED_TRACE(s == fresh.get() ? "as built" : "after the defaults");
        EXPECT_EQ(s->sourcedBlockF.paramQuad[0], 10.0f);
        EXPECT_EQ(s->sourceTableF.coefA, 10.0f);
        EXPECT_EQ(s->sourceTableF.coefB, 12.0f);
        EXPECT_EQ(s->sourceTableF.level, 37.5f);
        EXPECT_EQ(s->sourceTableF.selector, 9);
        EXPECT_EQ(s->sourceTableF.rate, 20000.0f);
    }
}

TEST(SetupB, SourcedBlockVariantsWriteTheirKindRecordsHeader)
{
    struct Case {
        bool first, second;
        float range, coefB, span, tail;
        int32_t selector;
        float levelP;
    };
    for (const Case& c : {Case{true, false, 32768.0f, 4.0f, 1000.0f, 0.0f, 5, 32.0f},
                          Case{false, true, 21344.451171875f, 1680.0f, 1000.0f, 512.0f, 9, 2.0f},
                          Case{true, true, 8192.0f, 1680.0f, 2.0f, 32.0f, 9, 2.0f},
                          Case{false, false, 8192.0f, 30.0f, 1000.0f, 512.0f, 0, 32.0f}}) {
        NineBandBand record;
        record.initPart10();
        SourcedBlock block;
        block.initPart02(&record, c.first, c.second);
        EXPECT_EQ(record.range, c.range) << c.first << c.second;
        EXPECT_EQ(record.coefB, c.coefB) << c.first << c.second;
        EXPECT_EQ(record.span, c.span) << c.first << c.second;
        EXPECT_EQ(record.tailValue, c.tail) << c.first << c.second;
        EXPECT_EQ(record.selector, c.selector) << c.first << c.second;
        EXPECT_EQ(block.levelP, c.levelP) << c.first << c.second;
        EXPECT_EQ(block.anySwitch, c.first || c.second);
        EXPECT_EQ(record.headerSwitchB, !(c.first || c.second)) << "a variant clears the defaults flag";
        // A second application changes nothing.
        const auto rangeBefore = record.range;
        const auto spanBefore = record.span;
        block.initPart05();
        EXPECT_EQ(record.range, rangeBefore);
        EXPECT_EQ(record.span, spanBefore);
    }
}

TEST(SetupB, LevelBlocksByTheirVariants)
{
    SetupRig rig;
    const AbsoluteHighsParams& a = rig.s.levelBlockA;
    const AbsoluteHighsParams& b = rig.s.levelBlockB;
    const AbsoluteHighsParams& c = rig.s.levelBlockC;
    EXPECT_FALSE(a.on);
    EXPECT_EQ(a.p[0], 1.0f);
    EXPECT_EQ(a.slopeUpTo, 11025.0f);
    EXPECT_EQ(a.maximumWorkingAbove, 9200.0f);
    EXPECT_EQ(a.location, 2) << "the stage sits after the multibands";
    EXPECT_TRUE(b.on);
    EXPECT_EQ(b.p[0], 1.41f);
    EXPECT_EQ(b.bandDistance, 0.25f);
    EXPECT_EQ(b.slopeUpTo, 800.0f);
    EXPECT_EQ(b.maximumWorkingAbove, 600.0f);
    EXPECT_FALSE(c.on);
    EXPECT_EQ(c.slopeUpTo, 0.0f);
    EXPECT_EQ(c.valueK, 0.5f);
    AbsoluteHighsParams both;
    both.initPart11(true, true);
    EXPECT_TRUE(both.on);
    EXPECT_EQ(both.slopeUpTo, 0.0f);
    EXPECT_EQ(both.valueK, 0.5f);
    EXPECT_EQ(both.bandDistance, 0.25f);
    EXPECT_TRUE(both.variantA && both.variantB) << "the variant stays in the record";
    // The named fields lie in the record's order.
    const std::uintptr_t at[] = {
        reinterpret_cast<std::uintptr_t>(&both.on),          reinterpret_cast<std::uintptr_t>(&both.shapeWidth),
        reinterpret_cast<std::uintptr_t>(&both.bandDistance), reinterpret_cast<std::uintptr_t>(&both.sharedFlag),
        reinterpret_cast<std::uintptr_t>(&both.slopeUpTo),
        reinterpret_cast<std::uintptr_t>(&both.maximumWorkingAbove),
        reinterpret_cast<std::uintptr_t>(&both.peakDistanceMultiplier),
        reinterpret_cast<std::uintptr_t>(&both.peakDistanceMaximum),
        reinterpret_cast<std::uintptr_t>(&both.location),    reinterpret_cast<std::uintptr_t>(&both.variantA),
        reinterpret_cast<std::uintptr_t>(&both.variantB)};
    EXPECT_TRUE(std::is_sorted(std::begin(at), std::end(at)));
    EXPECT_EQ(both.shapeWidth, 32);
    EXPECT_FALSE(both.sharedFlag);
}

TEST(NineBandBlock, APlainBlockGetsTheStandardFiveBandsAndResetsIdempotently)
{
    NineBandBlock block;
    block.initPart04(false, 1, 0, false, false, false, false);
    EXPECT_EQ(block.bandCount, 5);
    EXPECT_EQ(block.mode, 1) << "without sourced records the configured mode";
    const float hz[9] = {60, 150, 500, 2000, 10000, 12000, 15000, 20000, 22000};
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(block.bandFrequency[j], hz[j]);
        EXPECT_EQ(block.kindParams[j], nullptr);
        EXPECT_EQ(block.sourced[j], nullptr);
    }
    EXPECT_EQ(block.levelF, 512.0f);
    EXPECT_EQ(block.levelA, 0.54f);
    EXPECT_EQ(block.levelB, 0.4f);
    block.enabled = true;
    block.initPart10();
    EXPECT_FALSE(block.enabled);
    EXPECT_EQ(block.bandCount, 5);
    EXPECT_EQ(block.bandMatrix[4][4], 1.0f);
    EXPECT_EQ(block.bandMatrix[4][3], 0.0f);
    EXPECT_EQ(block.bandParamL[5], -4.0f);
}

// The alternative family's layouts, the first that applies: one band before seven, the low three
// bands before the high ones, both before the five bands; its last level is 0.0 only while both
// three-band layouts are off. Nothing of this edition sets the high three-band layout, so the
// block is set up with it by hand.
TEST(NineBandBlock, TheAlternativeLayoutsApplyInTheirOrder)
{
    const struct {
        const char* what;
        bool singleBand, lowThreeBand, highThreeBand;
        int32_t bandCount;
        float firstFrequency, lastFrequency, levelG;
        bool ranges;
    } cases[] = {
        {"five bands", false, false, false, 5, 68.0f, 22000.0f, 0.0f, true},
        {"low three bands", false, true, false, 3, 59.0f, 1750.0f, 1.0f, true},
        {"high three bands", false, false, true, 3, 4000.0f, 18000.0f, 1.0f, false},
        {"low before high", false, true, true, 3, 59.0f, 1750.0f, 1.0f, true},
        {"one band before high", true, false, true, 1, 30.0f, 0.0f, 1.0f, false},
    };
    for (const auto& c : cases) {
        NineBandBlock block;
        block.initPart04(false, 2, 2, false, true, c.lowThreeBand, c.singleBand);
        EXPECT_FALSE(block.highThreeBandLayout) << c.what << ": the builder clears it";
        block.highThreeBandLayout = c.highThreeBand;
        block.initPart10();
        EXPECT_EQ(block.bandCount, c.bandCount) << c.what;
        EXPECT_EQ(block.bandFrequency[0], c.firstFrequency) << c.what;
        EXPECT_EQ(block.bandFrequency[8], c.lastFrequency) << c.what;
        EXPECT_EQ(block.levelG, c.levelG) << c.what;
        ASSERT_NE(block.bands[0], nullptr);
        EXPECT_EQ(block.bands[0]->range == 33140.0f, c.ranges) << c.what;
    }
}

// The record and each of its sub-blocks start a cache line of their own: the four channel
// matrices, the seven nine-band blocks, the low-pass stretch's records and the records of the
// stretch from the step sets to the emphasis table.
TEST(SetupB, EverySubBlockStartsOnA64ByteBoundary)
{
    auto setup = InstanceProcessingSetupB::create();
    const InstanceProcessingSetupB& s = *setup;
    const auto base = reinterpret_cast<std::uintptr_t>(&s);
    EXPECT_EQ(base % 64, 0u);
    auto offset = [base](const void* member) { return (reinterpret_cast<std::uintptr_t>(member) - base) % 64; };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(offset(&s.channelMatrix[i]), 0u) << "channelMatrix " << i;
    const struct {
        const char* name;
        const void* member;
    } members[] = {
        {"nineBandA", &s.nineBandA},         {"nineBandB", &s.nineBandB},
        {"nineBandC", &s.nineBandC},         {"nineBandD", &s.nineBandD},
        {"nineBandE", &s.nineBandE},         {"nineBandF", &s.nineBandF},
        {"nineBandG", &s.nineBandG},         {"amountSwitch", &s.amountSwitch},
        {"countRecord", &s.countRecord},     {"lowpassSettings", &s.lowpassSettings},
        {"spareLowpassSettings", &s.spareLowpassSettings},
        {"modeTable", &s.modeTable},         {"spareTable", &s.spareTable},
        {"stepSetHead", &s.stepSetHead},     {"levelSetA", &s.levelSetA},
        {"levelSetB", &s.levelSetB},         {"nineStepSet", &s.nineStepSet},
        {"switchRecordP", &s.switchRecordP}, {"switchRecordQ", &s.switchRecordQ},
        {"curveParams", &s.curveParams},     {"pairParams", &s.pairParams},
        {"pairTable", &s.pairTable},         {"sourceTableC", &s.sourceTableC},
        {"levelBlockA", &s.levelBlockA},     {"levelAux", &s.levelAux},
        {"levelBlockB", &s.levelBlockB},     {"levelBlockC", &s.levelBlockC},
        {"bandShaper", &s.bandShaper},       {"emphasisTable", &s.emphasisTable},
        {"sourcedBlock1", &s.sourcedBlock1}, {"bandRecordA", &s.bandRecordA},
        {"bandRecordB", &s.bandRecordB},     {"bandScaleA", &s.bandScaleA},
        {"bandScaleB", &s.bandScaleB},       {"paramRecordA", &s.paramRecordA},
        {"paramRecordB", &s.paramRecordB},   {"paramRecordC", &s.paramRecordC},
        {"virivuzed", &s.virivuzed},         {"paramRecordD", &s.paramRecordD},
        {"paramRecordE", &s.paramRecordE},   {"tableUnit", &s.tableUnit},
        {"tableUnit.table", &s.tableUnit.table}, {"kindParamsA", &s.kindParamsA},
        {"plainTableA", &s.plainTableA},     {"delayStageTable", &s.delayStageTable},
        {"kindParamsB", &s.kindParamsB},     {"highLatencyStage", &s.highLatencyStage},
        {"dehummer", &s.dehummer},           {"dehummer.dataSets[0]", &s.dehummer.dataSets[0]},
        {"dehummer.dataSets[1]", &s.dehummer.dataSets[1]}, {"sourcedBlockA", &s.sourcedBlockA},
        {"sourceTableB", &s.sourceTableB},   {"sourceTableA", &s.sourceTableA},
        {"sourcedBlockB", &s.sourcedBlockB}, {"sourcedBlockC", &s.sourcedBlockC},
        {"fmSettings", &s.fmSettings},       {"lateTableA", &s.lateTableA},
        {"sourceTableD", &s.sourceTableD},   {"sourcedBlockD", &s.sourcedBlockD},
        {"paramRecordF", &s.paramRecordF},   {"lateTableB", &s.lateTableB},
        {"lateTableC", &s.lateTableC},       {"blockBuffers", &s.blockBuffers},
        {"lateTableD", &s.lateTableD},       {"bandRecordC", &s.bandRecordC},
        {"bandScaleC", &s.bandScaleC},       {"sourceTableE", &s.sourceTableE},
        {"sourcedBlockE", &s.sourcedBlockE}, {"sourcedBlockF", &s.sourcedBlockF},
        {"sourceTableF", &s.sourceTableF},   {"rurez", &s.rurez},
        {"stageControl", &s.stageControl},
    };
    for (const auto& m : members)
        EXPECT_EQ(offset(m.member), 0u) << m.name;
}

// The band shaper's settings record: nineteen rotations (0.0) and gains (1.0) with their unset
// neighbours, the band code and the mode, a stored word, a switch and a value of 30.0, in this
// order; the step sets keep each level beside its second value.
TEST(SetupB, TheBandShaperSettingsAndTheStepSetsAsTheirRecordsLayThemOut)
{
    SetupRig rig;
    const MpxBandSettings& b = rig.s.bandShaper;
    EXPECT_EQ(b.wordA, 0);
    EXPECT_FALSE(b.switchA);
    EXPECT_EQ(b.valueA, 30.0f);
    static_assert(offsetof(MpxBandSettings, gain) > offsetof(MpxBandSettings, phase));
    static_assert(offsetof(MpxBandSettings, testBand) > offsetof(MpxBandSettings, gain));
    static_assert(offsetof(MpxBandSettings, testMode) == offsetof(MpxBandSettings, testBand) + 4);
    static_assert(offsetof(MpxBandSettings, wordA) == offsetof(MpxBandSettings, testMode) + 4);
    static_assert(offsetof(MpxBandSettings, switchA) == offsetof(MpxBandSettings, wordA) + 4);
    static_assert(offsetof(MpxBandSettings, valueA) == offsetof(MpxBandSettings, switchA) + 4);
    static_assert(sizeof(MpxBandSettings) > offsetof(MpxBandSettings, valueA) + 4, "an unset value follows");

    const float levels[8] = {-25.0f, -35.0f, -45.0f, -55.0f, -65.0f, -75.0f, -80.0f, -80.0f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rig.s.levelSetA.steps[i].level, levels[i]) << i;
        EXPECT_EQ(rig.s.levelSetB.steps[i].value, 0.0f) << i;
    }
    EXPECT_EQ(reinterpret_cast<const char*>(&rig.s.levelSetA.steps[1].level)
                  - reinterpret_cast<const char*>(&rig.s.levelSetA.steps[0].level),
              8) << "each level beside its second value";
    EXPECT_EQ(rig.s.nineStepSet.steps[4].level, -50.0f);
    EXPECT_EQ(rig.s.nineStepSet.lastLevel, -80.0f);

    // Each step is its level and then its unwritten second value; one unwritten member follows
    // valueB (valueH), so the first level sits 8 bytes after it; the eighth step keeps its second
    // value before the record's flag (the ninth level). The values around the steps are floats.
    using Set = InstanceProcessingSetupB::LevelStepSet;
    using Nine = InstanceProcessingSetupB::NineStepSet;
    using Step = InstanceProcessingSetupB::LevelStep;
    EXPECT_EQ(offsetof(Step, level), 0u);
    EXPECT_EQ(offsetof(Step, value), 4u);
    EXPECT_EQ(offsetof(Set, steps), offsetof(Set, valueB) + 8);
    EXPECT_EQ(offsetof(Set, flagC), offsetof(Set, steps) + 8 * sizeof(Step));
    EXPECT_EQ(offsetof(Nine, steps), offsetof(Nine, valueH) + 8);
    EXPECT_EQ(offsetof(Nine, lastLevel), offsetof(Nine, steps) + 8 * sizeof(Step));
    EXPECT_EQ(offsetof(Nine, switchC), offsetof(Nine, lastLevel) + 4);
    static_assert(std::is_same_v<decltype(Set::valueB), float>);
    static_assert(std::is_same_v<decltype(Set::valueC), float>);
    static_assert(std::is_same_v<decltype(Nine::valueH), float>);
    static_assert(std::is_same_v<decltype(Nine::valueI), float>);
}

// The block-buffer record keeps its parameters as separate fields with the unset members where
// it places them: one after valueC, one after valueE, more after switchE and switchF before the
// first buffer set's cache line; the FM settings record keeps unset members after switchF and
// behind switchI. Both keep their defaults after the defaults routine.
TEST(SetupB, TheBlockBufferAndFmRecordsKeepTheirUnsetMembersInPlace)
{
    using Buffers = InstanceProcessingSetupB::BlockBufferRecord;
    using Set = InstanceProcessingSetupB::BlockBufferSet;
    using Fm = InstanceProcessingSetupB::FmSection;
    static_assert(std::is_same_v<decltype(Buffers::valueA), float> &&
                  std::is_same_v<decltype(Buffers::valueE), float>);
    const struct {
        const char* field;
        std::size_t offset;
        std::size_t expected;
    } offsets[] = {
        {"valueA", offsetof(Buffers, valueA), 4},
        {"valueB", offsetof(Buffers, valueB), 8},
        {"valueC", offsetof(Buffers, valueC), 12},
        {"valueD", offsetof(Buffers, valueD), 20},
        {"valueE", offsetof(Buffers, valueE), 24},
        {"valueF", offsetof(Buffers, valueF), 32},
        {"valueG", offsetof(Buffers, valueG), 36},
        {"switchD", offsetof(Buffers, switchD), 40},
        {"valueH", offsetof(Buffers, valueH), 44},
        {"switchE", offsetof(Buffers, switchE), 48},
        {"switchF", offsetof(Buffers, switchF), 49},
        {"sets", offsetof(Buffers, sets), 64},
        {"set buffers", offsetof(Set, buffers), 64},
        {"fm modeB", offsetof(Fm, modeB), offsetof(Fm, switchF) + 3},
        {"fm gainMode", offsetof(Fm, gainMode), 52},
        {"fm switchI", offsetof(Fm, switchI), 67},
    };
    for (const auto& o : offsets)
        EXPECT_EQ(o.offset, o.expected) << o.field;
    EXPECT_GT(offsetof(Buffers, unsetC), offsetof(Buffers, switchF));
    EXPECT_GT(offsetof(Fm, unsetB), offsetof(Fm, switchI));

    SetupRig rig;
    const Buffers& b = rig.s.blockBuffers;
    const struct {
        const char* field;
        float value;
        float expected;
    } values[] = {{"valueA", b.valueA, 0.1f}, {"valueB", b.valueB, 0.1f}, {"valueC", b.valueC, 0.1f},
                  {"valueD", b.valueD, 1.0f}, {"valueE", b.valueE, 1.0f}, {"valueF", b.valueF, 3.0f},
                  {"valueG", b.valueG, 0.5f}, {"valueH", b.valueH, 0.3f}};
    for (const auto& v : values)
        EXPECT_EQ(v.value, v.expected) << v.field;
    EXPECT_FALSE(b.switchA || b.switchB || b.switchC || b.switchD || b.switchE || b.switchF);
    EXPECT_FALSE(b.switchG || b.switchH || b.switchI);
    for (const Set& set : b.sets) {
        EXPECT_FALSE(set.flag);
        EXPECT_TRUE(std::all_of(std::begin(set.counters), std::end(set.counters), [](int32_t c) { return c == 0; }));
        const float* first = &set.buffers[0][0][0];
        EXPECT_TRUE(std::all_of(first, first + 3 * 2 * Set::kBins, [](float x) { return x == 0.0f; }));
    }
    const Fm& fm = rig.s.fmSettings;
    EXPECT_FALSE(fm.modeB || fm.gainSwitch);
    EXPECT_EQ(fm.gainMode, 0);
    EXPECT_TRUE(fm.switchG && fm.switchH && fm.switchI);
}

TEST(SetupB, RurezDefaults)
{
    SetupRig rig;
    RurezSettings r;
    ASSERT_TRUE(rig.s.rurez.tryRead(r));
    EXPECT_EQ(r.enabled, 1);
    EXPECT_EQ(r.toneFrequency, 1000.0f);
    EXPECT_EQ(r.threshold, 0.25f);
    EXPECT_EQ(r.piCode[0], 0xFFFF);
    EXPECT_EQ(r.piCode[1], 0xFFFF);
    EXPECT_EQ(r.afMethod[1], 2);
    EXPECT_STREQ(r.host, "127.0.0.1");
    EXPECT_EQ(r.port, 4001);
    EXPECT_EQ(r.repeatInterval, 60.0f);
    EXPECT_STREQ(r.radioText[0], "");
}

// The defaults pass runs while the instance is built and takes no lock: it completes even while
// the Rurez record's writers' lock is held elsewhere.
TEST(SetupB, TheDefaultsPassTakesNoLock)
{
    auto setup = InstanceProcessingSetupB::create();
    std::future_status status = std::future_status::deferred;
    std::future<void> pass;
    setup->rurez.update([&](RurezSettings&) {
        pass = std::async(std::launch::async, [&] { setup->applyDefaults(); });
        status = pass.wait_for(std::chrono::seconds(10));
    });
    pass.get();
    EXPECT_EQ(status, std::future_status::ready) << "the pass waited on the writers' lock";
    EXPECT_EQ(setup->sourceTableF.coefA, 10.0f);
}

} // namespace

namespace {

// The five variant bytes of a sourced block lie in their numbered order: the alternative, the
// single, the first option, the combined and the second option.
TEST(SetupB, TheVariantBytesOfASourcedBlockLieInTheirNumberedOrder)
{
    const std::size_t first = offsetof(SourcedBlock, alternativeVariant);
    EXPECT_EQ(offsetof(SourcedBlock, singleVariant), first + 1);
    EXPECT_EQ(offsetof(SourcedBlock, firstOption), first + 2);
    EXPECT_EQ(offsetof(SourcedBlock, combinedVariant), first + 3);
    EXPECT_EQ(offsetof(SourcedBlock, secondOption), first + 4);
}

// With more than one variant set, the header writes run alternative, single, combined in turn,
// and the later one's value stands for a field they share.
TEST(SetupB, TheLaterVariantsHeaderValuesStand)
{
    const struct {
        bool alternative, single, combined;
        float range, coefB, span, tail;
        int32_t selector;
    } cases[] = {
        {true, false, false, 32768.0f, 4.0f, 1000.0f, 0.0f, 5},
        {false, true, false, 21344.451171875f, 1680.0f, 1000.0f, 512.0f, 9},
        {false, false, true, 7.0f, 1680.0f, 2.0f, 32.0f, 9},
        {true, true, false, 21344.451171875f, 1680.0f, 1000.0f, 512.0f, 9},
        {false, true, true, 21344.451171875f, 1680.0f, 2.0f, 32.0f, 9},
        {true, false, true, 32768.0f, 1680.0f, 2.0f, 32.0f, 9},
    };
    for (const auto& c : cases) {
        NineBandBand band;
        band.range = 7.0f;
        SourcedBlock block;
        block.kindRecord = &band;
        block.alternativeVariant = c.alternative;
        block.singleVariant = c.single;
        block.combinedVariant = c.combined;
        block.initPart05();
        const std::string what = std::to_string(c.alternative) + std::to_string(c.single) + std::to_string(c.combined);
        EXPECT_EQ(band.range, c.range) << what;
        EXPECT_EQ(band.coefB, c.coefB) << what;
        EXPECT_EQ(band.span, c.span) << what;
        EXPECT_EQ(band.tailValue, c.tail) << what;
        EXPECT_EQ(band.selector, c.selector) << what;
    }
}

} // namespace

TEST(SetupB, TheRecordStartsWithTheChannelMatricesAndEndsWithTheStageControl)
{
    auto setup = InstanceProcessingSetupB::create();
    const char* base = reinterpret_cast<const char*>(&*setup);
    // The leading members begin at the record's first byte; the values the per-block steps write
    // (the chain step's mode byte among them) stand behind the laid-out sections.
    EXPECT_EQ(reinterpret_cast<const char*>(&setup->channelMatrix[0]) - base, 0);
    const char* control = reinterpret_cast<const char*>(&setup->stageControl);
    const char* rurez = reinterpret_cast<const char*>(&setup->rurez);
    // Nothing but the record's tail padding follows the control.
    const std::size_t controlEnd = static_cast<std::size_t>(control - base) + sizeof(ChainStageControl);
    EXPECT_LT(sizeof(InstanceProcessingSetupB) - controlEnd, alignof(InstanceProcessingSetupB));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(control) % 64, 0u);
    EXPECT_LT(rurez, control);
    const char* lastSubBlock = reinterpret_cast<const char*>(&setup->sourceTableF);
    for (const void* member : {static_cast<const void*>(&setup->stageDelay),
                               static_cast<const void*>(&setup->modeFlag)}) {
        EXPECT_LT(static_cast<const char*>(member), rurez);
        EXPECT_GT(static_cast<const char*>(member), lastSubBlock);
    }
}

TEST(SetupB, CurveBlocksAreAlignedWithTheCurveAfterTheirHeaderRegion)
{
    struct Case {
        const char* kind;
        std::size_t align;
        std::size_t curveOffset;
        std::size_t expectedOffset;
    };
    auto curveOffset = [](const auto& block) {
        return static_cast<std::size_t>(reinterpret_cast<const char*>(&block.curve)
                                        - reinterpret_cast<const char*>(&block));
    };
    const auto gain = std::make_unique<GainCurveBlock>();
    const auto factor = std::make_unique<FactorCurveBlock>();
    const auto parameter = std::make_unique<NineBandBand>();
    const auto emphasis = std::make_unique<TableBlock>();
    const auto history = std::make_unique<HistoryTable>();
    const Case cases[] = {
        {"gain", alignof(GainCurveBlock), curveOffset(*gain), 64},
        {"factor", alignof(FactorCurveBlock), curveOffset(*factor), 64},
        {"parameter", alignof(NineBandBand), curveOffset(*parameter), 128},
        {"emphasis and equaliser", alignof(TableBlock), curveOffset(*emphasis), 64},
        {"history", alignof(HistoryTable), curveOffset(*history), 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.align, 64u) << c.kind;
        EXPECT_EQ(c.curveOffset, c.expectedOffset) << c.kind;
    }
    // A processing record carries no table of virtual operations in front of its head.
    EXPECT_FALSE(std::is_polymorphic_v<TableBlock>);
    // The bands the nine-band blocks allocate keep the alignment.
    auto setup = InstanceProcessingSetupB::create();
    for (const NineBandBand* band : setup->nineBandC.bands) {
        if (band != nullptr) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(band) % 64, 0u);
        }
    }
}

namespace {

// A record laid out right after a table block's data: its first member takes the first byte the
// block leaves free (the block's tail padding included).
struct AfterTableBlock : TableBlock {
    char next = 0;
};

}  // namespace

// A table block of the emphasis-and-equaliser kind ends at its curve record (whose last member is
// the link to the bands in use): nothing lies after the link but padding.
TEST(SetupB, AnEmphasisTableBlockEndsAtItsCurveRecord)
{
    const auto probe = std::make_unique<AfterTableBlock>();
    const char* base = reinterpret_cast<const char*>(probe.get());
    const char* curveEnd = reinterpret_cast<const char*>(&probe->curve) + sizeof(EqResponseCurve);
    EXPECT_EQ(reinterpret_cast<const char*>(&probe->next), curveEnd);
    EXPECT_EQ(sizeof(TableBlock), (static_cast<std::size_t>(curveEnd - base) + 63) / 64 * 64);
}

// The gain and factor curve blocks end with the trailer one of their uses reads (a switch and two
// factors), right behind their curve record; no build, reset or history clear touches it.
TEST(SetupB, ATableBlocksTrailerFollowsItsCurveAndNoResetTouchesIt)
{
    auto check = [](const char* kind, auto& block, auto reset) {
        SCOPED_TRACE(kind);
        const char* curveEnd = reinterpret_cast<const char*>(&block.curve) + sizeof(EqResponseCurve);
        EXPECT_GE(reinterpret_cast<const char*>(&block.trailerFlag), curveEnd);
        EXPECT_LT(reinterpret_cast<const char*>(&block.trailerFlag), curveEnd + alignof(EqResponseCurve));
        EXPECT_GT(reinterpret_cast<const char*>(&block.trailerFactors[0]),
                  reinterpret_cast<const char*>(&block.trailerFlag));
        EXPECT_FALSE(block.trailerFlag) << "a new block";
        EXPECT_EQ(block.trailerFactors[0], 0.0f);
        EXPECT_EQ(block.trailerFactors[1], 0.0f);
        block.trailerFlag = true;
        block.trailerFactors[0] = 1.0f;
        block.trailerFactors[1] = 0.5f;
        reset(block);
        EXPECT_TRUE(block.trailerFlag);
        EXPECT_EQ(block.trailerFactors[0], 1.0f);
        EXPECT_EQ(block.trailerFactors[1], 0.5f);
    };
    const auto gain = std::make_unique<GainCurveBlock>();
    check("gain", *gain, [](GainCurveBlock& b) {
        b.initPart08();
        b.initPart07();
    });
    const auto factor = std::make_unique<FactorCurveBlock>();
    check("factor", *factor, [](FactorCurveBlock& b) { b.initPart09(); });
}

namespace {

// A curve block's reset from a used state: its curve state as the common reset leaves it with the
// kind's length code, point mode and generation, the bands back on its own set; a second reset
// leaves the same state; and the first update of every consumer slot writes a flat curve.
template <typename Block>
void checkCurveBlockReset(const char* kind, Block& block, void (Block::*reset)(), int32_t lengthCode,
                          int32_t pointMode, int32_t generation)
{
    SCOPED_TRACE(kind);
    EqResponseCurve& c = block.curve;
    EqBandSet elsewhere;
    elsewhere.on = 1;
    elsewhere.gainDb[0] = 6.0f;
    c.bands = &elsewhere;
    std::vector<float> out(257, 9.0f);
    ASSERT_TRUE(c.update(48000.0f, 512, out, false, 0, 0));
    std::fill(std::begin(c.curveDb), std::end(c.curveDb), 3.0f);
    c.revision = 40;
    c.ownerStamp = 5;
    c.ownerFlag = true;
    c.binCount = 100;
    c.floorDb = -3.0f;
    c.ownBands.on = 3;
    c.ownBands.legacy = true;
    c.ownBands.gainDb[4] = 2.0f;
    c.ownBands.frequencyHz[10] = 99.0f;
    c.ownBands.q[11] = 7.0f;
    c.ownBands.lfSlope = 12.0f;

    std::vector<unsigned char> firstHeader;
    for (int pass = 0; pass < 2; ++pass) {
        (block.*reset)();
        SCOPED_TRACE(pass == 0 ? "once" : "twice");
        EXPECT_EQ(c.bands, &c.ownBands);
        EXPECT_EQ(c.ownerValue, lengthCode);
        EXPECT_EQ(c.combineMode, pointMode);
        EXPECT_EQ(c.revision, generation);
        EXPECT_EQ(c.ownerStamp, 0);
        EXPECT_FALSE(c.ownerFlag);
        EXPECT_EQ(c.binCount, 256);
        EXPECT_EQ(c.floorDb, 0.0f);
        EXPECT_EQ(std::count(std::begin(c.curveDb), std::end(c.curveDb), 0.0f), 256);
        const EqBandSet& own = c.ownBands;
        EXPECT_EQ(own.on, 0);
        EXPECT_FALSE(own.legacy);
        for (int j = 0; j < EqBandSet::kBands; ++j) {
            EXPECT_EQ(own.gainDb[j], 0.0f) << j;
            EXPECT_EQ(own.frequencyHz[j], j == 10 ? 16.0f : j == 11 ? 16000.0f : 10.0f) << j;
            EXPECT_EQ(own.q[j], j == 10 || j == 11 ? 0.5f : 1.0f) << j;
        }
        EXPECT_EQ(own.lfSlope, 6.0f);
        const auto* head = reinterpret_cast<const unsigned char*>(&block);
        const std::vector<unsigned char> header(head, reinterpret_cast<const unsigned char*>(&c));
        if (pass == 0)
            firstHeader = header;
        else
            EXPECT_EQ(header, firstHeader) << "the header as the first reset left it";
    }
    // No slot matches a request after the reset: every consumer's first request writes, and the
    // empty own band set leaves the curve flat.
    for (int32_t slot = 0; slot < EqResponseCurve::kCallerSlots; ++slot) {
        std::fill(out.begin(), out.end(), 9.0f);
        ASSERT_TRUE(c.update(48000.0f, 512, out, false, slot, 0)) << slot;
        ASSERT_EQ(std::count(out.begin(), out.end(), 0.0f), 257) << slot;
    }
    EXPECT_EQ(c.revision, generation) << "an empty band set computes nothing";
    EXPECT_FALSE(c.update(48000.0f, 512, out, false, 7, 0)) << "the slot is served now";
}

} // namespace

TEST(SetupB, CurveBlockResetsGiveTheirKindsStateFromAnyState)
{
    const auto gain = std::make_unique<GainCurveBlock>();
    const auto factor = std::make_unique<FactorCurveBlock>();
    const auto parameter = std::make_unique<NineBandBand>();
    gain->active = gain->option = true;
    gain->count = 3;
    std::fill(std::begin(gain->gains), std::end(gain->gains), 0.5f);
    factor->active = true;
    factor->factor = 2.0f;
    parameter->enabledByte = true;
    parameter->headerSwitchB = false;
    parameter->range = 21344.451f;
    parameter->gain = 24.0f;
    // A table block built through the construction steps alone holds a flat history and the
    // counters 0, 0, 9, false, 256, 0, -2 (generation, stamp, length code, switch, history
    // length, level, position); the same steps restart a used block.
    const auto building = std::make_unique<TableBlock>(TableBlock::FirstStepsOnly{});
    EXPECT_EQ(building->curve.revision, 0);
    EXPECT_EQ(building->curve.ownerStamp, 0);
    EXPECT_EQ(building->curve.ownerValue, 9);
    EXPECT_FALSE(building->curve.ownerFlag);
    EXPECT_EQ(building->curve.binCount, 256);
    EXPECT_EQ(building->curve.floorDb, 0.0f);
    EXPECT_EQ(building->curve.combineMode, -2);
    EXPECT_EQ(std::count(std::begin(building->curve.curveDb), std::end(building->curve.curveDb), 0.0f), 256);
    EXPECT_EQ(building->curve.bands, &building->curve.ownBands);
    checkCurveBlockReset("table block's first steps", *building, &TableBlock::beginReset, 9, -2, 0);
    checkCurveBlockReset("gain", *gain, &GainCurveBlock::initPart08, 9, 1, 1);
    checkCurveBlockReset("factor", *factor, &FactorCurveBlock::initPart09, 9, -2, 0);
    checkCurveBlockReset("parameter", *parameter, &NineBandBand::initPart10, 12, -1, 1);

    EXPECT_FALSE(gain->active || gain->option);
    EXPECT_EQ(gain->count, 0);
    EXPECT_EQ(std::count(std::begin(gain->gains), std::end(gain->gains), 1.0f), 4);
    EXPECT_FALSE(factor->active || factor->option);
    EXPECT_EQ(factor->factor, 0.125f);
    EXPECT_EQ(factor->value, 300.0f);
    EXPECT_FALSE(parameter->enabledByte);
    EXPECT_TRUE(parameter->headerSwitchB) << "defaultsFlag";
    EXPECT_EQ(parameter->modeA, 2);
    EXPECT_EQ(parameter->modeB, 2);
    EXPECT_EQ(parameter->gain, 1.0f) << "unitGains[5]";
    EXPECT_EQ(parameter->range, 8192.0f) << "valueA";
    EXPECT_EQ(parameter->rate, 2050000.0f) << "valueI";
}

// The linked stage record's reset on a record whose every byte was overwritten: each parameter
// takes its default, the two words construction owns and both links stay, and the record's own
// history block gets the state-use clear (state word 0, the curve flat over its length, the
// generation one higher, the head byte off). The defaults routine runs the reset.
TEST(LinkedStageBlock, TheResetWritesEveryParameterAndClearsTheLinkedHistoryBlock)
{
    auto setup = InstanceProcessingSetupB::create();
    LinkedStageBlock& r = setup->linkedStage;
    ASSERT_NE(r.link, nullptr);
    TableBlock* const link = r.link;
    NineBandBand* const second = r.sourceBand;
    ASSERT_NE(second, nullptr);
    second->enabledByte = true;
    second->modeB = 1;
    std::memset(static_cast<void*>(&r), 0x5A, sizeof r);
    r.link = link;
    r.sourceBand = second;
    r.word1 = 11;
    r.word4 = 44;
    link->emphasisChoice = 5;
    link->equaliserOn = true;
    std::fill(std::begin(link->curve.curveDb), std::end(link->curve.curveDb), 7.0f);
    const int32_t generation = link->curve.revision;

    setup->applyDefaults();

    struct Field {
        const char* number;
        double got;
        double want;
    };
    const Field fields[] = {
        {"1", double(r.word1), 11},          {"2", r.values2[0], 0.000002096f}, {"3", r.values2[1], 0.000002096f},
        {"4", double(r.word4), 44},          {"5", r.values5[0], 0.00026822f},  {"6", r.values5[1], 0.00026822f},
        {"7", double(r.flag7), 1},           {"8", r.values8[0], 1.3f},         {"9", r.values8[1], 1.3f},
        {"10", r.values8[2], 512.0f},        {"11", double(r.word11), 2},       {"12", r.values12[0], 0.65f},
        {"13", r.values12[1], 0.33f},        {"14", r.values12[2], 3.0f},       {"15", r.values12[3], 0.3f},
        {"16", r.values12[4], 0.5f},         {"17", double(r.zero17), 0},       {"18", double(r.flag18), 1},
        {"19", r.values19[0], 1.75f},        {"20", r.values19[1], 0.75f},      {"21", double(r.flag21), 1},
        {"22", double(r.zero22), 0},         {"23", r.value23, 0.15f},          {"24", double(r.flag24), 1},
        {"25", double(r.word25), 16384},     {"26", double(r.flag26), 0},       {"27", r.value27, 0.5f},
        {"28", double(r.zero28), 0},         {"29", double(r.flag29), 0},       {"30", double(r.pendingSwitchA), 0},
        {"31", double(r.pendingSwitchB), 0}, {"32", double(r.flag32), 0},       {"33", r.values33[0], 50.0f},
        {"34", r.values33[1], 12.0f},        {"35", r.values33[2], 4000.0f},    {"36", r.values33[3], 6.0f},
        {"37", r.values37[0], 0.32f},        {"38", r.values37[1], 1.5f},       {"39", r.values37[2], 2.0f},
        {"40", r.values37[3], 4.0f},         {"41", r.values41[0], 10.0f},      {"42", r.values41[1], 10.0f},
        {"43", double(r.flag43), 0},         {"46", double(r.flag46), 1},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.got, f.want) << "field " << f.number;

    EXPECT_EQ(r.link, link);
    EXPECT_EQ(r.sourceBand, second) << "the second link is not touched";
    EXPECT_TRUE(second->enabledByte) << "nor is the record behind it";
    EXPECT_EQ(second->modeB, 1);
    EXPECT_EQ(link->emphasisChoice, 0);
    EXPECT_FALSE(link->equaliserOn);
    ASSERT_EQ(link->curve.binCount, 256);
    for (int i = 0; i < link->curve.binCount; ++i)
        ASSERT_EQ(link->curve.curveDb[i], 0.0f) << i;
    EXPECT_EQ(link->curve.revision, generation + 1);
}

// A record whose history block could not be had still takes its parameters.
TEST(LinkedStageBlock, WithoutAHistoryBlockTheResetWritesTheParametersOnly)
{
    LinkedStageBlock r;
    r.word25 = 3;
    r.pendingSwitchA = true;
    r.initPart04();
    EXPECT_EQ(r.link, nullptr);
    EXPECT_EQ(r.word25, 16384);
    EXPECT_FALSE(r.pendingSwitchA);
}

// The small stage record as its fields lie: switch, word, two values, two groups of the same
// shape (switch; second switch; four values and a fifth, then three stored fields; index; scale)
// and a flag. Its reset writes the switch off and both group switches on, and keeps each group's
// second switch, three stored fields and its scale.
TEST(SmallStageRecord, ItsFieldsAndWhatItsResetWrites)
{
    PairedParamRecord r;
    auto& [on, selection, valueA, valueB, sets, flag] = r;
    auto& [groupOn, groupSwitchB, groupValues, groupIndex, groupScale] = r.sets[1];
    static_assert(std::is_same_v<decltype(on), bool> && std::is_same_v<decltype(groupOn), bool>);
    static_assert(std::is_same_v<decltype(groupSwitchB), bool>);
    static_assert(std::is_same_v<decltype(groupValues), float[8]>);
    static_assert(std::is_same_v<decltype(groupIndex), int32_t>);
    on = flag = true;
    selection = 4;
    valueA = valueB = 9.0f;
    groupOn = false;
    groupSwitchB = true;
    std::fill(std::begin(groupValues), std::end(groupValues), 9.0f);
    groupIndex = 7;
    groupScale = 3.0f;
    sets[0].enabled = false;
    r.initPart06();
    EXPECT_FALSE(on);
    EXPECT_EQ(selection, 0);
    EXPECT_EQ(valueA, 0.67f);
    EXPECT_EQ(valueB, 1.0f);
    EXPECT_FALSE(flag);
    EXPECT_TRUE(sets[0].enabled);
    EXPECT_TRUE(groupOn);
    EXPECT_TRUE(groupSwitchB) << "the reset leaves the second switch";
    const float want[8] = {0.5f, 1.5f, 85.0f, 96.0f, 4.0f, 9.0f, 9.0f, 9.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(groupValues[i], want[i]) << i;
    EXPECT_EQ(groupIndex, 1);
    EXPECT_EQ(groupScale, 3.0f) << "the settings side's copy stays";
}

// The block's pointer tables: the band objects, then the kind and sourced tables of nine each,
// one right after the other; the system's own 32-bit word lies after the block's last field.
TEST(NineBandBlock, ThePointerTablesFollowOneAnotherAndTheWordComesLast)
{
    const size_t bandsEnd = offsetof(NineBandBlock, bands) + sizeof(NineBandBlock::bands);
    EXPECT_EQ(offsetof(NineBandBlock, kindParams), bandsEnd);
    EXPECT_EQ(offsetof(NineBandBlock, sourced), offsetof(NineBandBlock, kindParams) + sizeof(NineBandBlock::kindParams));
    EXPECT_EQ(offsetof(NineBandBlock, groupWord),
              offsetof(NineBandBlock, bandParamR) + sizeof(NineBandBlock::bandParamR));
    EXPECT_TRUE(std::is_unsigned_v<decltype(NineBandBlock::flags)>) << "flags is a bit set";
}

// The nine-band block's record is the buffer block that owns its objects: its teardown releases
// the nine band objects always and the nine kind and nine sourced records by their bits, and a
// release leaves every pointer it freed null (a second one frees nothing).
TEST(NineBandBlock, TheBufferBlockReleasesWhatItsFlagsAnnounce)
{
    static_assert(std::is_base_of_v<AlignedBufferBlock, NineBandBlock>);
    static_assert(sizeof(NineBandBlock) == sizeof(AlignedBufferBlock));
    struct Case {
        uint32_t flags;
        long released;
    };
    for (const Case& c : {Case {0, 9}, Case {1, 18}, Case {2, 18}, Case {3, 27}}) {
        SCOPED_TRACE(c.flags);
        auto block = std::make_unique<NineBandBlock>();
        block->initPart04(false, 1, c.flags, false, false, false, false);
        AlignedBufferBlock& buffers = *block;
        HeapCallCounter counter;
        buffers.releaseRecords();
        buffers.releaseRecords();
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.releases, c.released) << calls;
        EXPECT_EQ(calls.allocations, 0) << calls;
        for (int j = 0; j < NineBandBlock::kBands; ++j) {
            EXPECT_EQ(buffers.bands[j], nullptr) << j;
            EXPECT_EQ(buffers.kindParams[j], nullptr) << j;
            EXPECT_EQ(buffers.sourced[j], nullptr) << j;
        }
    }
}

// A block without record sets owns only its band objects: its set-up, its reset, its four-band
// values and its teardown neither read nor write the kind and sourced tables. The tables hold
// objects of the test's own here; a block that touched them would null or free them.
TEST(NineBandBlock, WithoutRecordSetsTheRecordTablesAreLeftAlone)
{
    KindParamBlock* kind = new_aligned<KindParamBlock>();
    SourcedBlock* sourced = new_aligned<SourcedBlock>();
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(sourced, nullptr);
    sourced->paramE = 5.0f;
    sourced->anySwitch = false;
    {
        auto block = std::make_unique<NineBandBlock>();
        std::fill(std::begin(block->kindParams), std::end(block->kindParams), kind);
        std::fill(std::begin(block->sourced), std::end(block->sourced), sourced);
        block->initPart04(false, 1, 0, false, false, false, false);
        block->initPart10();
        block->initPart11();
        for (int j = 0; j < NineBandBlock::kBands; ++j) {
            EXPECT_EQ(block->kindParams[j], kind) << j;
            EXPECT_EQ(block->sourced[j], sourced) << j;
            EXPECT_NE(block->bands[j], nullptr) << j;
        }
        EXPECT_EQ(sourced->paramE, 5.0f);
        EXPECT_FALSE(sourced->anySwitch);
    }
    // Still ours after the block's teardown.
    EXPECT_EQ(sourced->paramE, 5.0f);
    delete_aligned(kind);
    delete_aligned(sourced);
}
