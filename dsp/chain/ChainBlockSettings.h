#pragma once

#include <cstdint>

#include "dsp/chain/BlockConfig.h"
#include "dsp/chain/BlockConfigA.h"
#include "dsp/chain/LowpassSettings.h"

// The configuration a chain body reads for one block. The per-block configuration snapshot
// publishes it through the chain context; the launcher copies it into the block's slot when it
// hands the block over, so a block in flight never sees the values of a later block (the
// processing thread rewrites the published record while earlier blocks still run).
struct ChainBlockSettings {
    // Processing is switched off: mode 6, two output copies, and the stages leave their optional
    // work out. The snapshot copies it from the block configuration's bypass, its one source.
    bool processingOff = false;
    // Processing mode 1..6 (6: two output copies; 4 and 5: two copies with dualOutputAllowed).
    int32_t processMode = 6;
    bool dualOutputAllowed = false;
    // The block band limit of the user's low-pass record is on.
    bool bandLimitOn = false;
    // The record's second (FM) and third (AM) cutoffs may come into force, each also only with its
    // own switch in the record. The snapshot copies them from the block configuration's
    // compositeOnFlag and outputModeFlag, their one source.
    bool cutoff2Used = false;
    bool cutoff3Used = false;
    // The user's low-pass record as it stood when the block was launched.
    LowpassSettings bandLimit;
    // Where the two input display captures are fed: at the body's entry, at the start of "PR ETC"
    // or at the end of "LP2 ETC". The snapshot sets at most one; with none set they are fed at
    // the entry.
    bool captureAtInput = false;
    bool captureAtPrEtc = false;
    bool captureAtLp2 = false;
    // The PR ETC stage's low-pass is wanted, and the stage's linear gain (exactly 1: skipped).
    bool prEtcLowpassOn = false;
    float prEtcGain = 1.0f;
    // Where the labels "BIYF0" / "BIYF2" appear (0 or 2; other values: neither).
    int32_t biyfPosition = 0;
    // Copied into the half-bin rule of every LP ETC / LP2 ETC pass.
    bool highpassHalfBinMode = true;
    // The guard low-pass of LP ETC (500 Hz above the band limit, high-pass on): wanted only with
    // both guardOn and guardUsed; its high-pass edge rules (the exact edge is the opposite of
    // guardFractionalEdge, which also lets the band limit ask for the block's input copy); and
    // where it runs: in LP ETC with guardEarly and not guardLate, else deferred to LP2 ETC
    // (guardLate also asks for the input copy).
    bool guardOn = false;
    bool guardUsed = false;
    bool guardFractionalEdge = false;
    bool guardEdgeDown = true;
    bool guardEarly = false;
    bool guardLate = false;
    // END routes the block to the second output (in mode 4 to both outputs).
    bool separateOutputs = false;
    // With separate outputs, END copies the finished block into the second output. The snapshots
    // set it only together with separateOutputs (separate outputs always take the copy).
    bool altOutCopy = true;
    // Linear final gain of END (exactly 1: skipped).
    float endGain = 1.0f;
    // What the first C/L pass takes off the level factor it reports (1 - levelOffset, unless two
    // copies in modes 4 and 5 are allowed). The snapshot copies it from the block configuration's
    // auxiliaryShare: the output's share held back for the composite's other components.
    float levelOffset = 0.0f;
    // The C/L stage's second low-pass runs even for a copy without a cutoff of its own.
    bool transitionLowpassOn = false;
    bool midSideOutput = false;
    // Hear and Difference are enabled: the difference monitor may keep its copy, and the stage
    // limit holds for the block.
    bool diffListening = false;
    // Switches of processing setup B that each ask for the block's input copy.
    bool inputCopyRequest[6] = {};
    // A further request of the input copy, beside the stages' own. Framework A's capture writes
    // it clear; framework B's snapshot has no such request and leaves it clear.
    bool extraCopyRequest = false;
    // The first high-frequency reconstruction record's switch (only through the processor's gate)
    // and its place in the chain: 0 before, 1 between, 2 after the multibands. No stage of this
    // edition reconstructs high frequencies, so nothing reads the pair but the HIYF latch's place.
    bool highsStageOn = false;
    int32_t highsStageLocation = 2;
    // Where the HIYF latch takes the block's value: 0 at HIYF0, 2 at HIYF2, any other place
    // nowhere. The snapshot copies it every block from the same record's place.
    int32_t hiyfPosition = 1;
    // A skip byte per chain slot: a slot whose byte is set takes no incoming copy (the chain
    // body hands the running slot's byte to the chain). Framework B's snapshot clears them every
    // block; framework A's capture sets them all, for each of its workers.
    bool slotSkip[7] = {};
    // The block configuration that published these settings: framework B's set-up step writes
    // its record (blockConfig), framework A's capture its own (blockConfigA); each framework's
    // chain context carries the record of its framework, and the other keeps its start values.
    // The chain reads the facts it shares with the record (processingOff, cutoff2Used,
    // cutoff3Used, levelOffset) from its own fields, which are the block's copy of them.
    BlockConfig blockConfig;
    BlockConfigA blockConfigA;
};
