#include "engine/instance/SetupBRecords.h"

#include "dsp/spectral/TableBlock.h"
#include "engine/instance/RecordHelpers.h"
#include "platform/ProcessorBuild.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <new>

void clearCurveHistory(EqResponseCurve& curve)
{
    const int32_t n = std::min(curve.binCount, EqResponseCurve::kCurveBins);
    if (n > 0)
        std::fill(curve.curveDb, curve.curveDb + n, 0.0f);
    ++curve.revision;
}

// --- ChannelMatrix -------------------------------------------------------------------------

void ChannelMatrix::initPart01(int32_t newMode)
{
    mode = newMode;
    modeApplied = true;
    initPart02();
}

void ChannelMatrix::initPart02()
{
    struct ByMode {
        float weightA, weightC, weightD, edgeLow, edgeHigh;
    };
    static constexpr ByMode kModes[4] = {
        {1.0f, 1.0f, -1.0f, 0.0f, 0.0f},
        {0.0f, 1.0f, -1.0f, 0.0f, 0.0f},
        {1.0f, 0.5f, -1.0f, 0.0f, 0.0f},
        {0.5f, 0.8888889f, -1.0f, 1000.0f, 1400.0f},
    };
    // A mode without a row keeps the weights, the edges and the mode switch as they stand; only
    // a mode with a row clears the switch. The matrix's own defaults decide this over the shorter
    // account of the defaults pass, which has every mode clear it. The four flags after the
    // switch clear in every mode.
    if (mode >= 0 && mode < 4) {
        const ByMode& m = kModes[mode];
        modeFlag = false;
        weightA = weightB = m.weightA;
        weightC = m.weightC;
        weightD = m.weightD;
        edgeLow = m.edgeLow;
        edgeHigh = m.edgeHigh;
    }
    fillAll(flags, false);
    spareA = spareB = 0.0f;
    switchA = switchB = false;
    levelA = 70.0f;
    levelB = 60.0f;
    ratio = 0.2f;
    switchC = false;
    switchD = false;
    const float v[4] = {0.4f, 155.0f, 1.0f, 5.0f};
    copyAll(values, v);
    step = 0.05f;
    switchE = switchF = false;
    fraction = 0.25f;
    gain = 1.2589254f;
}

// --- table blocks --------------------------------------------------------------------------

namespace {

// The three curve blocks' whole resets are made in the two builds, as the processing routines
// are (see ProcessorBuild): one body, compiled for every processor and for processors with AVX2
// and FMA, the entry running this processor's build at every call. Both store the same values.
template <class Body>
__attribute__((flatten)) void resetBaseline(const Body& body)
{
    body();
}

#if defined(__x86_64__) || defined(__i386__)
template <class Body>
__attribute__((target("avx2,fma"), flatten)) void resetWide(const Body& body)
{
    body();
}
#else
template <class Body>
void resetWide(const Body& body)
{
    resetBaseline(body);
}
#endif

template <class Body>
void resetInProcessorBuild(const Body& body)
{
    if (ProcessorBuild::wideRuns())
        resetWide(body);
    else
        resetBaseline(body);
}

} // namespace

void GainCurveBlock::initPart08()
{
    resetInProcessorBuild([this] {
        TableBlock::beginCurveReset(curve);
        curve.combineMode = 1;
        initPart07();
    });
}

void GainCurveBlock::initPart07()
{
    active = option = false;
    count = 0;
    gains[0] = gains[1] = gains[2] = 1.0f;
    clearCurveHistory(curve);
    gains[3] = 1.0f;
}

void FactorCurveBlock::initPart09()
{
    resetInProcessorBuild([this] {
        TableBlock::beginCurveReset(curve);
        active = option = false;
        factor = 0.125f;
        value = 300.0f;
    });
}

void HistoryTable::initPart05()
{
    enabled = false;
    clearCurveHistory(curve);
    curve.ownerValue = 60;
    trailingSwitch = false;
    trailingGains[0] = 1.0f;
    trailingGains[1] = 0.5f;
}

void NineBandBand::writeHeader()
{
    enabledByte = false;
    headerSwitchA = false;
    headerSwitchB = true;
    headerSwitchC = false;
    modeA = 2;
    modeB = 2;
    fillAll(unitRun, 1.0f);
    gain = 1.0f;
    gainB = 1.0f;
    range = 8192.0f;
    coefA = 0.5f;
    coefB = 30.0f;
    level = 75.0f;
    selector = 0;
    switchValue = 0.0f;
    span = 1000.0f;
    blend = 1.0f;
    fillAll(headerFlags, false);
    rate = 2050000.0f;
    tailValue = 512.0f;
    tailWord = 0;
}

void NineBandBand::initPart10()
{
    resetInProcessorBuild([this] {
        TableBlock::beginCurveReset(curve);
        curve.ownerValue = 12;
        curve.combineMode = -1;
        writeHeader();
        clearCurveHistory(curve);
    });
}

void NineBandBand::initPart08()
{
    writeHeader();
    clearCurveHistory(curve);
}

// --- KindParamBlock ------------------------------------------------------------------------

void KindParamBlock::initPart03(int32_t newKind, NineBandBand* newTarget)
{
    target = newTarget;
    kind = newKind;
    created = true;
    kindIsMinusOne = newKind == -1;
    initPart01();
}

void KindParamBlock::initPart01()
{
    fillAll(stateBytes, false);
    const bool m1 = kindIsMinusOne;
    if (target != nullptr) {
        struct ByKind {
            float range, rate, span, level;
        };
        ByKind k{16384.0f, 2050000.0f, 3.0f, 250.0f};
        switch (kind) {
        case 0: k = {16384.0f, 2050000.0f, 6.0f, 250.0f}; break;
        case 1: k = {1.5f, 2050000.0f, 3.0f, 50.0f}; break;
        case 2: k = {8192.0f, 2050000.0f, 3.0f, 250.0f}; break;
        case 3: k = {16384.0f, 24525.0f, 1.0f, 250.0f}; break;
        default: break;
        }
        NineBandBand& t = *target;
        t.gain = 1.0f;
        t.coefA = 1.0f;
        t.coefB = 10.0f;
        t.range = k.range;
        t.rate = k.rate;
        t.span = k.span;
        t.level = k.level;
        // The kind -1 mark, not the kind, gives the switch value, the selector and the blend; the
        // selector and the blend of kind 3 stay 0 and 0.0 even with the mark.
        t.switchValue = (kind == 1 || m1) ? 0.0f : 1.0f;
        const bool minusOneSelector = m1 && kind != 3;
        t.selector = minusOneSelector ? 1 : 0;
        t.blend = minusOneSelector ? 0.5f : 0.0f;
    }
    base = 25.0f;
    unitA = 1.0f;
    zeroA = 0.0f;
    switchA = false;
    scale = m1 ? 1.0f : 0.0f;
    unitB = unitC = 1.0f;
    zeroB = 0.0f;
    count = 3;
    level = 70.0f;
    zeroC = 0.0f;
    unitD = unitE = 1.0f;
    switchB = true;
    switchC = true;
    unitF = 1.0f;
    epsilon = 0.00001f;
    unitG = unitH = 1.0f;
    const float a[4] = {2.0f, 1.5f, 1.0f, 4.0f};
    const float b[4] = {0.03f, 10.0f, 1.5678f, 160.0f};
    const float c[4] = {0.0f, 1.25f, 1.5f, 1.0f};
    const float d[4] = {1.0f, 0.5f, 0.0166f, 2.0f};
    const float e[4] = {1.0f, 0.05f, 0.4f, 0.1f};
    copyAll(quadA, a);
    copyAll(quadB, b);
    copyAll(quadC, c);
    copyAll(quadD, d);
    copyAll(quadE, e);
}

// --- SourcedBlock --------------------------------------------------------------------------

void SourcedBlock::initPart02(NineBandBand* record, bool first, bool second)
{
    kindRecord = record;
    linked = true;
    alternativeVariant = first && !second;
    combinedVariant = first && second;
    singleVariant = !first && second;
    firstOption = false;
    secondOption = false;
    initPart05();
}

void SourcedBlock::initPart05()
{
    const bool v1 = alternativeVariant;
    const bool v2 = singleVariant;
    const bool v4 = combinedVariant;
    const bool single = v2 || v4;
    fillAll(leadSwitches, true);
    anySwitch = v1 || v2 || v4;
    const bool link[5] = {false, true, v1 || v2, false, false};
    copyAll(linkSwitches, link);
    const bool variant[9] = {true, false, true, true, false, true, true, false, !v2};
    copyAll(variantSwitches, variant);
    thirdOption = false;
    fillAll(tailSwitches, false);
    const float front[14] = {1.0f, 1.0f, 0.0f, single ? 45.0f : 50.0f, 0.0f, 0.1f, single ? 6.0f : 50.0f,
                             0.0f, 1.0f, 1.0f, anySwitch ? 15.0f : 0.0f, 200.0f, 0.05f, 0.025f};
    copyAll(frontValues, front);
    const float quad[4] = {4.0f, 1.0f, 4.0f, 0.0f};
    copyAll(paramQuad, quad);
    paramE = 1.0f;
    fillAll(frontTail, 0.0f);
    countP = 1;
    levelP = single ? 2.0f : 32.0f;
    levelPB = single ? 1.5f : 1.0f;
    const float levels[13] = {1.0f,  12.0f, v4 ? 2048.0f : 130072.0f, v4 ? 4.0f : 0.0f, 20.0f, 12.5f,
                              v2 ? 10.0f : 12.0f, v2 ? 16.0f : 18.0f, v1 ? 0.0f : 1.0f, 0.5f, v1 ? 6.0f : 12.0f,
                              2.0f,  30.0f};
    copyAll(levelValues, levels);
    pairP[0] = firstOption ? 20.0f : 1.0f;
    pairP[1] = firstOption ? 4.0f : 1.0f;
    // 0.7943282 is -2 dB as an amplitude ratio.
    const float tail[13] = {1.0f, 0.7943282f, 0.125f, 0.25f, 1.0f, 1.0f, 1.0f, 2050000.0f,
                            1.0f, 1.0f,       1.0f,   1.5f,  0.5f};
    copyAll(levelTail, tail);
    switchB = false;
    countQ = 0;
    const float curve[3] = {100.0f, 2.0f, 2.0f};
    copyAll(curveValues, curve);
    levelQ = 0.0f;
    const float curveRest[9] = {0.5f, v2 ? 1.0f : 0.25f, 2.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
    copyAll(curveTail, curveRest);
    switchC = false;
    const float d[4] = {0.0f, 4.0f, 25.0f, 1.2589f};
    copyAll(valuesD, d);
    fillAll(switchesD, false);
    const float e[5] = {2.0f, 0.2512f, 0.0f, 0.0f, 2.5f};
    copyAll(valuesE, e);
    switchE = false;
    valuesF[0] = 1024.0f;
    valuesF[1] = 5.0f;
    fillAll(switchesF, false);
    const float g[4] = {1024.0f, 10.0f, 50.0f, 1.0f};
    copyAll(valuesG, g);
    fillAll(switchesG, true);
    fillAll(valuesH, 1.0f);
    if (kindRecord == nullptr)
        return;
    // The header writes of the three variants, in this order: with more than one variant set, the
    // later one's value stands for a field they share.
    NineBandBand& k = *kindRecord;
    auto writeHeader = [&k](float coefB, float level, int32_t selector, float span, float tail) {
        k.coefA = 0.0f;
        k.coefB = coefB;
        k.level = level;
        k.selector = selector;
        k.switchValue = 1.0f;
        k.span = span;
        k.blend = 1.0f;
        k.rate = 2050000.0f;
        k.tailValue = tail;
        k.headerSwitchB = false;
    };
    if (alternativeVariant) {
        k.range = 32768.0f;
        writeHeader(4.0f, 2.5f, 5, 1000.0f, 0.0f);
    }
    if (singleVariant) {
        k.range = 21344.451171875f;
        writeHeader(1680.0f, 2625.0f, 9, 1000.0f, 512.0f);
    }
    // The combined variant keeps the range.
    if (combinedVariant)
        writeHeader(1680.0f, 2625.0f, 9, 2.0f, 32.0f);
}

// --- AlignedBufferBlock, NineBandBlock -----------------------------------------------------

AlignedBufferBlock::~AlignedBufferBlock()
{
    releaseRecords();
}

void AlignedBufferBlock::releaseRecords()
{
    // The block frees everything it made, on every destruction and not only while a failed
    // set-up is unwound: all nine band objects (not only eight of them), then per bit of flags
    // the nine kind and nine sourced records, so flags 0 frees 9 objects and flags 3 frees 27.
    // Freeing eight band objects, or only on an unwound construction, would leak the ninth and
    // every object of a set-up that is destroyed after it was complete.
    // The record tables are gated on their bits: a table whose bit is clear holds nothing this
    // block made, so it is left alone rather than read.
    const bool kinds = (flags & 1) != 0;
    const bool records = (flags & 2) != 0;
    for (int j = 0; j < kBands; ++j) {
        if (kinds) {
            delete_aligned(kindParams[j]);
            kindParams[j] = nullptr;
        }
        if (records) {
            delete_aligned(sourced[j]);
            sourced[j] = nullptr;
        }
        delete_aligned(bands[j]);
        bands[j] = nullptr;
    }
}

void NineBandBlock::initPart04(bool nineBand, int32_t newMode, uint32_t newFlags, bool sevenBand, bool alternative,
                               bool lowThreeBand, bool singleBand)
{
    releaseRecords();
    nineBandLayout = nineBand;
    configuredMode = newMode;
    mode = newMode;
    flags = newFlags;
    sevenBandLayout = sevenBand;
    alternativeLayout = alternative;
    lowThreeBandLayout = lowThreeBand;
    singleBandLayout = singleBand;
    highThreeBandLayout = false;
    created = true;
    // An object that cannot be had leaves its entry null (after the allocation message) and the
    // set-up goes on with the next: nothing processes audio through these objects, and every
    // reader of an entry (the records, the resets, the per-block mode flags) skips a null one.
    for (int j = 0; j < kBands; ++j) {
        bands[j] = new_aligned<NineBandBand>();
        if (bands[j] != nullptr)
            bands[j]->initPart10();
    }
    if ((flags & 1) != 0) {
        for (int j = 0; j < kBands; ++j) {
            kindParams[j] = new_aligned<KindParamBlock>();
            if (kindParams[j] != nullptr)
                kindParams[j]->initPart03(nineBandLayout ? -1 : 2, bands[j]);
        }
    }
    if ((flags & 2) != 0) {
        for (int j = 0; j < kBands; ++j) {
            sourced[j] = new_aligned<SourcedBlock>();
            if (sourced[j] != nullptr)
                sourced[j]->initPart02(bands[j], alternativeLayout, singleBandLayout);
        }
    }
    initPart10();
}

void NineBandBlock::initPart10()
{
    const bool A = alternativeLayout;
    const bool S1 = singleBandLayout;
    const bool S7 = sevenBandLayout;
    const bool L9 = nineBandLayout;
    const bool kinds = (flags & 1) != 0;
    const bool records = (flags & 2) != 0;

    // 1. Switches, frequencies, count, mode.
    enabled = switchA = switchB = switchM = false;
    fillAll(bandFrequency, 0.0f);
    countA = 1;
    mode = records ? 2 : configuredMode;

    // 2., 3. The per-band records.
    for (int j = 0; j < kBands; ++j) {
        if (kinds && kindParams[j] != nullptr)
            kindParams[j]->initPart01();
        if (records && sourced[j] != nullptr)
            sourced[j]->initPart05();
    }
    if (records) {
        const float first[3] = {16.0f, 8.0f, 6.0f};
        for (int j = 0; j < 3; ++j) {
            if (sourced[j] != nullptr)
                sourced[j]->paramQuad[0] = first[j];
        }
    }

    // 4. The band layout: the first that applies, in the order of the block's own reset (the
    // single and seven-band pairs, the alternate and low layouts, and the nine-band count and
    // frequencies written over them last); a shorter account of the setup's construction that
    // tests the nine-band layout first is a summary of this reset. The band objects are reached
    // through the sourced records' kind records.
    auto kindRecord = [&](int j) -> NineBandBand* {
        return records && sourced[j] != nullptr ? sourced[j]->kindRecord : nullptr;
    };
    auto setFrequencies = [&](std::initializer_list<float> hz) {
        int j = 0;
        for (float f : hz)
            bandFrequency[j++] = f;
    };
    auto sevenBandWrites = [&] {
        for (int j = 0; j < kBands; ++j) {
            NineBandBand* band = kindRecord(j);
            if (band == nullptr)
                continue;
            band->switchValue = 1.0f;
            band->span = 1000.0f;
            band->blend = 1.0f;
            // Band 0's factor is the single-precision product 1.2 x 1.5 (1.8000001), as the
            // block's own reset forms it; a shorter account gives the decimal 1.8, not followed.
            band->coefB = j == 0 ? 1.2f * 1.5f : (j == 1 ? 1.2f : 1.0f);
            band->level = j == 0 ? 5.625f : (j == 1 ? 3.75f : 1.875f);
        }
    };
    auto writeRanges = [&](std::initializer_list<float> ranges) {
        int j = 0;
        for (float r : ranges) {
            if (NineBandBand* band = kindRecord(j))
                band->range = r;
            ++j;
        }
    };
    if (A && S1) {
        bandCount = 1;
        setFrequencies({30, 2000});
    } else if (A && S7) {
        bandCount = 7;
        setFrequencies({40, 130, 330, 860, 2240, 5800, 15000, 20000, 22000});
        sevenBandWrites();
    } else if (A && lowThreeBandLayout) {
        bandCount = 3;
        setFrequencies({59, 96, 250, 500, 750, 1000, 1250, 1500, 1750});
        writeRanges({33140.0f, 32768.0f});
    } else if (A && highThreeBandLayout) {
        bandCount = 3;
        setFrequencies({4000, 8000, 12000, 13000, 14000, 15000, 16000, 17000, 18000});
    } else if (A) {
        bandCount = 5;
        setFrequencies({68, 350, 1410, 4530, 10000, 12000, 15000, 20000, 22000});
        writeRanges({33140.0f, 32768.0f, 27260.0f, 14980.0f, 8520.0f});
    } else if (S1) {
        bandCount = 1;
        setFrequencies({30, 2000});
    } else if (S7) {
        bandCount = 7;
        setFrequencies({40, 130, 330, 860, 2240, 5800, 15000, 20000, 22000});
        sevenBandWrites();
    } else {
        bandCount = 5;
        setFrequencies({60, 150, 500, 2000, 10000, 12000, 15000, 20000, 22000});
    }

    // 5. The level family.
    if (A) {
        levelD = levelE = levelF = 0.0f;
        scaleA = 16384.0f;
        scaleB = 1.0f;
        scaleC = 1.0f / 4096.0f;
        fillAll(bandParamA, 12.0f);
        fillAll(bandParamB, 12.0f);
        fillAll(bandParamG, 0.7f);
    } else {
        levelD = 4.0f;
        levelE = 0.0f;
        levelF = S1 ? 0.0f : 512.0f;
        scaleA = scaleB = scaleC = 1.0f;
        fillAll(bandParamA, S1 ? 6.0f : 12.0f);
        fillAll(bandParamB, S1 ? 6.0f : 12.0f);
        fillAll(bandParamG, 0.75f);
    }
    wordB = wordC = 0;
    switchC = false;

    // 6. Common defaults.
    fillAll(bandParamC, 1.0f);
    fillAll(bandParamD, 1.0f);
    levelA = (A || S1) ? 0.0f : (L9 ? 0.44f : 0.54f);
    alternativeMarker = A;
    switchG = true;
    countD = 1;
    countE = 0;
    switchH = false;
    countF = 20;
    fillAll(paramRunE, 1.0f);
    if (A)
        paramRunE[3] = 1000.0f;
    levelB = S1 ? 0.0f : (L9 ? 0.2f : 0.4f);
    paramRunF[0] = paramRunF[1] = 0.71f;
    paramRunF[2] = S1 ? 2.81f : 0.0f;
    paramRunF[3] = S1 ? 1.0f : 0.0f;
    paramRunF[4] = paramRunF[5] = paramRunF[6] = 0.0f;
    paramRunF[7] = S1 ? 2.81f : 32.0f;
    fillAll(paramRunG, 32.0f);
    fillAll(bandParamE, 0.25f);
    fillAll(bandParamF, 4.0f);
    switchD = switchE = switchF = false;
    fillAll(bandParamO, 0.71f);

    // 7. The nine-band layout overrides count and frequencies.
    if (L9) {
        setFrequencies({26, 59, 131, 296, 677, 1575, 3471, 7388, 14765});
        levelC = 1.0f;
        bandCount = 9;
        paramRunF[0] = paramRunF[1] = 0.61f;
        if (kinds) {
            struct NineBandParams {
                float scale, c0, c3, d1, d2, d3, e0, e1, e3;
            };
            static constexpr NineBandParams kNine[kBands] = {
                {4.0f, 0.2f, 0.88f, 0.0f, 0.0157f, 2.5f, 0.15f, 0.01f, 0.15f},
                {3.0f, 0.2f, 0.88f, 0.0f, 0.0078f, 2.6f, 0.3f, 0.02f, 0.15f},
                {2.5f, 0.2f, 0.88f, 0.0f, 0.0062f, 2.7f, 0.4f, 0.03f, 0.13f},
                {2.0f, 0.2f, 0.88f, 0.0f, 0.0044f, 2.5f, 0.5f, 0.04f, 0.1f},
                {1.5f, 0.2f, 0.88f, 0.0f, 0.004f, 2.4f, 0.6f, 0.05f, 0.1f},
                {1.2f, 0.2f, 0.86f, 0.0f, 0.0032f, 2.3f, 0.7f, 0.06f, 0.1f},
                {0.9f, 0.2f, 0.84f, 0.0f, 0.0028f, 2.1f, 0.8f, 0.07f, 0.13f},
                {0.7f, 0.2f, 0.82f, 0.0f, 0.0024f, 1.9f, 0.85f, 0.08f, 0.33f},
                {0.5f, 0.2f, 0.8f, 0.0f, 0.0018f, 1.7f, 0.9f, 0.09f, 0.5f},
            };
            for (int j = 0; j < kBands; ++j) {
                KindParamBlock* k = kindParams[j];
                if (k == nullptr)
                    continue;
                const NineBandParams& n = kNine[j];
                k->scale = n.scale;
                k->quadC[0] = n.c0;
                k->quadC[3] = n.c3;
                k->quadD[1] = n.d1;
                k->quadD[2] = n.d2;
                k->quadD[3] = n.d3;
                k->quadE[0] = n.e0;
                k->quadE[1] = n.e1;
                k->quadE[3] = n.e3;
                if (k->target != nullptr) {
                    k->target->blend = 0.0f;
                    k->target->selector = 0;
                }
            }
        }
    }

    // 8. The defaults common to every configuration.
    fillAll(bandParamH, 2.5f);
    fillAll(bandParamI, 3.0f);
    fillAll(bandParamJ, 2.0f);
    fillAll(bandParamK, 0.5f);
    const float l[kBands] = {-1.5f, -0.5f, -0.5f, -1.0f, -2.0f, -4.0f, -4.0f, -4.0f, -4.0f};
    copyAll(bandParamL, l);
    fillAll(bandParamM, 8.0f);
    fillAll(bandParamN, 1.0f);
    fillAll(bandParamP, 0.016f);
    fillAll(bandParamQ, 1.0f);
    fillAll(bandParamR, 0.5f);
    for (int r = 0; r < kBands; ++r) {
        for (int c = 0; c < kBands; ++c)
            bandMatrix[r][c] = r == c ? 1.0f : 0.0f;
    }
    fillAll(bandSwitchA, true);
    fillAll(bandSwitchB, true);
    matrixSwitch = true;
    switchI = switchJ = false;
    switchK = true;
    levelG = (A && !lowThreeBandLayout && !highThreeBandLayout) ? 0.0f : 1.0f;
    switchN = true;
    levelH = 3.0f;
    switchO = true;
    levelI = 0.0f;
    levelJ = 15000.0f;
    switchP = switchQ = true;
    switchR = false;
}

void NineBandBlock::initPart11()
{
    const float hz[kBands] = {52, 355, 1160, 8800, 15000, 16000, 17000, 18000, 19000};
    copyAll(bandFrequency, hz);
    fillAll(bandParamA, 12.0f);
    fillAll(bandParamB, 12.0f);
    bandCount = 4;
    scaleA = 1.0f;
    scaleB = 2.0f;
    levelB = 0.0f;
    const bool records = (flags & 2) != 0;
    if (records && sourced[3] != nullptr)
        sourced[3]->paramE = 2.0f;
    const float rates[4] = {35000.0f, 46000.0f, 46000.0f, 48000.0f};
    for (int j = 0; j < kBands; ++j) {
        if (!records || sourced[j] == nullptr)
            continue;
        sourced[j]->anySwitch = true;
        NineBandBand* band = sourced[j]->kindRecord;
        if (band == nullptr)
            continue;
        band->selector = 9;
        band->span = 1000.0f;
        band->range = 8192.0f;
        band->coefA = 10.0f;
        band->coefB = 10.0f;
        band->level = 500.0f;
        if (j < 4)
            band->rate = rates[j];
    }
}

// --- AbsoluteHighsParams -----------------------------------------------------------------------

void AbsoluteHighsParams::initPart11(bool first, bool second)
{
    variantA = first;
    variantB = second;
    on = first;
    switchB = false;
    const float pv[8] = {first ? 1.41f : 1.0f, 1.5f, 100.0f, 24.0f, 5.0f, 0.3f, 160.0f, 1.0f};
    copyAll(p, pv);
    switchC = switchD = false;
    shapeWidth = 32;
    bandDistance = first ? 0.25f : 0.5f;
    sharedFlag = false;
    if (second) {
        slopeUpTo = maximumWorkingAbove = 0.0f;
    } else if (first) {
        slopeUpTo = 800.0f;
        maximumWorkingAbove = 600.0f;
    } else {
        slopeUpTo = 11025.0f;
        maximumWorkingAbove = 9200.0f;
    }
    switchF = true;
    switchG = false;
    peakDistanceMultiplier = 2.5f;
    peakDistanceMaximum = 1000.0f;
    location = 2;
    valueD = 5.0f;
    countC = 1;
    const bool hm[6] = {true, true, false, false, false, true};
    copyAll(switchHtoM, hm);
    valueE = 0.3f;
    valueF = 0.001f;
    switchN = false;
    switchO = true;
    valueG = 1.0f;
    valueH = 1.0f;
    fillAll(tripleA, 0.03125f);
    fillAll(tripleB, 0.0f);
    const float lim[8] = {200.0f, 150.0f, 400.0f, 250.0f, 4500.0f, 300.0f, 5000.0f, 300.0f};
    copyAll(limits, lim);
    valueK = second ? 0.5f : 0.0f;
    valueL = 0.0f;
    switchP = false;
    const float qa[4] = {4.0f, 0.0f, 1.0f, 6000.0f};
    copyAll(quadA, qa);
    valueM = 9000.0f;
    switchQ = false;
    countD = 1;
    valueN = 1.0f;
    valueO = 0.5f;
    valueP = 0.25f;
}

// --- small records -------------------------------------------------------------------------

void LinkedStageBlock::initPart04()
{
    const int32_t keep1 = word1;
    const int32_t keep4 = word4;
    TableBlock* const keepLink = link;
    NineBandBand* const keepSecond = sourceBand;
    *this = LinkedStageBlock{};
    word1 = keep1;
    word4 = keep4;
    link = keepLink;
    sourceBand = keepSecond;
    // The state-use clear of the record's history block. A block the constructor could not have
    // is simply missing: nothing processes audio through it.
    if (link != nullptr)
        link->initPart09();
}

void PairedParamRecord::initPart06()
{
    on = false;
    selection = 0;
    valueA = 0.67f;
    valueB = 1.0f;
    flag = false;
    const float s0[5] = {1.0f, 1.5f, 50.0f, 48.0f, 6.0f};
    const float s1[5] = {0.5f, 1.5f, 85.0f, 96.0f, 4.0f};
    sets[0].enabled = sets[1].enabled = true;
    std::copy(std::begin(s0), std::end(s0), sets[0].p);
    std::copy(std::begin(s1), std::end(s1), sets[1].p);
    sets[0].index = 0;
    sets[1].index = 1;
}

void EightBandRecord::setDefaults()
{
    enabled = flag = false;
    fillAll(bandParamA, 32.768f);
    const float b[8] = {0.00015f, 0.00015f * (1.0f / 12.0f), 0.00015f * 0.5f, 0.00015f, 0.00015f, 0.00015f,
                        0.00015f, 0.00015f};
    const float c[8] = {0.2f, 0.2f * 0.125f, 0.2f * 0.5f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    const float d[8] = {1.5f, 20.0f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f};
    copyAll(bandParamB, b);
    copyAll(bandParamC, c);
    copyAll(bandParamD, d);
    switchA = switchB = false;
    const float v[4] = {1.0f, 1.0f, 1.0f, 0.0007f};
    copyAll(values, v);
    switchC = true;
    switchD = switchE = false;
    valueE = 24000.0f;
    switchF = false;
    valueF = 1.0f;
    valueG = 3.0f;
    valueH = 1.0f;
    switchG = switchH = switchI = true;
    valueI = 0.3f;
    valueJ = 0.0f;
    const float edges[7] = {175.0f, 350.0f, 700.0f, 1400.0f, 2750.0f, 5500.0f, 11000.0f};
    copyAll(edgeFrequencies, edges);
    fillAll(bandParamE, 1.0f);
    countA = 4;
    countB = 7;
}

void BandScaleSet::setDefaults()
{
    master = 1.0f;
    fillAll(factors, 1.0f);
}

void deriveBandValues(EightBandRecord& record, const BandScaleSet& scales, float scale)
{
    for (int i = 1; i < 8; ++i)
        record.bandParamA[i] = std::max(0.1f, (scale * scales.master) * scales.factors[i - 1]);
}
