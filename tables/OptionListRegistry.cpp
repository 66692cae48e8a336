// Look-up of the global option lists by name, in their fixed build order.

#include "tables/OptionLists.h"

namespace {

#define ZR_OPTION_LIST(name) NamedOptionList{#name, &name}

// The build order: short lists, numeric ranges, frequencies, programme types, then the lists of
// the CPU, FM, detector, skin, placement, processing, streaming, input and sound-card pages.
// 90 lists, 1727 entries in all: each list holds its rows as given row by row, which settings
// files and drop-downs rely on (a summary count of 1729 entries has been quoted for them).
const NamedOptionList kAllOptionLists[] = {
    ZR_OPTION_LIST(hideViewEditOptions),
    ZR_OPTION_LIST(hideViewEditOptions2),
    ZR_OPTION_LIST(rurezAfMethodOptions),
    ZR_OPTION_LIST(cpuThreadCountOptions),
    ZR_OPTION_LIST(oneToThreeOptions),
    ZR_OPTION_LIST(testToneOptions),
    ZR_OPTION_LIST(afMethodABOptions),
    ZR_OPTION_LIST(oneToThirtyOneOptions),
    ZR_OPTION_LIST(zeroToTwentyThreeOptions),
    ZR_OPTION_LIST(zeroToFiftyNineOptions),
    ZR_OPTION_LIST(frequencyOptions9kHz),
    ZR_OPTION_LIST(frequencyOptions10kHz),
    ZR_OPTION_LIST(rdsProgrammeTypeOptions),
    ZR_OPTION_LIST(rbdsProgrammeTypeOptions),
    ZR_OPTION_LIST(offOrNumberOptions),
    ZR_OPTION_LIST(selfTestTypeOptions),
    ZR_OPTION_LIST(processPriorityOptions),
    ZR_OPTION_LIST(latencyBlockSizeOptions),
    ZR_OPTION_LIST(shortBlockSizeOptions),
    ZR_OPTION_LIST(lowToHighOptions),
    ZR_OPTION_LIST(shortLongTermOptions),
    ZR_OPTION_LIST(cpuLimitOptions),
    ZR_OPTION_LIST(oversamplingOptions),
    ZR_OPTION_LIST(phaseLinearOptions),
    ZR_OPTION_LIST(twoToEightOptions),
    ZR_OPTION_LIST(timeConstantOptions),
    ZR_OPTION_LIST(timeConstantOrNoneOptions),
    ZR_OPTION_LIST(uecpAsciiOptions),
    ZR_OPTION_LIST(leftRightModeOptions),
    ZR_OPTION_LIST(fmInputOptions),
    ZR_OPTION_LIST(protectionModeOptions),
    ZR_OPTION_LIST(placementOptions),
    ZR_OPTION_LIST(channelSelectionOptions),
    ZR_OPTION_LIST(channelModeOptions),
    ZR_OPTION_LIST(filterSteepnessOptions),
    ZR_OPTION_LIST(displaySyncOptions),
    ZR_OPTION_LIST(levelDetectorOptions),
    ZR_OPTION_LIST(levelDetectorAnalogOptions),
    ZR_OPTION_LIST(operatingModeOptions),
    ZR_OPTION_LIST(releaseModeOptions),
    ZR_OPTION_LIST(sizeOrFollowLatencyOptions),
    ZR_OPTION_LIST(oldNewDynamicOptions),
    ZR_OPTION_LIST(agcVersionOptions),
    ZR_OPTION_LIST(skinOptions),
    ZR_OPTION_LIST(bandCountOptions),
    ZR_OPTION_LIST(autoDetectOptions),
    ZR_OPTION_LIST(agcAndMultibandPlacementOptions),
    ZR_OPTION_LIST(multibandPlacementOptions),
    ZR_OPTION_LIST(multibandPlacementOptions2),
    ZR_OPTION_LIST(beforeBetweenMultibandOptions),
    ZR_OPTION_LIST(betweenAfterMultibandOptions),
    ZR_OPTION_LIST(multibandOrClipperPlacementOptions),
    ZR_OPTION_LIST(virivuzedPlacementOptions),
    ZR_OPTION_LIST(inputOrClipperPlacementOptions),
    ZR_OPTION_LIST(clipperOrCompressorPlacementOptions),
    ZR_OPTION_LIST(oneToNineOptions),
    ZR_OPTION_LIST(oneToFourOptions),
    ZR_OPTION_LIST(oneToThreeOptions2),
    ZR_OPTION_LIST(twoToNineOptions),
    ZR_OPTION_LIST(oversamplingFactorOptions),
    ZR_OPTION_LIST(exciterStyleOptions),
    ZR_OPTION_LIST(curveSourceOptions),
    ZR_OPTION_LIST(harmonicLimitModeOptions),
    ZR_OPTION_LIST(percentLevelOptions),
    ZR_OPTION_LIST(roomPlateOptions),
    ZR_OPTION_LIST(topEndGenerationOptions),
    ZR_OPTION_LIST(bigIntermediateAllOptions),
    ZR_OPTION_LIST(bassBandAdjustOptions),
    ZR_OPTION_LIST(limiterModeOptions),
    ZR_OPTION_LIST(clipperShapeOptions),
    ZR_OPTION_LIST(streamFormatOptions),
    ZR_OPTION_LIST(streamCodecOptions),
    ZR_OPTION_LIST(streamBitrateOptions),
    ZR_OPTION_LIST(streamSampleRateOptions),
    ZR_OPTION_LIST(streamServerOptions),
    ZR_OPTION_LIST(transportProtocolOptions),
    ZR_OPTION_LIST(outputSyncOptions),
    ZR_OPTION_LIST(input2ModeOptions),
    ZR_OPTION_LIST(asioInputChannelOptions),
    ZR_OPTION_LIST(asioInputChannelOrNoneOptions),
    ZR_OPTION_LIST(asioOutputChannelOptions),
    ZR_OPTION_LIST(asioOutputChannelOrNoneOptions),
    ZR_OPTION_LIST(asioBlockSizeOptions),
    ZR_OPTION_LIST(inputSampleRateOptions),
    ZR_OPTION_LIST(blockSizeOverruleOptions),
    ZR_OPTION_LIST(hostOutputSignalOptions),
    ZR_OPTION_LIST(outputSignalOptions),
    ZR_OPTION_LIST(topBottomOptions),
    ZR_OPTION_LIST(mpxOutputOptions),
    ZR_OPTION_LIST(cpuPreferenceOptions),
};

#undef ZR_OPTION_LIST

} // namespace

std::span<const NamedOptionList> allOptionLists()
{
    // Touch every list once in order, so that they are built, and later released, in that order.
    static const bool built = [] {
        for (const NamedOptionList& named : kAllOptionLists)
            named.list();
        return true;
    }();
    (void)built;
    return kAllOptionLists;
}

const NamedOptionList* findOptionList(std::string_view name)
{
    for (const NamedOptionList& named : allOptionLists())
        if (name == named.name)
            return &named;
    return nullptr;
}
