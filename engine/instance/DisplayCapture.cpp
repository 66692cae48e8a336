#include "engine/instance/DisplayCapture.h"

#include "platform/AlignedAlloc.h"

#include <cstring>
#include <new>

const DisplayCapture::SlotSpec DisplayCapture::kSlotSpecs[kSlots] = {
    {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2},
    {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2}, {19200, 1, 5, false, 2},  {19200, 1, 5, false, 2},
    {19200, 1, 5, false, 2},  {19200, 1, 5, false, 2},  {192000, 4, 5, false, 4}, {192000, 1, 5, false, 4},
    {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2}, {192000, 1, 5, false, 2},
    {192000, 4, 5, false, 3}, {19200, 1, 5, false, 3},  {19200, 1, 5, false, 3},  {0, 0, 0, false, 0},
    {192000, 4, 6, true, 2},  {192000, 1, 6, true, 2},  {192000, 4, 6, true, 2},  {192000, 1, 6, true, 2},
    {48000, 1, 6, false, 1},  {48000, 1, 6, false, 1},  {48000, 1, 5, false, 1},  {48000, 1, 5, false, 1},
    {48000, 1, 5, false, 1},  {48000, 1, 5, false, 1},
};

void DisplayCapture::BlockFree::operator()(CaptureBlock* block) const
{
    delete_aligned(block);
}

DisplayCapture::BlockPtr DisplayCapture::makeBlock(int32_t rate, int32_t oversampling, bool compact)
{
    BlockPtr block(new_aligned<CaptureBlock>(rate, oversampling, compact));
    // Both the block and its ring must exist: the writers assume every slot but 19 holds one.
    if (!block || block->ringLength.load(std::memory_order_relaxed) <= 0)
        throw std::bad_alloc();
    block->oversampling = oversampling;
    return block;
}

DisplayCapture::DisplayCapture()
{
    auto build = [this](int i) {
        const SlotSpec& s = kSlotSpecs[i];
        if (s.nominalRate > 0)
            slots_[i] = makeBlock(s.nominalRate, s.oversampling, s.compact);
    };
    build(16);
    for (int i = 0; i <= 15; ++i)
        build(i);
    build(17);
    build(18);
    for (int i = 20; i < kSlots; ++i)
        build(i);
    for (int i = 0; i < kSetSlots; ++i) {
        if (setSlotUsed(i))
            set_[i] = makeBlock(kSetRate, 1, false);
    }
    sliderPartsShown = false;
}

DisplayCapture::~DisplayCapture()
{
    slots_[16].reset();
    for (BlockPtr& block : slots_)
        block.reset();
    for (BlockPtr& block : set_)
        block.reset();
}

void DisplayCapture::releaseIdleBuffers(int view)
{
    // The blocks record positions for display slots view and view + 1: 30 is the last there is.
    if (view < 0 || view > kSlots - 1)
        return;
    for (BlockPtr& block : slots_) {
        if (block)
            block->releaseIfIdle(view);
    }
    for (BlockPtr& block : set_) {
        if (block)
            block->releaseIfIdle(view);
    }
}

void DisplayCapture::setTitleExtraText(const char* text)
{
    std::memset(titleExtraText, 0, sizeof titleExtraText);
    if (text != nullptr)
        std::strncpy(titleExtraText, text, sizeof titleExtraText - 1);
}
