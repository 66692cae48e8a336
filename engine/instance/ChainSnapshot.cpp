#include "engine/instance/ChainSnapshot.h"

#include "dsp/chain/LowpassSettings.h"
#include "engine/instance/InstanceProcessor.h"

bool highpassActiveFor(const ProcessorSettings& settings, const LowpassSettings& lowpass)
{
    return settings.lowpassFilterEnabled && lowpass.highpassHz > 1.0f;
}

bool fftHighpassFor(const ProcessorSettings& settings)
{
    switch (settings.highpassPhaseLinearMode) {
    case 0: return settings.blockSizeSetting > 10;
    case 1: return true;
    default: return false;
    }
}

ChainContext::ChainSettings snapshotChainSettings(const InstanceProcessor& p)
{
    // The chain reads these once per block; each comes from the setting that names it.
    ChainContext::ChainSettings s;
    const ProcessorSettings& settings = p.blockSettings();
    const LowpassSettings& lowpass = const_cast<InstanceProcessor&>(p).setupB().lowpassSettings;
    s.bypass = settings.bypass;
    // The configured two-pass mode (6) holds only while the instance's mode switch is on; no
    // setting of this edition turns that switch on, so the chain runs its single-pass mode 1
    // (the bypass still selects mode 6 in the chain).
    s.chainMode = 1;
    // Two passes in modes 4 and 5 belong to the composite output's high-rate mode, which this
    // edition does not run.
    s.allowTwoPassMode45 = false;
    // The user's low-pass is in force while the band-limit filter is switched on (the pre-filter
    // before the processing with it); its two alternative cutoffs follow setup B's modes through
    // the block configuration.
    s.lowpassEnabled = settings.lowpassFilterEnabled;
    s.prEtcLowpassOn = s.lowpassEnabled && settings.lowpassBeforeProcessing;
    // The C/L stage's edge low-pass follows the same switch (the chain leaves it out while the
    // user listens to a difference).
    s.overallLowpassWithoutDifference = s.lowpassEnabled;
    s.midSideOutput = false;
    // "Enable Hear and Difference buttons": while it is on the difference monitor may keep its
    // copy and the stage limit of the Hear selection holds; off, neither touches the outputs. (What
    // is listened to is the low-pass record's own request, which the chain reads itself.)
    s.diffListening = settings.hearDifferenceEnabled;
    // The high-pass runs in the first LP ETC pass by the shared record's switch, which the block
    // set-up rewrites from these two while the filter is on.
    s.highpassActive = highpassActiveFor(settings, lowpass);
    s.fftHighpassOn = fftHighpassFor(settings);
    // The LP ETC stage's second pass (its high-pass at the exact edge, in place or deferred to
    // LP2 ETC) would follow a second-pass setting, and its deferral a switch of setup B; this
    // edition has neither, so the band-limit filter runs its high-pass in the first pass only.
    s.secondPassOn = false;
    s.deferSecondPass = false;
    s.secondPassInLpEtc = false;
    s.highpassHalfBinEdge = lowpass.highpassHalfBin;
    s.highpassLowerEdgeBin = lowpass.highpassEdgeDown;
    // Tap B is the extra output buffer of a second output; the output modes of this edition have
    // one output (chainMode 1 above), so END never fills it.
    s.tapBEnabled = false;
    // Separate outputs, when a mode has them, always take their own copy of the block.
    s.altOutCopy = true;
    // Setup B holds no BIYF record whose place could move the label: it stays at its first place.
    s.biyfPlace = 0;
    // The six input-copy requests are the on switches of setup B's stages that work on the
    // incoming copy; no stage of this edition's chain does (the stages between ICN1 and ICN3 only
    // hand on), so none asks, and the copy is made only for the band-limit filter's high-pass.
    for (bool& request : s.inputCopyRequest)
        request = false;
    // The input display captures take the block where it enters the chain. The later points (the
    // start of PR ETC, the end of LP2 ETC) would follow an input-capture choice of the displays,
    // which this edition does not offer.
    s.capturePoint = InputCapturePoint::Input;
    // The pre-amplifier (a factor); the bypass plays the input untouched. The final gain of the
    // chain is setup B's, which only its own switch puts in force, and no setting of this edition
    // turns that switch on; the post-amplifier is the outputs' (the collect step applies it).
    s.preAmplifier = settings.bypass ? 1.0f : settings.preAmpGain;
    s.outputGain = 1.0f;
    // What the composite's other components take of the output is the block configuration's
    // (BlockDriver::snapshotBlockConfig fills it after this).
    s.lowpass = lowpass;
    // The first high-frequency reconstruction record: its switch while the processor lets it
    // through, and its place; the skip bytes start cleared with the record.
    const auto& highs = const_cast<InstanceProcessor&>(p).setupB().levelBlockA;
    s.highsStageOn = p.highsStageGate && highs.on;
    s.highsStageLocation = highs.location;
    for (bool& skip : s.slotSkip)
        skip = false;
    return s;
}

ChainContext::ChainSettings snapshotChainSettingsA(const InstanceProcessor& p)
{
    ChainContext::ChainSettings s = snapshotChainSettings(p);
    for (bool& request : s.inputCopyRequest)
        request = false;
    s.fftHighpassOn = false;
    s.highpassActive = false;
    s.secondPassOn = false;
    s.highpassLowerEdgeBin = false;
    s.deferSecondPass = false;
    s.capturePoint = InputCapturePoint::Input;
    // Framework A's chain takes its alternative cutoffs by the same modes as framework B's (the
    // first while the FM mode holds, the second while the second mode holds and the FM mode does
    // not, each only while the processor lets the modes through), and holds back the same share
    // for the composite's other components: all that the block set-up leaves of the main
    // channel's share.
    const auto& fm = const_cast<InstanceProcessor&>(p).setupB().fmSettings;
    s.blockConfig.compositeOnFlag = p.fmModesEnabled && fm.fmMode;
    s.blockConfig.outputModeFlag = p.fmModesEnabled && fm.modeB && !fm.fmMode;
    s.blockConfig.auxiliaryShare = 1.0f - p.mainShare;
    return s;
}
