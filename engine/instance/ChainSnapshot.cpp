#include "engine/instance/ChainSnapshot.h"

#include "dsp/chain/BlockConfig.h"
#include "dsp/chain/BlockConfigA.h"
#include "dsp/chain/LowpassSettings.h"
#include "engine/instance/InstanceProcessingSetupB.h"
#include "engine/instance/InstanceProcessor.h"

float chainFinalGain(const InstanceProcessingSetupB& setupB, bool finalGainSwitch, bool twoPassModes45Allowed)
{
    return finalGainSwitch && !twoPassModes45Allowed ? setupB.finalGain : 1.0f;
}

int32_t chainProcessMode(int32_t modeWord, bool modeSwitch, bool outputConditions)
{
    return modeSwitch && outputConditions ? modeWord : 1;
}

bool chainMidSideOutput(bool amOutputOn, bool sumDifferenceByte, bool followingByte)
{
    return amOutputOn && sumDifferenceByte && !followingByte;
}

bool chainSecondPassOn(bool secondPassSetting, int32_t level)
{
    constexpr int32_t kSecondPassLevel = 10;
    return secondPassSetting && level > kSecondPassLevel;
}

bool chainDeferSecondPass(bool setupBSwitch, bool instanceSetting)
{
    return setupBSwitch && instanceSetting;
}

void chainInputCopyRequests(const ChainCopySwitches& in, bool (&requests)[6])
{
    requests[0] = in.a;
    requests[1] = in.b;
    requests[2] = in.c && !in.d;
    requests[3] = in.d;
    requests[4] = in.e;
    requests[5] = in.instanceFlagF && in.f1 && in.f2;
}

ChainCapturePoints chainCapturePoints(bool captureWanted, bool prEtcForm, int32_t level)
{
    ChainCapturePoints points;
    if (!captureWanted)
        return points;
    constexpr int32_t kLaterPointsLevel = 11;
    points.atInput = level < kLaterPointsLevel;
    points.atPrEtc = !points.atInput && prEtcForm;
    points.atLp2 = !points.atInput && !prEtcForm;
    return points;
}

namespace {

// The chain settings both frameworks make alike, from either framework's block configuration
// (the members they share).
ChainContext::ChainSettings chainSettingsFrom(const InstanceProcessor& p, const BlockConfigMembers& config)
{
    // The chain reads these once per block; each comes from the setting that names it, or from
    // the block configuration where that already holds the fact.
    ChainContext::ChainSettings s;
    const ProcessorSettings& settings = p.blockSettings();
    const InstanceProcessingSetupB& setupB = const_cast<InstanceProcessor&>(p).setupB();
    const LowpassSettings& lowpass = setupB.lowpassSettings;
    // The block configuration's bypass turns the processing off.
    s.processingOff = config.bypass;
    // The mode is the processor's output mode: its output-mode word, which the mode fields take
    // from the host return request (6 until one comes), while its switch, engaged by that request,
    // is on and the instance's further output conditions hold. Those conditions are named by their
    // role alone, which leaves the settings behind them to this program, and no output of this
    // edition has one: they do not hold, and the chain runs its single-pass mode 1 (the bypass
    // still selects mode 6 in the chain). The short account of this snapshot says only that the
    // mode comes from the processor's output mode; the fuller account of framework B's snapshot
    // gives the rule above and leaves the settings behind the further conditions to the program,
    // and no description of the processor's settings writes them.
    constexpr bool furtherOutputConditions = false;
    s.processMode = chainProcessMode(p.snapshotValue, p.snapshotValueOverride, furtherOutputConditions);
    // Two passes in modes 4 and 5 (the dual output of those modes) belong to the instance's
    // high-rate FM path flag: the same source whose being off lets the final gain through. The
    // short account of this snapshot takes the dual output from the processor's output mode
    // without naming the switch; the fuller account names the permission only, and the account of
    // framework A's output modes gives modes 4 and 5 two outputs on the high-rate path and one
    // otherwise.
    s.dualOutputAllowed = p.highRatePath;
    // The user's low-pass is in force while the band-limit filter is switched on (the pre-filter
    // before the processing with it). Its two alternative cutoffs may override the corner only by
    // the processor's output configuration, taken through the block configuration: the second by
    // setup B's FM mode, the third by its second mode while the FM mode is off, each only while
    // the processor's enabling switch of the two modes (fmModesEnabled) is on. That switch is the
    // override mode: off from the construction, and nothing of this edition turns it on, so both
    // permissions stay off whatever setup B holds. These two flags are the output
    // configuration's override permissions: both come from the FM mode flags, which need that
    // switch (ModeFlags: compositeOn and composite2On take compositeAvailable).
    s.bandLimitOn = settings.lowpassFilterEnabled;
    s.cutoff2Used = config.compositeOnFlag;
    s.cutoff3Used = config.outputModeFlag;
    s.prEtcLowpassOn = s.bandLimitOn && settings.lowpassBeforeProcessing;
    // The C/L stage's edge low-pass follows the same switch (the chain leaves it out while the
    // user listens to a difference).
    s.transitionLowpassOn = s.bandLimitOn;
    // Mid/side follows the AM output (the AM cutoff's source) with a sum-and-difference byte of
    // setup B and the byte after it. Setup B's record names no such pair of bytes (only their
    // role is given), so the sum-and-difference byte is taken as clear.
    constexpr bool sumDifferenceByte = false;
    constexpr bool sumDifferenceFollowingByte = false;
    s.midSideOutput = chainMidSideOutput(config.outputModeFlag, sumDifferenceByte, sumDifferenceFollowingByte);
    // "Enable Hear and Difference buttons": while it is on the difference monitor may keep its
    // copy and the stage limit of the Hear selection holds; off, neither touches the outputs. (What
    // is listened to is the low-pass record's own request, which the chain reads itself.)
    s.diffListening = settings.hearDifferenceEnabled;
    // The high-pass runs in the first LP ETC pass by the shared record's switch, which the block
    // set-up rewrites from these two terms of its mode fields while the filter is on (the
    // high-pass active: the filter on and its corner above 1 Hz; the low-cut condition: phase
    // linear by the high-pass mode); the guard pass takes them as guardUsed and as its edge
    // rule, and the phase-linear term also asks for the input copy.
    s.guardUsed = p.stage20Boost;
    s.guardFractionalEdge = p.stage20Mode;
    // The LP ETC stage's guard pass (guardOn; in place with guardEarly, or deferred to LP2 ETC
    // with guardLate) follows a second-pass setting at a level above 10, and its deferral a switch
    // of setup B with an instance setting. Those settings are named by their role alone, and none
    // of this edition's settings is one: they are off, and the band-limit filter runs its
    // high-pass in the first pass only. Its in-place switch has no rule of its own: it stays off.
    constexpr bool secondPassSetting = false;
    constexpr bool deferralSwitch = false;
    constexpr bool deferralSetting = false;
    s.guardOn = chainSecondPassOn(secondPassSetting, settings.blockSizeSetting);
    s.guardLate = chainDeferSecondPass(deferralSwitch, deferralSetting);
    s.guardEarly = false;
    s.highpassHalfBinMode = lowpass.highpassHalfBin;
    s.guardEdgeDown = lowpass.highpassEdgeDown;
    // Separate outputs (END's distribution into the second output buffer) follow a combination of
    // setup B's flags that is named by its role alone; setup B's record names none, so they stay
    // off, and with mode 1 above END fills one output.
    s.separateOutputs = false;
    // Separate outputs, when a mode has them, always take their own copy of the block; without
    // them there is no second output to copy into, and the copy is not asked for.
    s.altOutCopy = s.separateOutputs;
    // The BIYF stage point the block passes is the place of setup B's BIYF record.
    s.biyfPosition = setupB.biyf.place;
    // The input-copy requests are the on switches of setup B's band-split processing blocks, as
    // the mode flags take them every block: the first, second, fourth and fifth nine-band blocks
    // ask alone (A, B, D, E; the second block's is its mode flag's copy), and the lead A term (C) asks only while the fourth block is off, as
    // its mode flag holds (so C and D never ask together). These are the five requests that
    // framework A's capture copies. The sixth is named by its role alone (an instance flag with
    // two further switches): no setup B record or instance setting is it, so it stays off.
    // No setting of this edition switches those on, so in practice the copy is still made only
    // for the band-limit filter's high-pass. The short account of this snapshot counts seven
    // flags, the enable switches of seven setup-B blocks that work on the incoming copy, without
    // naming the blocks; the fuller account names these six rules and no seventh. The seventh
    // flag is taken as the further request (extraCopyRequest), which no account of framework B
    // gives a source, so it stays clear; the account of the closing stages gates the copy on six
    // switches and the deferred guard pass (guardLate) instead, which stays off here too.
    constexpr bool sixthRequestFlag = false;
    const ChainCopySwitches copySwitches{
        .a = setupB.nineBandA.enabled,
        .b = p.modeFields.nineBandBOn,
        .c = setupB.leadSwitchA,
        .d = setupB.nineBandD.enabled,
        .e = setupB.nineBandE.enabled,
        .instanceFlagF = sixthRequestFlag,
    };
    chainInputCopyRequests(copySwitches, s.inputCopyRequest);
    // The input display captures' point follows the level setting (the block size setting, 12
    // by default) while an input capture is wanted. No setting or display request of this
    // program asks for an input capture, nor chooses its PR ETC form, so neither is ever on and
    // none of the three points is set: the chain captures where the block enters. Both accounts of
    // this snapshot name the wish and the form by their role only (the fuller one leaves the
    // input-capture switch and point to the program), and no display, setting or processor flag
    // of the descriptions writes them.
    constexpr bool inputCaptureWanted = false;
    constexpr bool inputCapturePrEtcForm = false;
    const ChainCapturePoints capture
        = chainCapturePoints(inputCaptureWanted, inputCapturePrEtcForm, settings.blockSizeSetting);
    s.captureAtInput = capture.atInput;
    s.captureAtPrEtc = capture.atPrEtc;
    s.captureAtLp2 = capture.atLp2;
    // The pre-amplifier (a factor), as the mode step copied it into the per-block gain, bypass
    // or not: the chain's processing switch (processingOff, the bypass) skips it, so the bypass
    // plays the input untouched. The final
    // gain of the chain is setup B's, which only the instance's final-gain switch puts in force,
    // and only off the high-rate path; that switch is named by its role alone and none of this
    // edition's settings is it, so the chain ends at unity; the post-amplifier is the outputs'
    // (the collect step applies it).
    s.prEtcGain = p.blockGain;
    constexpr bool finalGainSwitchOn = false;
    s.endGain = chainFinalGain(setupB, finalGainSwitchOn, s.dualOutputAllowed);
    // The first output pass's level factor gives up what the composite's other components take
    // of the output: the block configuration's auxiliaryShare.
    s.levelOffset = config.auxiliaryShare;
    s.bandLimit = lowpass;
    // The first high-frequency reconstruction record: its switch while the processor lets it
    // through, and its place; the skip bytes start cleared with the record.
    const auto& highs = setupB.levelBlockA;
    s.highsStageOn = p.highsStageGate && highs.on;
    s.highsStageLocation = highs.location;
    // The HIYF latch takes its place from the same record: 0 before the multibands (HIYF0), 2 after
    // them (HIYF2), 1 between them, where it latches nothing.
    s.hiyfPosition = highs.location;
    for (bool& skip : s.slotSkip)
        skip = false;
    return s;
}

} // namespace

ChainContext::ChainSettings snapshotChainSettings(const InstanceProcessor& p, const BlockConfig& config)
{
    ChainContext::ChainSettings s = chainSettingsFrom(p, config);
    s.blockConfig = config;
    return s;
}

ChainContext::ChainSettings snapshotChainSettingsA(const InstanceProcessor& p, const BlockConfigA& config)
{
    ChainContext::ChainSettings s = chainSettingsFrom(p, config);
    s.blockConfigA = config;
    // Of the feature bytes the capture copies five, the first five copy requests as the
    // instance's settings give them, and clears the others (the sixth and the further request);
    // and every worker's slot takes no incoming copy: framework A's chain makes none once its
    // capture has run.
    for (bool& skip : s.slotSkip)
        skip = true;
    s.inputCopyRequest[5] = false;
    s.extraCopyRequest = false;
    s.guardFractionalEdge = false;
    s.guardUsed = false;
    s.guardOn = false;
    s.guardEdgeDown = false;
    s.guardLate = false;
    // None of the input-tap points: framework A's chain has no display captures, and its body
    // feeds a tap where the block enters the chain when none is set.
    s.captureAtInput = false;
    s.captureAtPrEtc = false;
    s.captureAtLp2 = false;
    // END's second routing switch is always on (it matters only with separate outputs).
    s.altOutCopy = true;
    // Framework A's band-limit record is the user's whole, high-pass terms included, and the
    // block's opening computes its values from all of it. Its LP ETC stage carries the low cut
    // with the low-pass, as framework B's does: listening to either difference keeps the block as
    // it enters, listening to the low cut alone opens the cut (only the low cut acts), listening
    // to the cut alone keeps the low cut off. Two of the stage's three descriptions give this
    // four-way rule (the one of chain A's middle stages, the body's first account, which holds
    // where the body's accounts differ, and the one of the cut-off low-pass stage with its
    // optional low cut); the third, of the stage on its own, keeps the low cut off and names no
    // low-cut difference (and so does that account's table of the body's stages), and is not
    // followed.
    return s;
}
