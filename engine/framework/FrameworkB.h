#pragma once

#include "engine/framework/Framework.h"

#include <memory>

class EmphasisCurve;
class InstanceProcessingSetupB;
class MpxBandShaper;
class TableBlock;
struct EmphasisSettings;
struct FftContext;
struct MpxBandSettings;

// Framework B: the main block engine of an instance, seven chain slots and rings of 175,616
// frames; every block the per-block step processes goes through it. Slot 0's worker and chain
// thread exist from construction, the collect thread too; further slots get theirs one launch
// before the rotation first reaches them.
class FrameworkB : public Framework {
public:
    static constexpr Shape kShape{7, 175616, 8};

    // What submitFrames returns to its caller.
    static constexpr int32_t kReturnSilence = 1;
    static constexpr int32_t kReturnProcessed = 2;

    // links.context must outlive the framework (and so must the body, outputs and delivery).
    // Throws when the slot-0 worker or a thread cannot be had; nothing is left running then.
    explicit FrameworkB(Links links);
    ~FrameworkB() override;

    // The block entry, once per frame on the submitting thread: queues the frame (values 0..n-1 of
    // frame and side, n the requested samples per frame) into the input rings; once a hop of new
    // frames is queued, launches the block of the newest input-block-length frames and waits until
    // the slot that takes the next block is collected (not when that is slot 0 without chain
    // threads), then takes the requested configuration. Returns true (leaving frame as it was)
    // when the framework is stopping; otherwise frame becomes, by collectMode, silence (1), the
    // next frame of ring 3 times returnGain (2), or stays as it was (any other mode).
    bool submitFrames(float* frame, const float* side);
    // One launch; false when nothing was launched (stopping, or a block that does not fit).
    bool launchChains() { return launchBlock(); }

    // Equips framework B with the blocks its chain step hands to the composite-signal spectral
    // block every block: the band shaper (order 13, bound to pair, reading bandShaperSettings),
    // the first emphasis curve (order 11, reading firstCurveSettings), an equaliser record of
    // its own (a table block of the emphasis kind) and the second emphasis curve reading that
    // record. Both curves start with their custom time constant 0 and their filter response on.
    // value is kept in blocksOption. Once, while the instance is built (it allocates); throws
    // std::bad_alloc after the allocation message when a block cannot be had.
    void createBlocks(const FftContext& pair, const MpxBandSettings* bandShaperSettings,
                      const EmphasisSettings* firstCurveSettings, int32_t value);
    MpxBandShaper* bandShaper() const { return bandShaper_.get(); }
    EmphasisCurve* firstCurve() const { return firstCurve_.get(); }
    EmphasisCurve* secondCurve() const { return secondCurve_.get(); }
    TableBlock* equaliserRecord() const { return equaliserRecord_.get(); }
    int32_t blocksOption = 0;
    bool blocksFlag = false;

    // Processing setup B as the chain and collect code read it (set last by the instance, not
    // owned; the I/O hub is the framework's delivery link).
    InstanceProcessingSetupB* setupBLink = nullptr;

    int32_t collectMode = kReturnProcessed;
    float returnGain = 1.0f;
    // The collect step's delay buffers, whose positions each launch records (may be null).
    DelayBank* delayBank = nullptr;

protected:
    void recordDelayPositions(int32_t sequence) override;

private:
    struct BlockFree {
        void operator()(MpxBandShaper* block) const;
        void operator()(EmphasisCurve* block) const;
        void operator()(TableBlock* block) const;
    };
    std::unique_ptr<MpxBandShaper, BlockFree> bandShaper_;
    std::unique_ptr<EmphasisCurve, BlockFree> firstCurve_;
    std::unique_ptr<TableBlock, BlockFree> equaliserRecord_;
    std::unique_ptr<EmphasisCurve, BlockFree> secondCurve_;
};
