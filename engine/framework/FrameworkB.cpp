#include "engine/framework/FrameworkB.h"

#include "dsp/spectral/CurveEqualiser.h"
#include "dsp/spectral/EmphasisCurve.h"
#include "dsp/spectral/MpxBandShaper.h"
#include "dsp/spectral/TableBlock.h"
#include "engine/framework/DelayBank.h"
#include "platform/AlignedAlloc.h"

#include <new>

void FrameworkB::BlockFree::operator()(MpxBandShaper* block) const
{
    delete_aligned(block);
}

void FrameworkB::BlockFree::operator()(EmphasisCurve* block) const
{
    delete_aligned(block);
}

void FrameworkB::BlockFree::operator()(TableBlock* block) const
{
    delete_aligned(block);
}

FrameworkB::FrameworkB(Links links)
    : Framework(kShape, links), outputStage_(*this)
{
    attachSelfTestCheck(&selfTestControl_);
    try {
        useDefaultOutputs(&outputStage_);
        prepareFirstSlot();
        startCollectThread();
    } catch (...) {
        stop();
        releaseSelfTestCheck();
        throw;
    }
}

FrameworkB::~FrameworkB()
{
    stop();
    // The self-test control goes before the base: the base must not reach it afterwards.
    releaseSelfTestCheck();
    // The composite blocks go band shaper first, then the two curves, then the record the
    // second one reads.
    bandShaper_.reset();
    firstCurve_.reset();
    secondCurve_.reset();
    equaliserRecord_.reset();
    releasePathSources();
}

void FrameworkB::createBlocks(const FftContext& pair, const MpxBandSettings* bandShaperSettings,
                              TableBlock* firstCurveTable, int32_t value)
{
    // Framework B's composite set: the band shaper (a frame block of order 13) and its two
    // long-frame blocks, the emphasis curves (frame order 11, 2,048-point frames), with the
    // equaliser record the second curve reads. The long-frame blocks' reset (run state cleared, time constant 25.0, further input
    // -1.0, the option and path flags off) is EmphasisCurve::reset. A curve carries its tables
    // beside that record, so it is larger than the record alone.
    //
    // A block that cannot be had is left null after the allocation message: the composite call
    // runs without the treatment it serves. A curve carries its tables, so one that was had is
    // complete. Without its record the second curve is built all the same, with no settings to
    // read (a curve without settings gives the plain emphasis).
    //
    // The composite call's curves follow the per-block time constants (0: off) with their filter
    // response; a curve's own reset would give the 25 us defaults instead.
    auto composite = [](EmphasisCurve* curve) {
        if (curve != nullptr) {
            curve->useCustomTau = true;
            curve->useFilterResponse = true;
            curve->timeConstant = 0.0f;
        }
        return curve;
    };
    bandShaper_.reset(new_aligned<MpxBandShaper>(pair, bandShaperSettings));
    firstCurve_.reset(composite(new_aligned<EmphasisCurve>(firstCurveTable)));
    equaliserRecord_.reset(new_aligned<TableBlock>());
    // The second curve's record is built as every record of its kind: it leaves its reset with
    // its curve's generation at 1. Its readers take it as changed at their first request all the
    // same: the curve's change test sees its bands for the first time, every reader slot starts
    // empty (generation -1), and the emphasis curve's own change test starts from generation 0.
    secondCurve_.reset(composite(new_aligned<EmphasisCurve>(equaliserRecord_.get())));
    // Each curve asks the curve record of the table block it reads; without a block, no equaliser.
    auto attach = [](EmphasisCurve* curve, CurveEqualiser& equaliser, TableBlock* table) {
        equaliser.attach(table != nullptr ? &table->curve : nullptr);
        if (curve != nullptr)
            curve->equaliser = table != nullptr ? &equaliser : nullptr;
    };
    attach(firstCurve_.get(), firstEqualiser_, firstCurveTable);
    attach(secondCurve_.get(), secondEqualiser_, equaliserRecord_.get());
    blocksOption = value;
    blocksFlag = false;
}

bool FrameworkB::launchAndAwait()
{
    if (launchChains())
        return awaitNextSlot();
    return !stopRequested();
}
