#include "engine/instance/ModeFlags.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void ModeFlags::inputGainsFor(float base, float balance, float out[2])
{
    out[0] = base;
    out[1] = base;
    if (balance > 1.0f)
        out[1] *= std::min(2.0f, balance);
    else if (balance < 1.0f)
        out[0] /= std::max(0.5f, balance);
}

bool ModeFlags::update(const Inputs& in)
{
    const bool* sw = in.stageSwitch;
    compositeOn = in.compositeAvailable && in.compositeEnabled;
    composite2On = in.compositeAvailable && in.composite2Enabled;
    compositeStageActive = compositeOn && in.compositeStageEnabled && in.compositeStageMode >= 0;

    if (in.hostReturnRequestSet) {
        hostReturnTarget = in.hostReturnRequest;
        hostReturnTargetSet = true;
    }
    forceHighRate = compositeOn && (in.forceHighRateSetting || in.standardReducedRates);
    highRatePath = (in.fmOutputConfigured && (in.sampleRate > 120000 || in.fmOutputFormat != 1)) || forceHighRate;
    outputModeFlag = composite2On && !compositeOn;
    compositeGainsActive = (composite2On || (compositeOn && in.gainsWithComposite)) && in.composite2OptionA;
    controlRatio = in.controlRatioSetting;
    const float c = in.compositeHoldApplied ? in.compositeScale : 1.0f;
    rateCorrection = c * (in.rateOffset + 1.0f) * in.rateFactor - 1.0f;
    stage01 = sw[1] || sw[2] || sw[3];
    std::fill(std::begin(clearedModeFlags), std::end(clearedModeFlags), false);
    stage04 = sw[4];
    stage05 = sw[5];
    stage06 = sw[6];
    stage07 = in.stageState07.active && in.stageState07.kind == 1;
    stage08 = stage07 && sw[8];
    stage09Primary = stage07 && in.stageState09.active && in.stageState09.kind == 1;
    stage09Secondary = stage07 && in.stageState09.active && in.stageState09.kind != 1;
    stage10 = sw[10];
    stage11 = sw[11] && !sw[10];
    stage12 = sw[12];
    nineBandBOn = in.nineBandBSwitch;
    stage13 = in.pathGateA && sw[13] && (!stage11 || stage04 || sw[14]);
    stageHoldAny = compositeStageActive || (outputModeFlag && in.composite2StageEnabled);
    stage15 = in.pathGateB && sw[15];
    fixedStageOption = in.fixedStageSetting != 0;
    stage16Missing = sw[16] && !in.stageState16.active;
    stage16Primary = in.stageState16.active && in.stageState16.kind == 1;
    stage16Secondary = in.stageState16.active && in.stageState16.kind != 1;
    stage17 = sw[17];
    stage18 = sw[18] && in.stageState07.kind == 2;
    stage19 = sw[19] && std::fabs(static_cast<double>(in.stageValue19)) > 5e-5;
    stage20 = in.stage20Setting;
    stage20Plus = in.stage20Setting && in.stage20PlusSetting;
    stage20Boost = in.stage20Setting && in.stageValue20 > 1.0f;
    stereoActive = compositeOn && in.stereoEnabled;
    polarStereoActive = in.polarStereo;
    rdsActive = compositeOn && in.rdsEnabled && !(in.stereoEnabled && in.polarStereo);
    compositeStageHeld = in.compositeOptionA || stereoActive || rdsActive;
    composite2OptionBCopy = in.composite2OptionB;
    ratioControl = in.ratioControlSetting;
    // The rates here are the previous set-up's: the hold follows a change of rate one set-up late.
    compositeHoldCandidate = compositeOn && stereoActive && in.ratioControlSetting && in.highPathRate >= 120000.0f
        && in.compositeHighRate;
    compositeHold = in.compositeOptionC && compositeHoldCandidate;
    stage20Mode = in.stage20ModeSetting == 0 ? in.order > 10 : in.stage20ModeSetting == 1;
    longBlockOption = in.longBlockSetting && in.order > 10;
    level18 = in.level18Setting;
    option17 = in.option17Setting;
    bs412Active = compositeOn && in.bs412Enabled;
    input2InUse = in.input2Enabled && (in.input2Setting || in.input2Configured);
    stage21Linked = sw[21] && in.ratioControlSetting;
    compositeFullRate = in.fullRateSetting && compositeOn && (in.stereoEnabled || in.rdsEnabled)
        && (!(in.compositeStageEnabled && in.compositeStageMode >= 0) || compositeStageHeld)
        && (in.highPathRate > 120000.0f || forceHighRate);
    inputGainsFor(in.inputGainBase, in.inputBalance, inputGains);
    constexpr int32_t kScaInputMode = 4;
    sca1Active = highRatePath && in.scaEnabled1 && in.input2Mode == kScaInputMode;
    sca2Active = highRatePath && in.scaEnabled2 && in.input2Mode == kScaInputMode;
    scaActive = sca1Active || sca2Active;
    return scaActive;
}
