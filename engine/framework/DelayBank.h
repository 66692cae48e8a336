#pragma once

#include "engine/framework/BlockDelayBuffer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

// The table of the thirteen delay buffers that the per-block exchange of the instance reads: the
// six input buffers, the main output pair, the normal output pair, the streaming output pair and
// the FM output. Written with the same values by the collect step after every sub-block and by
// the instance's block driver; read by the instance's exchange.
struct CaptureBufferTable {
    static constexpr int kEntries = 13;
    std::atomic<BlockDelayBuffer*> captureBuffers[kEntries] = {};
};

// The instance's delay bank: every history ring the displays read, numbered as the display
// capture numbers them. Members 0..29 (19 never exists) and a chain bank of 22 entries (4..7
// never exist):
//   0..5    input buffers, pairs (0,1) before the input tilt filter, (2,3) and (4,5) after it
//   6, 8    the input after / before the input tilt filter (7, 9 their alternative sources)
//   10, 11  main output channels 0 (four-times) and 1
//   12, 13  normal output; 14, 15 streaming output; 16 FM output (four-times)
//   17, 18  tilt stage output and input displays
//   20..23  composite input analysis (20, 22 four-times), compact
//   24..29  chain pairs; chain bank entries 0..3 and 8..21 chain buffers, 18 the delayed one
// The members never change after construction, so their pointers may be handed on freely.
//
// Threads: built and destroyed off the audio path (it allocates about 7 MB). The launcher
// records the input-side positions (recordBlockPositions, the submitting thread); the collect
// step writes the output members and runs updateReadPositions; the block driver writes the input
// members and 6..9, 20..23; the chain writes the chain members; the GUI reads and grows them.
class DelayBank {
public:
    static constexpr int kMembers = 30;
    static constexpr int kChainEntries = 22;
    static constexpr int kMissingMember = 19;
    // Members whose write positions each launch records, in this order.
    static constexpr std::array<int, 8> kLaunchMarked = {8, 6, 0, 2, 4, 1, 3, 5};
    // Order in which updateReadPositions visits the members (then the chain bank 0..3, 8..21).
    static constexpr std::array<int, 29> kAlignOrder = {0,  1,  2,  3,  4,  5,  8,  9,  6,  7,
                                                        18, 17, 10, 11, 12, 13, 14, 15, 16, 20,
                                                        21, 22, 23, 24, 25, 26, 27, 28, 29};

    // Builds every member and chain-bank entry; throws std::bad_alloc (after the allocation
    // message) when one cannot be had, leaving nothing behind.
    DelayBank();
    ~DelayBank();
    DelayBank(const DelayBank&) = delete;
    DelayBank& operator=(const DelayBank&) = delete;

    // Member m (null for 19 and outside 0..29) and chain-bank entry e (null for 4..7).
    BlockDelayBuffer* member(int m) const;
    BlockDelayBuffer* chainBank(int e) const;

    BlockDelayBuffer& inputBuffers(int k) const { return *members_[k]; }
    BlockDelayBuffer& mainOutput(int c) const { return *members_[10 + c]; }
    BlockDelayBuffer& normalOutput(int c) const { return *members_[12 + c]; }
    BlockDelayBuffer& streamingOutput(int c) const { return *members_[14 + c]; }
    BlockDelayBuffer& fmOutput() const { return *members_[16]; }
    BlockDelayBuffer& tiltOutputDisplay() const { return *members_[17]; }
    BlockDelayBuffer& tiltInputDisplay() const { return *members_[18]; }
    // The chain buffer whose display delay follows half the processing delay.
    BlockDelayBuffer& delayedChainBuffer() const { return *chain_[18]; }

    // At a launch, on the submitting thread: the write positions of members 8, 6, 0, 2, 4, 1, 3
    // and 5 become their snapshots under position slot `sequence` (0..7).
    void recordBlockPositions(int32_t sequence);
    // After a sub-block's writes, on the collect thread: every buffer's read index for position
    // slot `slot`, in the order of kAlignOrder, then the chain bank. Allocates nothing.
    void updateReadPositions(int32_t slot);
    // Once per block, before the block: the frame rates of the members by their rate class (the
    // ring rate of each buffer follows with its kind). rates[0..4]: classes 1..5 as the display
    // capture assigns them (24..29: 1; input side 2; FM side 3; 10, 11: 4; chain bank: 5).
    void setRates(const float (&rates)[5]);
    // Stores the thirteen buffers of the exchange table.
    void fillCaptureTable(CaptureBufferTable& table) const;

private:
    std::unique_ptr<BlockDelayBuffer> members_[kMembers];
    std::unique_ptr<BlockDelayBuffer> chain_[kChainEntries];
};
