#include "engine/framework/DelayBank.h"

#include "core/CaptureCounters.h"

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

std::unique_ptr<BlockDelayBuffer> DelayBank::build(FftContext context, int32_t nominalRate, int32_t factor,
                                                   bool compact)
{
    // The allocation that failed (the buffer object's own, its ring or its interpolation blocks)
    // has said so with its size; a buffer without any of them is not kept, and the member stays
    // empty.
    std::unique_ptr<BlockDelayBuffer> buffer;
    try {
        buffer = std::make_unique<BlockDelayBuffer>(context, nominalRate, factor, compact);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (buffer->length() <= 0)
        return nullptr;
    // The creator's store of the oversampling factor, which the readers restore.
    buffer->setKind(factor);
    return buffer;
}

DelayBank::DelayBank(const FftContext* pairs)
{
    // Pair numbers count from 1 (the fifth pair is pairs[4]).
    auto pair = [pairs](int32_t number) { return pairs != nullptr && number > 0 ? pairs[number - 1] : FftContext{}; };
    auto member = [this, &pair](int m) {
        const MemberSpec& spec = kMemberSpecs[m];
        if (spec.nominalRate > 0)
            members_[m] = build(pair(spec.contextPair), spec.nominalRate, spec.oversampling, spec.compact);
    };
    member(16);
    for (int m = 0; m <= 15; ++m)
        member(m);
    for (int m = 17; m < kMembers; ++m)
        member(m);
    for (int e = 0; e < kChainEntries; ++e) {
        if (chainEntryExists(e))
            chain_[e] = build(pair(kChainContextPair), kChainRate, 1, false);
    }
}

DelayBank::~DelayBank()
{
    members_[16].reset();
    for (auto& m : members_)
        m.reset();
    for (auto& e : chain_)
        e.reset();
}


BlockDelayBuffer* DelayBank::member(int m) const
{
    return m >= 0 && m < kMembers ? members_[m].get() : nullptr;
}

BlockDelayBuffer* DelayBank::chainBank(int e) const
{
    return e >= 0 && e < kChainEntries ? chain_[e].get() : nullptr;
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
        if (members_[m])
            members_[m]->snapshotPosition(sequence);
    }
}

void DelayBank::updateReadPositions(int32_t slot)
{
    for (int m : kAlignOrder) {
        if (members_[m])
            members_[m]->updateReadPosition(slot);
    }
    for (int e = 0; e < kChainEntries; ++e) {
        if (chain_[e])
            chain_[e]->updateReadPosition(slot);
    }
}

void DelayBank::setRates(const float (&rates)[5])
{
    for (int m = 0; m < kMembers; ++m) {
        if (members_[m])
            members_[m]->setFrameRate(rates[kMemberSpecs[m].rateIndex - 1]);
    }
    for (auto& entry : chain_) {
        if (entry)
            entry->setFrameRate(rates[4]);
    }
}

void DelayBank::fillCaptureTable(CaptureBufferTable& table) const
{
    static constexpr int kTableMembers[CaptureBufferTable::kEntries] = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16};
    for (int e = 0; e < CaptureBufferTable::kEntries; ++e)
        table.captureBuffers[e].store(members_[kTableMembers[e]].get(), std::memory_order_relaxed);
}

void DelayBank::releaseIdleBuffers(int view)
{
    // The buffers record positions for display slots view .. view + 2, as far as there are slots.
    constexpr int kLastSlot = CaptureCounters::kSlotCount - 1;
    if (view < 0 || view > kLastSlot)
        return;
    // Two passes, for the view and the one after it: a release the first pass could not make (a
    // reader still held the ring) is tried again, and the positions reach slots view .. view + 2.
    for (int slot = view; slot <= std::min(view + 1, kLastSlot); ++slot) {
        for (int m : kAlignOrder) {
            if (members_[m])
                (void)members_[m]->releaseIfIdle(slot);
        }
        for (auto& e : chain_) {
            if (e)
                (void)e->releaseIfIdle(slot);
        }
    }
}
