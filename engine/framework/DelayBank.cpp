#include "engine/framework/DelayBank.h"

#include "core/CaptureCounters.h"
#include "engine/framework/CaptureBlockSet.h"

#include <algorithm>
#include <new>

const DelayBank::MemberSpec DelayBank::kMemberSpecs[kMembers] = {
    {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2},
    {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2}, {19200, 1, 5, false, 2},  {19200, 1, 5, false, 2},
    {19200, 1, 5, false, 2},  {19200, 1, 5, false, 2},  {192000, 4, 5, false, 4}, {192000, 1, 5, false, 4},
    {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2},
    {192000, 4, 5, false, 3}, {19200, 1, 5, false, 3},  {19200, 1, 5, false, 3},  {0, 0, 0, false, 0},
    {192000, 4, 6, true, 2},  {192000, 1, 6, true, 2},  {192000, 4, 6, true, 2},  {192000, 1, 6, true, 2},
    {48000, 1, 6, false, 1},  {48000, 1, 6, false, 1},  {48000, 1, 5, false, 1},  {48000, 1, 5, false, 1},
    {48000, 1, 5, false, 1},  {48000, 1, 5, false, 1},
};

FftContext DelayBank::contextPair(const FftContext* pairs, int32_t number)
{
    // Pair numbers count from 1 (the fifth pair is pairs[4]).
    return pairs != nullptr && number > 0 ? pairs[number - 1] : FftContext{};
}

void DelayBank::buildMembers(BlockDelayBuffer* (&members)[kMembers], const FftContext* pairs)
{
    auto member = [&members, pairs](int m) {
        const MemberSpec& spec = kMemberSpecs[m];
        if (spec.nominalRate <= 0)
            return;
        members[m] = BlockDelayBuffer::build(contextPair(pairs, spec.contextPair), spec.nominalRate,
                                             spec.oversampling, spec.compact);
        // The creator's store of the oversampling factor, which the readers restore.
        if (members[m] != nullptr && spec.oversampling > 1)
            members[m]->setKind(spec.oversampling);
    };
    member(16);
    for (int m = 0; m <= 15; ++m)
        member(m);
    for (int m = 17; m < kMembers; ++m)
        member(m);
}

void DelayBank::freeMembers(BlockDelayBuffer* (&members)[kMembers])
{
    delete members[16];
    members[16] = nullptr;
    for (BlockDelayBuffer*& m : members) {
        delete m;
        m = nullptr;
    }
}

DelayBank::DelayBank(BlockDelayBuffer* const (&members)[kMembers], CaptureBlockSet* const& chainSet)
    : members_(members), chainSet_(&chainSet)
{
}

BlockDelayBuffer* DelayBank::member(int m) const
{
    return m >= 0 && m < kMembers ? members_[m] : nullptr;
}

BlockDelayBuffer* DelayBank::chainBank(int e) const
{
    const CaptureBlockSet* set = *chainSet_;
    return set != nullptr ? set->slot(e) : nullptr;
}

void DelayBank::flushInput(int c)
{
    const int32_t n = inputStaged_[c];
    inputStaged_[c] = 0;
    push(members_[c], inputStage_[c][0], n);
    push(members_[2 + c], inputStage_[c][1], n);
    push(members_[4 + c], inputStage_[c][1], n);
}

void DelayBank::flushTilt()
{
    const int32_t n = tiltStaged_;
    tiltStaged_ = 0;
    push(members_[8], tiltStage_[0], n);
    push(members_[6], tiltStage_[1], n);
}

void DelayBank::flushInputSamples()
{
    for (int c = 0; c < 2; ++c) {
        if (inputStaged_[c] > 0)
            flushInput(c);
    }
    if (tiltStaged_ > 0)
        flushTilt();
}

void DelayBank::recordBlockPositions(int32_t sequence)
{
    flushInputSamples();
    for (int m : kLaunchMarked) {
        if (members_[m] != nullptr)
            members_[m]->snapshotPosition(sequence);
    }
}

// Each buffer's update starts its growth when one is due, with the storage that the display side
// prepared beforehand (releaseIdleBuffers): this runs on the collect thread, which allocates
// nothing (see CaptureRing::startGrowth).
void DelayBank::updateReadPositions(int32_t slot)
{
    for (int m : kAlignOrder) {
        if (members_[m] != nullptr)
            members_[m]->updateReadPosition(slot);
    }
    if (CaptureBlockSet* set = *chainSet_)
        set->updateReadPositions(slot);
}

void DelayBank::setRates(const float (&rates)[5])
{
    for (int m = 0; m < kMembers; ++m) {
        if (members_[m] != nullptr)
            members_[m]->setFrameRate(rates[kMemberSpecs[m].rateIndex - 1]);
    }
    if (CaptureBlockSet* set = *chainSet_)
        set->setRates(rates[4]);
}

void DelayBank::fillCaptureTable(CaptureBufferTable& table) const
{
    static constexpr int kTableMembers[CaptureBufferTable::kEntries] = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16};
    for (int e = 0; e < CaptureBufferTable::kEntries; ++e)
        table.captureBuffers[e].store(members_[kTableMembers[e]], std::memory_order_relaxed);
}

void DelayBank::releaseIdleBuffers(int view)
{
    // The buffers record positions for display slots view .. view + 2, as far as there are slots.
    constexpr int kLastSlot = CaptureCounters::kSlotCount - 1;
    if (view < 0 || view > kLastSlot)
        return;
    // Two passes, for the view and the one after it, as the display side's own account of a
    // redraw gives them (each pass releases the idle buffers for its display slot and records the
    // position in that slot and the next): a release the first pass could not make (a reader still
    // held the ring) is tried again, and the positions reach slots view .. view + 2. The frame step
    // prepares view 0 alone, so a single pass would leave slot 2 without a position; the shorter
    // account of the same preparation (slots view and view + 1 only) is not followed.
    for (int slot = view; slot <= std::min(view + 1, kLastSlot); ++slot) {
        for (int m : kAlignOrder) {
            if (members_[m] != nullptr)
                (void)members_[m]->releaseIfIdle(slot);
        }
        if (CaptureBlockSet* set = *chainSet_)
            set->releaseIdle(slot);
    }
}
