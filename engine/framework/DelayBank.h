#pragma once

#include "engine/framework/BlockDelayBuffer.h"
#include "engine/framework/CaptureBlockSet.h"

#include <array>
#include <atomic>
#include <cstdint>

// The table of the thirteen delay buffers that the per-block exchange of the instance reads: the
// six input buffers, the main output pair, the normal output pair, the third output pair and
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
//   12, 13  normal output; 14, 15 third output (ring 2); 16 FM output (four-times)
//   17, 18  tilt stage output and input displays
//   20..23  composite input analysis (20, 22 four-times), compact
//   24..29  chain pairs; chain bank entries 0..3 and 8..21 chain buffers, 18 the delayed one
// The bank is the display record's own capture slots and capture-block set seen as the output
// stage and the collect step know them: it is a part of that record (DisplayCapture keeps the
// slots and the set, builds them with buildMembers and a CaptureBlockSet, and frees them), and
// holds only its input staging besides. It owns no buffer. The members never change after
// construction, so their pointers may be handed on freely. A member whose storage could not be
// had stays null like 19, and every reader skips it; so does every entry of a set that could not
// be had.
//
// Threads: built and destroyed off the audio path. The launcher records the input-side positions
// (recordBlockPositions, the submitting thread); the collect step writes the output members and
// runs updateReadPositions, which starts their growths; the block driver writes the input members
// and 6..9, 20..23; the chain writes the chain members; the GUI reads them, prepares the storage
// of their growths and completes them.
class DelayBank {
public:
    static constexpr int kMembers = 30;
    static constexpr int kChainEntries = CaptureBlockSet::kSlots;
    static constexpr int kMissingMember = 19;
    // Members whose write positions each launch records, in this order.
    static constexpr std::array<int, 8> kLaunchMarked = {8, 6, 0, 2, 4, 1, 3, 5};
    // Order in which updateReadPositions visits the members (then the chain bank 0..3, 8..21).
    static constexpr std::array<int, 29> kAlignOrder = {0,  1,  2,  3,  4,  5,  8,  9,  6,  7,
                                                        18, 17, 10, 11, 12, 13, 14, 15, 16, 20,
                                                        21, 22, 23, 24, 25, 26, 27, 28, 29};

    // How a member is built: nominal rate, oversampling (1, or 4 for a four-times buffer), the
    // FFT-context pair it is built with (5 or 6, counting the instance's pairs from 1), a ring of half the length,
    // and which of the block's five rates it takes (1..5). Rate 0: the member does not exist.
    struct MemberSpec {
        int32_t nominalRate;
        int32_t oversampling;
        int32_t contextPair;
        bool compact;
        int32_t rateIndex;
    };
    static const MemberSpec kMemberSpecs[kMembers];
    // The chain bank's entries: 48,000 Hz, oversampling 1, the fifth pair.
    static constexpr int32_t kChainRate = CaptureBlockSet::kNominalRate;
    static constexpr int32_t kChainContextPair = 5;
    static bool chainEntryExists(int e) { return CaptureBlockSet::slotUsed(e); }
    // The FFT-context pair `number` (counting from 1) of the instance's row of pairs; an empty pair
    // without a row.
    static FftContext contextPair(const FftContext* pairs, int32_t number);

    // Builds the members into members (all null before), in the order 16, 0..15, 17, 18, 20..29,
    // each with the FFT-context pair that its MemberSpec names out of pairs (the instance's row of
    // them, at least six; without pairs every buffer gets an empty one), storing the oversampling
    // factor 4 into a four-times buffer right after building it. A buffer (or its ring) that
    // cannot be had leaves its member null after the allocation message, and the building goes on
    // with the next one; a four-times buffer whose staging or transform blocks cannot be had is
    // kept and stays direct (BlockDelayBuffer::setKind).
    static void buildMembers(BlockDelayBuffer* (&members)[kMembers], const FftContext* pairs);
    // Frees member 16 first, then the other members in order, and empties every member.
    static void freeMembers(BlockDelayBuffer* (&members)[kMembers]);

    // The bank over a display record's slots and set pointer (both stay the record's; the set
    // pointer is read at each use, null while there is no set).
    DelayBank(BlockDelayBuffer* const (&members)[kMembers], CaptureBlockSet* const& chainSet);
    DelayBank(const DelayBank&) = delete;
    DelayBank& operator=(const DelayBank&) = delete;

    // Member m (null for 19 and outside 0..29) and chain-bank entry e (null for 4..7).
    BlockDelayBuffer* member(int m) const;
    BlockDelayBuffer* chainBank(int e) const;

    // The named members; null where the member's storage could not be had.
    BlockDelayBuffer* inputBuffers(int k) const { return members_[k]; }
    BlockDelayBuffer* mainOutput(int c) const { return members_[10 + c]; }
    BlockDelayBuffer* normalOutput(int c) const { return members_[12 + c]; }
    BlockDelayBuffer* thirdOutput(int c) const { return members_[14 + c]; }
    BlockDelayBuffer* fmOutput() const { return members_[16]; }
    BlockDelayBuffer* tiltOutputDisplay() const { return members_[17]; }
    BlockDelayBuffer* tiltInputDisplay() const { return members_[18]; }
    // The chain buffer whose display delay follows half the processing delay.
    BlockDelayBuffer* delayedChainBuffer() const { return chainBank(18); }

    // At a launch, on the submitting thread: the input frames still staged go into their members,
    // then the write positions of members 8, 6, 0, 2, 4, 1, 3 and 5 become their snapshots under
    // position slot `sequence` (0..7).
    void recordBlockPositions(int32_t sequence);
    // The block driver's input feed, once per input sample of channel c (0 or 1; others are
    // ignored) on the submitting thread: raw goes to input buffer c, filtered (the sample after
    // the input tilt filter) to 2 + c and 4 + c. The samples are staged and appended in runs (at
    // the latest at the next launch), so that a frame costs no access marks of its own.
    void addInputSample(int c, float raw, float filtered)
    {
        if (c < 0 || c > 1)
            return;
        const int32_t n = inputStaged_[c];
        inputStage_[c][0][n] = raw;
        inputStage_[c][1][n] = filtered;
        inputStaged_[c] = n + 1;
        if (n + 1 == kInputStageFrames)
            flushInput(c);
    }
    // Once per frame for the first channel while the input tilt filter runs: the sample before
    // the filter goes to member 8, the one after it to member 6 (staged like the input samples).
    void addTiltSample(float before, float after)
    {
        const int32_t n = tiltStaged_;
        tiltStage_[0][n] = before;
        tiltStage_[1][n] = after;
        tiltStaged_ = n + 1;
        if (n + 1 == kInputStageFrames)
            flushTilt();
    }
    // Appends the staged input samples of both channels and the staged tilt samples.
    void flushInputSamples();
    // After a sub-block's writes, on the collect thread: every buffer's read index for position
    // slot `slot`, in the order of kAlignOrder, then the chain bank. Allocates nothing.
    void updateReadPositions(int32_t slot);
    // Once per block, before the block: the frame rates of the members by their rate class (the
    // ring rate of each buffer follows with its kind). rates[0..4]: classes 1..5 as the display
    // capture assigns them (24..29: 1; input side 2; FM side 3; 10, 11: 4; chain bank: 5).
    void setRates(const float (&rates)[5]);
    // Stores the thirteen buffers of the exchange table.
    void fillCaptureTable(CaptureBufferTable& table) const;
    // A display's redraw preparation, in two passes for slots view and view + 1: every buffer frees
    // a replaced ring that no display holds and records its read position for the pass's slot and
    // the one after it (so slots view .. view + 2 get it). A view outside 0..29 does nothing. The
    // GUI thread.
    void releaseIdleBuffers(int view);

private:
    static constexpr int32_t kInputStageFrames = 256;
    void flushInput(int c);
    void flushTilt();
    static void push(BlockDelayBuffer* member, const float* samples, int32_t count)
    {
        if (member != nullptr)
            member->pushSamples(samples, count);
    }

    // The display record's capture slots and its set pointer.
    BlockDelayBuffer* const* members_;
    CaptureBlockSet* const* chainSet_;
    float inputStage_[2][2][kInputStageFrames] = {};
    int32_t inputStaged_[2] = {};
    float tiltStage_[2][kInputStageFrames] = {};
    int32_t tiltStaged_ = 0;
};
