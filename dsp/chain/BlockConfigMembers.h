#pragma once

#include <cstdint>

// The members that both frameworks' block configurations share, with the same names, types and
// meanings: everything a chain thread needs to know about the stages to run, the composite-signal
// levels and the host return path, so that no chain thread reads the live settings. Each record
// puts its own cleared flags in front of them (BlockConfig for framework B, BlockConfigA for
// framework A); both are filled by the same member rules (BlockDriver::fillBlockConfig).
//
// A flag holds 0 or 1. The members stand in the order the chain bodies expect; each comment says
// what the set-up puts there. "Stage" members are stage switches of processing setup B (some
// through the processor's three path gates); the chain bodies decide what each one switches.
struct BlockConfigMembers {
    bool option01 = false;          // the processor's option01
    bool parallelProcessing = false; // the plan's multi-core processing of the block
    bool highRateInputPath = false; // the block's input was filtered by the high-rate input path
    int32_t option03 = 0;
    bool bypass = false;            // the Bypass setting (the chain reads it as processingOff)
    bool stage22 = false;
    bool option04 = false;          // the processor's int32 option04 is not 0
    bool stage23 = false;
    bool sameBlockSize = false;     // spectral run with equal frames at the reduced and the processing rate
    bool decimated = false;         // the processing rate divides the input rate
    bool stage24 = false;
    bool stage25Long = false;       // the high-latency stage, from block order 12
    bool stage25Medium = false;     // the same, from block order 11
    bool stage20BoostOnly = false;
    bool stage15Short = false;
    bool stage26 = false;
    bool stage27 = false;
    float level18 = 0.0f;
    bool stage15LongFixed = false;
    bool stage20Plus = false;
    bool stage01 = false;
    bool stage04 = false;
    bool stage13 = false;
    bool stage28 = false;
    bool stage19 = false;
    bool stage29 = false;
    bool stage05 = false;
    bool stage06 = false;
    bool stage30 = false;
    bool stage17 = false;
    bool stage18 = false;
    bool stage07 = false;
    bool stage08 = false;
    bool stage31 = false;
    bool stage32 = false;
    bool stage09Primary = false;
    bool stage09Secondary = false;
    bool stage33 = false;
    bool stage34A = false;
    bool stage34B = false;
    bool stage34C = false;
    bool stage35 = false;
    int32_t stageMode34 = 0;
    int32_t stageMode35 = 0;
    bool stage35A = false;
    int32_t stageMode35B = 0;
    bool stage11 = false;
    bool stage10 = false;
    bool stage12 = false;
    bool stage36 = false;
    bool stage37On = false;
    bool stage37Off = false;
    bool stage38 = false;
    bool stage39 = false;
    bool stage20Boost = false;
    bool option05 = false;
    bool option06 = false;
    float value07 = 0.0f;
    float value08 = 0.0f;
    bool longBlockOption = false;
    bool stage20Mode = false;
    bool option09 = false;
    bool stage21Linked = false;
    bool bs412Active = false;
    bool compositeHoldPending = false; // the composite is on and a stage hold is asked for
    bool stage16Missing = false;
    bool meterOption = false;
    bool stage16Primary = false;
    bool stage16Secondary = false;
    float rateCorrection = 0.0f;
    float controlRatio = 0.0f;
    bool stage40 = false;
    bool stage41 = false;
    bool stage15LongFree = false;
    bool stageHoldPending = false;
    bool clearedFlag2 = false;      // always 0
    float clearedLevel = 0.0f;      // always 0.0
    bool linkedStage = false;
    int32_t value11 = 0;
    bool compositeStageOn = false;
    bool secondStageOn = false;
    bool secondStageCOnly = false;
    bool secondStageC = false;
    bool ratioControl = false;
    bool stage20 = false;
    bool option12Effective = false;
    // The display is armed while the GUI window is shown and not hidden in the system tray (the
    // display record's two flags, read once per set-up).
    bool displayArmed = false;
    // The processor's low-pass switch.
    bool stage20Setting = false;
    bool secondStageDOn = false;
    bool clearedFlag3 = false;      // always 0
    // The three composite gains (all 1.0 while the gains are off or the composite hold holds).
    float compositeGainA = 0.0f;
    float compositeGainB = 0.0f;
    float compositeGainC = 0.0f;
    // Pilot and RDS injection together, as a fraction: sqrt(pilot^2 + rds^2) / 100.
    float pilotRdsLevel = 0.0f;
    bool heavyProcessingAllowed = false;
    bool compositeStageOn2 = false;
    float mainLevel = 0.0f;
    float mainShareInverse = 0.0f;
    bool widePath = false;
    bool compositeHold = false;
    bool mainBoostOn = false;
    float mainBoost = 0.0f;
    bool highPathFlag = false;
    bool stageReleaseAny = false;
    bool stageRelease = false;
    bool compositeOptionB = false;
    bool wideMainPath = false;
    bool wideOrComposite = false;
    // What the composite's other components (pilot, RDS, subcarriers) take of the output: all
    // that the block set-up leaves of the main channel's share.
    float auxiliaryShare = 0.0f;
    // The host return target the chain serves (1 while the return is not forced).
    int32_t returnTarget = 0;
    bool option14Active = false;
    bool option15Active = false;
    float value15 = 0.0f;
    bool option16Active = false;
    float value16 = 0.0f;
    bool compositeOnFlag = false;
    bool outputModeFlag = false;
    int32_t heavyProcessingBlock = 0; // the "Block heavy CPU processing" setting
    bool captureFilling = false;      // fewer frames submitted than the capture length

    // Member by member (a NaN member never compares equal).
    bool operator==(const BlockConfigMembers&) const = default;
};
