#include "engine/instance/ChainSnapshot.h"

#include "dsp/chain/LowpassSettings.h"
#include "engine/instance/InstanceProcessor.h"

#include <algorithm>

ChainContext::ChainSettings snapshotChainSettings(const InstanceProcessor& p)
{
    // The chain reads these once per block; each comes from the setting that names it.
    ChainContext::ChainSettings s;
    const InstanceProcessingSetupB& setupB = const_cast<InstanceProcessor&>(p).setupB();
    const LowpassSettings& lowpass = setupB.lowpassSettings;
    s.hearAndDifferenceEnabled = p.hearDifferenceEnabled;
    s.bypass = p.bypass;
    // The input is captured where it enters the chain; the later capture points stay for the
    // display's own choices.
    s.tapInputAtEntry = true;
    s.tapInputAfterPrEtc = false;
    s.tapInputAfterLp2Etc = false;
    // The pre-amplifier (a factor) and the post-amplifier as the output gain; the bypass plays
    // the input untouched.
    s.inputGain = p.bypass ? 1.0f : p.preAmpGain;
    s.outputGain = p.bypass ? 1.0f : p.postAmpGain;
    // The user's low-pass is in use while its cutoff lies below the processing band's top.
    const float nyquist = 0.5f * std::max(p.planWorkingRate.load(std::memory_order_relaxed), 0.0f);
    s.prEtcLowpassOn = !p.bypass && nyquist > 0.0f && lowpass.cutoffHz < nyquist;
    s.cutoffSource1On = s.prEtcLowpassOn;
    s.cutoffSource2On = !p.bypass && lowpass.secondCutoffOn;
    s.cutoffSource3On = !p.bypass && lowpass.thirdCutoffOn;
    s.secondLowpassAllowed = lowpass.secondCutoffOn;
    s.secondLowpassOn = !p.bypass && lowpass.secondCutoffOn;
    s.clFinalLowpassOn = s.prEtcLowpassOn;
    s.rollOffVariant = !lowpass.brickWall;
    s.biyfMode = 0;
    s.midSideOutput = false;
    // Mode 6 is the chain's "processing off" mode, which the bypass selects; otherwise the
    // operating mode.
    s.processingMode = p.bypass ? 6 : p.operatingMode;
    s.channelCount = std::clamp(p.inputChannels, 1, 2);
    s.passOneReduction = 0.0f;
    return s;
}

