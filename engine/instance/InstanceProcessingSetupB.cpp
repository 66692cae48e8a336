#include "engine/instance/InstanceProcessingSetupB.h"

#include "engine/instance/RecordHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

void InstanceProcessingSetupB::Free::operator()(InstanceProcessingSetupB* setup) const
{
    delete_aligned(setup);
}

void* InstanceProcessingSetupB::allocate()
{
    return malloc_aligned(sizeof(InstanceProcessingSetupB), kAlign64);
}

InstanceProcessingSetupB::Owner InstanceProcessingSetupB::create()
{
    void* storage = allocate();
    // Refused rather than kept null: the instance's construction would write the defaults and take
    // the addresses of bandShaper and emphasisTable through a null record.
    if (storage == nullptr)
        throw std::bad_alloc();
    try {
        return Owner(new (storage) InstanceProcessingSetupB());
    } catch (...) {
        free_aligned(storage);
        throw;
    }
}

InstanceProcessingSetupB::InstanceProcessingSetupB()
{
    // Phase 1: the member defaults in declaration order (the sub-blocks that the sequence of
    // phase 2 sets up only get their declared defaults here).
    setLeadingMembers();
    // Nothing processes audio through the linked stage's history block, so a record without it
    // is whole: the allocation message is written and construction goes on with the link null.
    linkedStage.link = new_aligned<TableBlock>();
    try {
        setSectionDefaults();
        // Phase 2: the stage-control defaults, then the initialisation sequence.
        runInitialisationSequence();
    } catch (...) {
        delete_aligned(linkedStage.link);
        linkedStage.link = nullptr;
        throw;
    }
}

InstanceProcessingSetupB::~InstanceProcessingSetupB()
{
    // The seven nine-band blocks' band objects and records first, then the heap table block.
    for (NineBandBlock* block : {&nineBandA, &nineBandB, &nineBandC, &nineBandD, &nineBandE, &nineBandF, &nineBandG})
        block->releaseRecords();
    delete_aligned(linkedStage.link);
    linkedStage.link = nullptr;
}

void InstanceProcessingSetupB::setLeadingMembers()
{
    setElevenBandSection();
    setScalarSections();
}

void InstanceProcessingSetupB::setElevenBandSection()
{
    leadSwitchA = leadSwitchB = false;
    const float eleven[11] = {1.0f, 6.27f, 7.29f, 7.29f, 7.12f, 7.12f, 6.78f, 5.42f, 3.56f, 2.2f, 1.19f};
    for (int i = 0; i < 11; ++i)
        elevenBandFrequency[i] = 1000.0f * eleven[i];
    fillAll(elevenBandCoefA, 0.00005f);
    fillAll(elevenBandCoefB, 0.0004f);
    const float factors[11] = {1.5f, 3.0f, 3.0f, 2.5f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f};
    copyAll(elevenBandFactor, factors);
    leadSwitchC = leadSwitchD = false;
    leadValueA = 1.0f;
    leadValueB = 2.5f;
    leadValueC = 1.0f;
    leadValueD = 0.0007f;
    leadSwitchE = true;
    leadSwitchF = leadSwitchG = false;
    leadValueE = 24000.0f;
    leadBlockSwitch = false;
    leadValueF = 1.0f;
    leadValueG = 3.0f;
    leadValueH = 1.0f;
    leadSwitchH = leadSwitchI = leadSwitchJ = true;
    leadValueI = 0.3f;
    leadValueJ = 0.0f;
    for (int k = 0; k < 8; ++k)
        octaveFrequency[k] = 44100.0f / 1024.0f * static_cast<float>(1 << k);
    leadValueK = 10000.0f;
    leadValueL = 15000.0f;
    fillAll(octaveGain, 1.0f);
    leadGainA = leadGainB = leadGainC = leadGainD = 1.0f;
    leadCountA = 4;
    leadCountB = 7;
}

void InstanceProcessingSetupB::setScalarSections()
{
    leadSwitchK = false;
    leadValueM = 700.0f;
    leadValueN = 1400.0f;
    leadValueO = 4.0f;
    leadValueP = 0.98f;
    leadSwitchL = leadSwitchM = false;
    leadValueQ = 0.0f;
    leadValueR = 1.5f;
    leadLimit = 32767;
    leadCoefC = 0.004095f;
    leadCoefD = 0.000539601f;
    leadValueS = 0.0f;
}

void InstanceProcessingSetupB::setSectionDefaults()
{
    // The members' own initialisers have run before this, in declaration order; the records
    // whose defaults come from an initialisation step of their own take them here, in the
    // record's order again. The record's account has each member built in declaration order
    // with its step; as every step writes only its own member, no value differs.

    // Low-pass settings and the first table blocks (the table blocks were reset as they were
    // built).
    spareSwitch = false;
    amountSwitch = AmountSwitch{};
    countRecord = CountRecord{};
    lowpassSettings = LowpassSettings{};
    spareLowpassSettings = LowpassSettings{};

    bandRecordA.setDefaults();
    bandRecordB.setDefaults();
    bandScaleA = BandScaleSet{};
    bandScaleB = BandScaleSet{};

    // The table unit's embedded table block, built through the construction steps: the emphasis
    // kind's length code and a 64-value history, then the unit's full reset (its mode and
    // trailing switches with the stage state), then the position. It gets no history clear, so
    // its generation count stays 0.
    tableUnit.table.curve.ownerValue = 12;
    tableUnit.table.curve.binCount = 64;
    tableUnit.initPart03(true);
    tableUnit.table.curve.combineMode = -1;

    plainTableA.initPart08();

    // The delay-stage table: the table block of the emphasis kind, then the history kind's
    // values; the switch after its length code and its position are its own.
    TableBlock::beginCurveReset(delayStageTable.curve);
    delayStageTable.curve.ownerFlag = true;
    delayStageTable.curve.combineMode = 0;
    delayStageTable.initPart05();
    delayStageTable.curve.revision = 1;

    sourceTableB.initPart10();
    sourceTableA.initPart10();

    pairParams.initPart06();
    pairTable.initPart08();
    sourceTableC.initPart10();
    levelBlockA.initPart06();
    levelBlockB.initPart06();
    levelBlockC.initPart06();

    lateTableA.initPart07();
    sourceTableD.initPart10();
    lateTableB.initPart08();
    lateTableC.initPart09();
    lateTableD.initPart09();
    bandRecordC.setDefaults();
    bandScaleC = BandScaleSet{};
    sourceTableE.initPart10();
    sourceTableF.initPart10();
}

void InstanceProcessingSetupB::runInitialisationSequence()
{
    // 1. The stage control.
    stageControl.reset();
    // 2. The channel matrices by mode.
    const int32_t modes[4] = {0, 0, 2, 3};
    for (int i = 0; i < 4; ++i)
        channelMatrix[i].initPart01(modes[i]);
    // 3., 4. The kind blocks and the sourced blocks they feed.
    kindParamsB.initPart03(1, &sourceTableB);
    sourcedBlockB.initPart02(&sourceTableB, false, false);
    kindParamsA.initPart03(0, &sourceTableA);
    sourcedBlockA.initPart02(&sourceTableA, false, false);
    // 5.
    sourcedBlockD.initPart02(&sourceTableD, true, true);
    // 6., 7. The one-band block and the band that feeds sourced block 1.
    nineBandC.initPart04(false, 2, 2, false, false, false, true);
    NineBandBand* band1 = nineBandC.sourced[1] != nullptr ? nineBandC.sourced[1]->kindRecord : nullptr;
    sourcedBlock1.initPart02(band1, false, true);
    sourcedBlock1.firstOption = true;
    sourcedBlock1.initPart05();
    linkedStage.sourceBand = band1;
    // 8. The other nine-band blocks.
    nineBandD.initPart04(false, 1, 3, false, false, false, false);
    nineBandE.initPart04(false, 2, 2, true, false, false, false);
    nineBandA.initPart04(false, 2, 2, false, true, false, false);
    nineBandB.initPart04(false, 2, 2, false, true, true, false);
    nineBandF.initPart04(true, 1, 1, false, false, false, false);
    // 9. The level blocks' variants: the second block takes the first flag, the third the
    // second, as setup B's own member list and construction steps give them, and the records'
    // own description too; a shorter account that gives the third block the first flag as well
    // is not followed (the defaults pass keeps whichever flags a block already has).
    levelBlockB.initPart11(true, false);
    levelBlockC.initPart11(false, true);
    // 10.
    bandScaleC.master = 2.0f;
    // 11.
    sourcedBlockE.initPart02(&sourceTableE, false, true);
    overrideSourcedBlockE();
    // 12. The last nine-band block and its four bands.
    nineBandG.initPart04(false, 2, 2, false, false, false, false);
    nineBandG.initPart11();
    // 13. The last sourced block, then history block 5's first band and the last block's own
    // overrides. The construction's sequence gives the last block's first group value (4.0
    // after its binding) and its kind record's first coefficient their 10.0 here, with the
    // record's other values; the defaults pass writes the same values again after its reset of
    // the block. The defaults pass's own account says the construction leaves those two at 0.0;
    // that account describes the construction, whose sequence is followed here, and the two
    // agree on every value the instance starts with (10.0 after the defaults pass).
    sourcedBlockF.initPart02(&sourceTableF, false, false);
    applyFinalOverrides();
    // 14., 15. Sourced block C and its kind record, with their overrides after the binding.
    sourcedBlockC.initPart02(&sourceTableC, false, false);
    overrideSourcedBlockC();
}

void InstanceProcessingSetupB::overrideSourcedBlockE()
{
    sourcedBlockE.levelP = 32.0f;
    sourceTableE.unitRun[4] = 24.0f;
    sourceTableE.range = 21344.451171875f;
}

void InstanceProcessingSetupB::applyFinalOverrides()
{
    EqBandSet& pair = *pairTable.curve.bands;
    pair.on = 1;
    pair.gainDb[0] = 6.0f;
    pair.frequencyHz[0] = 75.0f;
    pair.q[0] = 2.0f;
    overrideSourcedBlockF();
}

void InstanceProcessingSetupB::overrideSourcedBlockF()
{
    sourcedBlockF.paramQuad[0] = 10.0f;
    sourceTableF.coefA = 10.0f;
    sourceTableF.coefB = 12.0f;
    sourceTableF.level = 37.5f;
    sourceTableF.selector = 9;
    sourceTableF.rate = 20000.0f;
}

// Sourced block C's two options set here are its second and third: the second is one its reset
// leaves alone, the third one its reset clears, so these writes must follow the reset. The level
// after the zero count (50.0) is likewise one the reset writes (0.0). The first option stays
// clear, as the binding left it: it selects the 20.0 and 4.0 pairP of sourced block 1, which
// this block does not take.
void InstanceProcessingSetupB::overrideSourcedBlockC()
{
    sourcedBlockC.secondOption = true;
    sourcedBlockC.thirdOption = true;
    sourcedBlockC.frontValues[9] = 1.0f;
    sourcedBlockC.paramQuad[0] = 30.0f;
    sourcedBlockC.countP = 2;
    sourcedBlockC.countQ = 20;
    sourcedBlockC.levelQ = 50.0f;
    sourceTableC.headerSwitchB = false;
    sourceTableC.range = 3276.8f;
    sourceTableC.coefA = 0.0f;
    sourceTableC.coefB = 1000.0f;
    sourceTableC.level = 1000.0f;
    sourceTableC.selector = 9;
    sourceTableC.switchValue = 0.0f;
    sourceTableC.span = 1000.0f;
    sourceTableC.blend = 1.0f;
    sourceTableC.headerFlags[2] = true;
    sourceTableC.rate = 13045.0f;
    sourceTableC.tailValue = 0.0f;
}

void InstanceProcessingSetupB::takeScales(float scaleA, float scaleB)
{
    pairParams.sets[0].scale = scaleA;
    pairParams.sets[1].scale = scaleA;
    pairTable.gains[2] = scaleA;
    stepSetHead.scale = scaleB;
    levelSetB.params[11] = scaleB;
}

void InstanceProcessingSetupB::applyDefaults()
{
    // The steps in their fixed order. Most of them write disjoint fields, so the order is not
    // what makes the result; it is kept as it is so that an initialiser that one day writes a
    // neighbour's field (as flagged stage blocks write the wide history headers) still leaves
    // the values of the later steps standing.
    const ParamRecordA recordAB{};
    const ParamRecordB recordCD{};
    const ParamRecordE recordHI{};

    // 1. The mode blocks, mode block 1 with its own pair B.
    channelMatrix[0].initPart02();
    channelMatrix[0].weightC = 0.6666667f;
    channelMatrix[0].weightD = 0.7777778f;
    for (int i = 1; i < 4; ++i)
        channelMatrix[i].initPart02();

    // 2. The eleven-band section, whose first scalar value starts at 0.0 here (1.0 as built).
    setElevenBandSection();
    leadValueA = 0.0f;

    // 3. Nine-band blocks 4, 5, 1 and 2.
    for (NineBandBlock* b : {&nineBandD, &nineBandE, &nineBandA, &nineBandB})
        b->initPart10();

    // 4. The level section's three level records (the second with its own five values), the
    // two scalar sections after the eleven-band section, stage record b.
    levelSetA = LevelStepSet{};
    levelSetB = LevelStepSet{};
    levelSetB.params[2] = 65.0f;
    levelSetB.params[3] = 32.0f;
    levelSetB.params[4] = 70.0f;
    levelSetB.params[6] = 120.0f;
    levelSetB.params[8] = 1.0f;
    nineStepSet = NineStepSet{};
    setScalarSections();
    std::copy(recordAB.values + 2, recordAB.values + 6, paramRecordA.values + 2);

    // 5. Kind block 1, flagged stage blocks 2 and 5, nine-band block 6, kind block 2, nine-band
    // block 3, flagged stage block 1.
    kindParamsA.initPart01();
    sourcedBlockA.initPart05();
    sourcedBlockD.initPart05();
    nineBandF.initPart10();
    kindParamsB.initPart01();
    nineBandC.initPart10();
    sourcedBlock1.initPart05();

    // 6. Eight-band sections 1 and 2 with drive records 1 and 2 (record 2's base 0.0), the
    // amount switch with its count, both low-pass records.
    bandRecordA.setDefaults();
    bandRecordB.setDefaults();
    bandScaleA.setDefaults();
    bandScaleB.setDefaults();
    bandScaleB.master = 0.0f;
    amountSwitch = AmountSwitch{};
    countRecord = CountRecord{};
    lowpassSettings = LowpassSettings{};
    spareLowpassSettings = LowpassSettings{};

    // 7. History blocks 1 and 2.
    modeTable.initPart09();
    spareTable.initPart09();

    // 8. Stage records c, f and g.
    paramRecordB.enabled = recordCD.enabled;
    paramRecordB.flag = recordCD.flag;
    std::copy(recordCD.values, recordCD.values + 5, paramRecordB.values);
    virivuzed = VirivuzedSettings{};
    paramRecordD = ParamRecordD{};

    // 9. The large stage block without its full start: it keeps its mode and trailing switches.
    tableUnit.initPart03(false);

    // 10. Stage record h; the level section's header and tail.
    setStageRecordH(recordHI);
    stepSetHead = StepSetHead{};
    switchRecordP = SwitchRecordP{};
    switchRecordQ = SwitchRecordQ{};

    // 11. The linked stage's parameters, and the state-use clear of its own history block.
    linkedStage.initPart04();

    // 12. Stage records h (the same values again), a, d, i and e (e keeps its two counts).
    setStageRecordH(recordHI);
    paramRecordA.enabled = recordAB.enabled;
    paramRecordA.flag = recordAB.flag;
    paramRecordA.values[0] = recordAB.values[0];
    paramRecordA.values[1] = recordAB.values[1];
    paramRecordB.values[5] = recordCD.values[5];
    paramRecordE.valueC = recordHI.valueC;
    {
        const ParamRecordC recordE{};
        paramRecordC.enabled = recordE.enabled;
        paramRecordC.flag = recordE.flag;
        std::copy(std::begin(recordE.values), std::end(recordE.values), paramRecordC.values);
    }

    // 13. History blocks 3 and 8; history block 8 switched on with its two outer bands at
    // -12 dB and width 1.0; twin record 3.
    plainTableA.initPart07();
    lateTableB.initPart07();
    lateTableB.active = true;
    EqBandSet& lateBands = *lateTableB.curve.bands;
    lateBands.on = 1;
    lateBands.gainDb[10] = lateBands.gainDb[11] = -12.0f;
    lateBands.q[10] = lateBands.q[11] = 1.0f;
    setFactorCurveDefaults(lateTableC);

    // 14. History block 4, the small stage block, history block 5, wide history block 3, then
    // flagged stage block 4 with its overrides (which write that header last).
    delayStageTable.initPart05();
    pairParams.initPart06();
    pairTable.initPart07();
    sourceTableC.initPart08();
    sourcedBlockC.initPart05();
    overrideSourcedBlockC();

    // 15. The three analysis blocks by the variants they were built with, the extension record
    // after the first, the FM section.
    for (AbsoluteHighsParams* b : {&levelBlockA, &levelBlockB, &levelBlockC})
        b->initPart11(b->variantA, b->variantB);
    levelAux = LevelAuxRecord{};
    fmSettings = FmSection{};

    // 16. History block 7.
    lateTableA.initPart09();

    // 17. Twin record 4; eight-band section 3 with drive record 3.
    setFactorCurveDefaults(lateTableD);
    bandRecordC.setDefaults();
    bandScaleC.setDefaults();

    // 18. Flagged stage block 6 with its overrides.
    sourcedBlockE.initPart05();
    overrideSourcedBlockE();

    // 19. Nine-band block 7 and its four bands.
    nineBandG.initPart10();
    nineBandG.initPart11();

    // 20. Flagged stage block 7.
    sourcedBlockF.initPart05();

    // 21. The derived band values once all three drive records hold their defaults; the Rurez
    // switch's first three fields; flagged stage block 7's overrides.
    deriveBandValues(bandRecordA, bandScaleA, 40.96f);
    deriveBandValues(bandRecordB, bandScaleB, 409.6f);
    deriveBandValues(bandRecordC, bandScaleC, 40.96f);
    // The switch's record is filled over steps 21 and 22 and published whole at the end, so no
    // reader of it ever sees the first fields at their defaults and the rest not yet. The pass
    // runs while the instance is built, before any chain thread or page can reach the record, so
    // it writes through the record's initialising edit, which takes no lock; every later writer
    // (the Rurez page above all) goes through the writers' lock. The chain's readers take none.
    rurez.initialise([this](RurezSettings& switchDefaults) {
        const RurezSettings factory{};
        switchDefaults.enabled = factory.enabled;
        switchDefaults.toneFrequency = factory.toneFrequency;
        switchDefaults.threshold = factory.threshold;
        overrideSourcedBlockF();

        // 22. The rest of the Rurez switch: both data sets, the host, port and interval.
        copyAll(switchDefaults.piCode, factory.piCode);
        copyAll(switchDefaults.afMethod, factory.afMethod);
        std::memcpy(switchDefaults.afAList, factory.afAList, sizeof switchDefaults.afAList);
        std::memcpy(switchDefaults.afBMain, factory.afBMain, sizeof switchDefaults.afBMain);
        std::memcpy(switchDefaults.afBSame, factory.afBSame, sizeof switchDefaults.afBSame);
        std::memcpy(switchDefaults.afBRegional, factory.afBRegional, sizeof switchDefaults.afBRegional);
        std::memcpy(switchDefaults.radioText, factory.radioText, sizeof switchDefaults.radioText);
        std::memcpy(switchDefaults.host, factory.host, sizeof switchDefaults.host);
        switchDefaults.port = factory.port;
        switchDefaults.repeatInterval = factory.repeatInterval;
    });
}

void InstanceProcessingSetupB::setStageRecordH(const ParamRecordE& defaults)
{
    paramRecordE.switchA = defaults.switchA;
    paramRecordE.valueA = defaults.valueA;
    paramRecordE.switchB = defaults.switchB;
    paramRecordE.switchC = defaults.switchC;
    paramRecordE.valueB = defaults.valueB;
    paramRecordE.switchD = defaults.switchD;
    paramRecordE.switchE = defaults.switchE;
}

void InstanceProcessingSetupB::setFactorCurveDefaults(FactorCurveBlock& table)
{
    table.active = table.option = false;
    table.factor = 0.125f;
    table.value = 300.0f;
}

float InstanceProcessingSetupB::FmSection::combinedLevel() const
{
    const float pilot = pilotExcluded ? 0.0f : pilotLevelPercent;
    return std::sqrt(pilot * pilot + rdsLevelPercent * rdsLevelPercent) / 100.0f;
}

void InstanceProcessingSetupB::HeaderedTableBlock::initPart03(bool fullReset)
{
    const int32_t mode = front.mode;
    const bool unwritten = front.flags74[1];
    const bool switchA = back.switchA;
    const bool switchB = back.switchB;
    front = StageFront{};
    back = StageBack{};
    front.flags74[1] = unwritten;
    if (fullReset) {
        back.switchA = false;
        back.switchB = true;
        front.mode = 15;
    } else {
        back.switchA = switchA;
        back.switchB = switchB;
        front.mode = mode;
    }
}
