#pragma once

#include <cstdint>

// The per-block mode fields of the processing: which chain stages are in play, whether the
// high-rate (composite) path is needed, the host return target, the stereo, RDS and SCA states
// of the composite signal and the input gains. The block set-up runs update once per set-up,
// after the geometry inputs are taken and before the rates are planned; the set-up, the block
// driver and the chain settings snapshot read the results.
//
// In this edition no composite signal is generated (compositeAvailable stays off), so the
// composite, stereo, RDS and SCA fields come out off and no path reads them yet; they are worked
// out and kept all the same, from the settings as they stand, for the composite path to take up.
//
// Threads: the processing thread (or the attaching thread before the processing starts).
// Allocates nothing.
class ModeFlags {
public:
    // A stage state record of setup B: the stage is active, and its kind.
    struct StageState {
        bool active = false;
        int32_t kind = 0;
    };

    // What the fields are made from (construction values where the instance gives them).
    struct Inputs {
        bool compositeAvailable = false;
        bool hostReturnRequestSet = false;
        int32_t hostReturnRequest = 0;
        bool forceHighRateSetting = false;
        bool standardReducedRates = false;
        // The instance's sample rate (Hz).
        int32_t sampleRate = 48000;
        bool compositeHoldApplied = false;
        float controlRatioSetting = 1.0f;
        float rateOffset = 0.0f;
        float rateFactor = 1.0f;
        bool gainsWithComposite = false;
        bool pathGateA = true;
        bool pathGateB = true;
        int32_t fixedStageSetting = 1;
        // The processor's low-pass switch (the band-limit filter's), and its high-pass mode: the
        // low-cut condition holds at block sizes above 10 for 0, always for 1, never otherwise.
        bool stage20Setting = false;
        bool stage20PlusSetting = true;
        int32_t stage20ModeSetting = 0;
        bool longBlockSetting = true;
        float level18Setting = 1.0f;
        bool option17Setting = true;
        bool ratioControlSetting = false;
        bool fullRateSetting = false;
        bool input2Enabled = false;
        // The I/O page's input 2 switch as its page pass handed it on.
        bool input2Setting = false;
        // Option 4 of the second input's mode is "SCA".
        int32_t input2Mode = 0;
        float inputGainBase = 1.0f;
        float inputBalance = 1.0f;
        bool scaEnabled1 = false;
        bool scaEnabled2 = false;
        // This set-up's block order, and what the previous set-up left.
        int32_t order = 12;
        float highPathRate = 0.0f;
        bool compositeHighRate = false;
        // Setup B's composite section.
        bool compositeEnabled = false;
        bool compositeStageEnabled = false;
        int32_t compositeStageMode = -1;
        bool compositeOptionA = false;
        bool compositeOptionC = false;
        bool stereoEnabled = false;
        bool polarStereo = false;
        bool rdsEnabled = false;
        bool bs412Enabled = false;
        float compositeScale = 1.0f;
        bool composite2Enabled = false;
        bool composite2OptionA = false;
        bool composite2OptionB = false;
        bool composite2StageEnabled = false;
        // Setup B's stage switches 1..21 (index = number; 8 counts either of its two bytes) and
        // stage states and values.
        bool stageSwitch[22] = {};
        // The second nine-band block's on switch (no stage term takes it).
        bool nineBandBSwitch = false;
        StageState stageState07;
        StageState stageState09;
        StageState stageState16;
        float stageValue19 = 0.0f;
        float stageValue20 = 0.0f;
        // The hub: the FM output and Input 2 are configured; the FM output's format (1: its
        // signal needs no high rate).
        bool fmOutputConfigured = false;
        int32_t fmOutputFormat = 1;
        bool input2Configured = false;
    };

    // Works out every field from in, in the order the fields are listed below (outputModeFlag
    // before stageHoldAny; the hold candidate uses the rates the previous set-up left). Returns
    // scaActive.
    bool update(const Inputs& in);

    // The input gains for a base gain and a balance: both the base; a balance above 1 multiplies
    // the second by min(2, balance), one below 1 divides the first by max(0.5, balance); exactly
    // 1 or NaN leaves both.
    static void inputGainsFor(float base, float balance, float out[2]);

    // The host return override, engaged by the first return request and never released while
    // the processor lives: a request copies its target in and engages it; without a request both
    // keep their values (the switch going off leaves the last target in force). "Streaming" (6)
    // until a request comes.
    int32_t hostReturnTarget = 6;
    bool hostReturnTargetSet = false;
    bool forceHighRate = false;
    bool highRatePath = false;
    bool outputModeFlag = false;
    bool compositeGainsActive = false;
    float controlRatio = 1.0f;
    float rateCorrection = 0.0f;
    bool stage01 = false;
    bool clearedModeFlags[11] = {};
    bool stage04 = false;
    bool stage05 = false;
    bool stage06 = false;
    bool stage07 = false;
    bool stage08 = false;
    bool stage09Primary = false;
    bool stage09Secondary = false;
    bool stage10 = false;
    bool stage11 = false;
    bool stage12 = false;
    // The second nine-band block is on: its switch as it stands, taken with the other three
    // blocks' (stage06, stage10, stage12) every block; the chain settings snapshot asks for the
    // chain's input copy by it.
    bool nineBandBOn = false;
    bool stage13 = false;
    bool stageHoldAny = false;
    bool stage15 = false;
    bool fixedStageOption = false;
    bool stage16Missing = false;
    bool stage16Primary = false;
    bool stage16Secondary = false;
    bool stage17 = false;
    bool stage18 = false;
    bool stage19 = false;
    bool stage20 = false;
    bool stage20Plus = false;
    bool stage20Boost = false;
    bool stereoActive = false;
    bool polarStereoActive = false;
    bool rdsActive = false;
    bool compositeStageHeld = false;
    bool composite2OptionBCopy = false;
    bool ratioControl = false;
    bool compositeHoldCandidate = false;
    bool compositeHold = false;
    bool stage20Mode = false;
    bool longBlockOption = false;
    float level18 = 1.0f;
    bool option17 = false;
    bool bs412Active = false;
    bool input2InUse = false;
    bool stage21Linked = false;
    bool compositeFullRate = false;
    float inputGains[2] = {1.0f, 1.0f};
    bool sca1Active = false;
    bool sca2Active = false;
    bool scaActive = false;

    // The terms the set-up shares: the composite sections are on, and the composite stage runs.
    bool compositeOn = false;
    bool composite2On = false;
    bool compositeStageActive = false;
};
