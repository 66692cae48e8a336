#pragma once

#include <cstdint>

#include "dsp/chain/BlockConfig.h"
#include "dsp/chain/LowpassSettings.h"

// Where a block feeds the two input display captures.
enum class InputCapturePoint : int32_t {
    Input = 0,  // the input stage (also when the configuration names no point)
    PrEtc = 1,  // the start of "PR ETC"
    Lp2Etc = 2, // the end of "LP2 ETC"
};

// The configuration a chain body reads for one block. The per-block configuration snapshot
// publishes it through the chain context; the launcher copies it into the block's slot when it
// hands the block over, so a block in flight never sees the values of a later block (the
// processing thread rewrites the published record while earlier blocks still run).
struct ChainBlockSettings {
    // Processing mode 1..6 (6: two passes; 4 and 5: two passes with allowTwoPassMode45).
    int32_t chainMode = 6;
    // The Bypass switch: mode 6, two passes, and the stages leave their optional work out.
    bool bypass = false;
    bool allowTwoPassMode45 = false;
    // END routes the block to the second tap (in mode 4 to both taps): separate outputs.
    bool tapBEnabled = false;
    // With separate outputs, END copies the finished block into the second tap; framework A's
    // configuration always sets it, and framework B's too (its outputs always take the copy).
    bool altOutCopy = true;
    // The block low-pass of the user's low-pass record is on. (Whether the FM and the AM cutoff
    // are in force, each also with its own switch in the record, is the block configuration's:
    // its compositeOnFlag and its outputModeFlag.)
    bool lowpassEnabled = false;
    // The C/L stage's overall low-pass runs even without a pass cutoff below the block's.
    bool overallLowpassWithoutDifference = false;
    // The PR ETC stage's low-pass is wanted.
    bool prEtcLowpassOn = false;
    bool midSideOutput = false;
    // Hear and Difference are enabled: the difference monitor may keep its copy, and the stage
    // limit holds for the block.
    bool diffListening = false;
    // The LP ETC second pass: its high-pass in use, the pass on, and where it runs.
    bool highpassActive = false;
    bool secondPassOn = false;
    bool fftHighpassOn = false;
    bool deferSecondPass = false;
    bool secondPassInLpEtc = false;
    bool highpassHalfBinEdge = true;
    bool highpassLowerEdgeBin = true;
    // Switches of processing setup B that each ask for the block's input copy.
    bool inputCopyRequest[6] = {};
    // Where the labels "BIYF0" / "BIYF2" appear (0 or 2; other values: neither).
    int32_t biyfPlace = 0;
    InputCapturePoint capturePoint = InputCapturePoint::Input;
    // Linear gains: the pre-amplifier of PR ETC and the final gain of END (exactly 1: skipped).
    float preAmplifier = 1.0f;
    float outputGain = 1.0f;
    // The user's low-pass record as it stood when the block was launched.
    LowpassSettings lowpass;
    // The first high-frequency reconstruction record's switch (only through the processor's gate)
    // and its place in the chain: 0 before, 1 between, 2 after the multibands. No stage of this
    // edition reconstructs high frequencies, so nothing reads the pair.
    bool highsStageOn = false;
    int32_t highsStageLocation = 2;
    // A skip byte per chain slot, cleared by every snapshot; nothing of this edition sets one, so
    // a slot never skips its side copy for it.
    bool slotSkip[7] = {};
    // The block configuration of the set-up step that published these settings (the output's
    // share held back while two-pass mode 4/5 is not allowed is its auxiliaryShare).
    BlockConfig blockConfig;
};
