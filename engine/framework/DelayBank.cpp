#include "engine/framework/DelayBank.h"

namespace {

struct MemberShape {
    int32_t samples; // nominal samples (0: the member does not exist)
    int32_t factor;  // 1, or 4 for a four-times buffer
    bool compact;
    int rateClass;   // 1..5: which of the block's five rates the member takes
};

constexpr MemberShape kShapes[DelayBank::kMembers] = {
    {192000, 1, false, 2}, {192000, 1, false, 2}, {192000, 1, false, 2}, {192000, 1, false, 2},
    {192000, 1, false, 2}, {192000, 1, false, 2}, {19200, 1, false, 2},  {19200, 1, false, 2},
    {19200, 1, false, 2},  {19200, 1, false, 2},  {192000, 4, false, 4}, {192000, 1, false, 4},
    {192000, 1, false, 2}, {192000, 1, false, 2}, {192000, 1, false, 2}, {192000, 1, false, 2},
    {192000, 4, false, 3}, {19200, 1, false, 3},  {19200, 1, false, 3},  {0, 0, false, 0},
    {192000, 4, true, 2},  {192000, 1, true, 2},  {192000, 4, true, 2},  {192000, 1, true, 2},
    {48000, 1, false, 1},  {48000, 1, false, 1},  {48000, 1, false, 1},  {48000, 1, false, 1},
    {48000, 1, false, 1},  {48000, 1, false, 1},
};

constexpr bool chainEntryExists(int e)
{
    return e < 4 || e > 7;
}

} // namespace

DelayBank::DelayBank()
{
    for (int m = 0; m < kMembers; ++m) {
        const MemberShape& shape = kShapes[m];
        if (shape.samples == 0)
            continue;
        members_[m] = std::make_unique<BlockDelayBuffer>(shape.samples, shape.factor, shape.compact);
        members_[m]->setKind(shape.factor);
    }
    for (int e = 0; e < kChainEntries; ++e) {
        if (chainEntryExists(e))
            chain_[e] = std::make_unique<BlockDelayBuffer>(48000, 1, false);
    }
}

DelayBank::~DelayBank() = default;

BlockDelayBuffer* DelayBank::member(int m) const
{
    return m >= 0 && m < kMembers ? members_[m].get() : nullptr;
}

BlockDelayBuffer* DelayBank::chainBank(int e) const
{
    return e >= 0 && e < kChainEntries ? chain_[e].get() : nullptr;
}

void DelayBank::recordBlockPositions(int32_t sequence)
{
    for (int m : kLaunchMarked)
        members_[m]->snapshotPosition(sequence);
}

void DelayBank::updateReadPositions(int32_t slot)
{
    for (int m : kAlignOrder)
        members_[m]->updateReadPosition(slot);
    for (int e = 0; e < kChainEntries; ++e) {
        if (chain_[e])
            chain_[e]->updateReadPosition(slot);
    }
}

void DelayBank::setRates(const float (&rates)[5])
{
    for (int m = 0; m < kMembers; ++m) {
        if (members_[m])
            members_[m]->setFrameRate(rates[kShapes[m].rateClass - 1]);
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
