#include "app/PageValueCommit.h"

#include "dsp/chain/TiltFilter.h"
#include "dsp/spectral/SelfTest.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "audio_io/ResamplerControl.h"
#include "settings/PageLiveValues.h"
#include "settings/TreeQueries.h"

#include <algorithm>
#include <cstring>

namespace {

// The display record's dialog-answer entry of each of the overview page's 29 "don't show"
// words, in the page's order.
constexpr int kDialogAnswerOfDontShow[29] = {13, 15, 14, 0,  4,  5,  6,  7,  8,  9,  10, 11, 12, 17, 18,
                                             19, 20, 21, 22, 23, 24, 25, 26, 29, 30, 31, 34, 35, 36};

// The display record's fields that the pages mirror, each with the field of the settings
// side's copy that carries it. The commit and the read-out's take walk this one list, so a field
// added for one direction cannot be missed by the other.
template <class Record, class Values, class Copy>
void eachBoundDisplayField(Record& record, Values& d, Copy copy)
{
    copy(record.windowX, d.windowX);
    copy(record.windowY, d.windowY);
    copy(record.dpi, d.dpi);
    copy(record.windowWidth, d.windowWidth);
    copy(record.windowHeight, d.windowHeight);
    copy(record.clientWidth, d.clientWidth);
    copy(record.clientHeight, d.clientHeight);
    copy(record.tryToFillHost, d.fillHost);
    copy(record.navigationHidden, d.navigationHidden);
    copy(record.maximized, d.maximized);
    for (int i = 0; i < 29; ++i)
        copy(record.dialogAnswers[kDialogAnswerOfDontShow[i]], d.dontShow[static_cast<std::size_t>(i)]);
    copy(record.minimizeToTray, d.iconifyOnMinimize);
    copy(record.startInTray, d.iconifyAtStartup);
    copy(record.language, d.language);
    copy(record.skin, d.skin);
    copy(record.skinBrightness, d.skinBrightness);
    copy(record.showTooltips, d.showTooltips);
    copy(record.fullScreen, d.fullScreen);
    copy(record.fullHeightMode, d.fullHeight);
    copy(record.consoleVisible, d.consoleVisible);
    copy(record.scopesHalfHeight, d.halfHeightScopes);
    copy(record.centerTexts, d.centerTexts);
    copy(record.safeDrawing, d.safeDrawing);
    copy(record.safeDrawingLockToAsio, d.lockToAsio);
    copy(record.drawingSpeed, d.drawingSpeed);
    copy(record.postAmpLimit, d.postAmpLimit);
}

// The bound items' values go into the display record at every commit, changed or not. What
// other code wrote into the record (the window's placement) has reached the items before: the
// read-out pass takes the record's fields (takeDisplayRecord), and the window hands a placement
// it stores to its items at once (ConsoleInstance::windowPlacementStored).
void commitDisplay(const DisplayValues& d, DisplayCapture& capture)
{
    eachBoundDisplayField(capture, d, [](auto& field, const auto& value) { field = value; });
    capture.setTitleExtraText(d.titleExtra.c_str());
    capture.frameRate.store(d.frameRate, std::memory_order_relaxed);
}

// The I/O page's choices go into the hub as what each connection should be: the devices of the
// FM output, the low latency output, the input, input 2 and the HD output with their classes,
// their ASIO channel pairs, the block-size overrules and sizes of the input and the HD output,
// the latency overrides of the four host APIs and the ASIO driver. (The HD output's volume and
// watchdog values go in with the processor's commit.)
void commitIo(const IoHubValues& io, IoHub& hub)
{
    constexpr int kInput = 2;
    constexpr int kInput2 = 3;
    constexpr int kNormal = 4;
    constexpr int kFm = 0;
    constexpr int kLowLatency = 1;
    const int32_t devices[5] = {io.fmOutputDevice, io.lowLatencyOutputDevice, io.input1Device, io.input2Device,
                                io.normalOutputDevice};
    const int positions[5] = {kFm, kLowLatency, kInput, kInput2, kNormal};
    for (int i = 0; i < 5; ++i) {
        const int k = positions[i];
        hub.deviceId[k] = devices[i];
        hub.deviceClass[k] = deviceKindOfCode(devices[i]);
    }
    // The channel pairs of the FM output, the low latency output, the input, input 2 and the HD
    // output, in the hub's order.
    for (int k = 0; k <= kNormal; ++k) {
        hub.asioChannels[k][0] = io.asioChannels[static_cast<std::size_t>(2 * k)];
        hub.asioChannels[k][1] = io.asioChannels[static_cast<std::size_t>(2 * k + 1)];
    }
    hub.blockSizeOverrule[kInput] = io.input1BlockMode;
    hub.blockSize[kInput] = io.input1BlockSize;
    hub.blockSizeOverrule[kNormal] = io.normalOutputBlockMode;
    hub.blockSize[kNormal] = io.normalOutputBlockSize;
    for (int h = 0; h < IoHub::kHostApis; ++h) {
        hub.latencyOverrideOn[h] = io.latencyOverride[static_cast<std::size_t>(h)];
        hub.latencyOverride[h] = io.latencyFactor[static_cast<std::size_t>(h)];
    }
    hub.asioDevice = io.asioDevice;
}

// The values go into the settings record, which commitSettings publishes as one snapshot.
void commitProcessor(const PageLiveValues& v, InstanceProcessor& processor, int32_t followedRate)
{
    ProcessorSettings& p = processor.settings;
    const ProcessorValues& s = v.processor;
    p.preAmpGain = s.preAmpGain;
    p.postAmpGain = s.postAmpGain;
    // A rate the sound card server sets is the one in force.
    p.inputSampleRate = followedRate > 0 ? followedRate : s.sampleRate;
    p.displaySync = s.displaySync;
    p.asioBlockSize = s.asioBlockSize;
    p.soundCardBufferRedundancy = s.bufferRedundancy;
    p.input1Gain = s.input1Gain;
    p.input1GainBalance = s.input1Balance;
    p.channelSelection = s.channelSelection;
    p.inputTiltOn = s.inputTiltOn;
    p.input2Enabled = s.input2Enabled;
    p.input2Setting = s.input2Enabled;
    p.input2ModeVuru = s.input2Vuru;
    p.input2ExternalRds = s.input2ExternalRds;
    p.input2AddToInput1 = s.input2AddToInput1;
    p.input2AsBackup = s.input2AsBackup;
    p.input2Mode = s.input2Mode;
    p.input2BackupLevel = s.input2BackupLevel;
    p.input2BackupTime = s.input2BackupTime;
    p.input2Gain = s.input2Gain;
    p.normalOutputEnabled = s.normalOutputEnabled;
    p.normalOutputBufferMs = s.normalOutputBuffer;
    p.normalOutputVolume = v.io.normalOutputVolume;
    p.normalOutputAutoRestart = v.io.autoRestart;
    p.normalOutputRestartBelow = v.io.autoRestartBelow;
    p.normalOutputRestartAbove = v.io.autoRestartAbove;
    p.winampOutputOverrule = s.outputOverride;
    p.winampOutputOverruleTarget = s.outputOverrideTarget;
    p.autostartEnable = s.autoStart;
    p.autostartDelay = s.autoStartDelay;
    p.watchdogSoundcardEnable = s.watchdogSoundCard;
    p.watchdogRestartEnable = s.restartOnCrashes;
    p.watchdogRestartSoundcardEnable = s.restartOnSoundCardTimeouts;
    p.operatingMode = s.operatingMode;
    p.oldMouse = s.oldMouse;
    p.hearDifferenceEnabled = s.hearAndDifference;
    processor.showDeprecatedSettings.store(s.forceShowDeprecated, std::memory_order_relaxed);
    processor.busy.store(s.keepDeprecated, std::memory_order_relaxed);
    p.collectImmediately = s.blockProcessing;
    p.scaleFactors[3] = s.setupBSyncValueA;
    p.scaleFactors[4] = s.setupBSyncValueB;

    const CpuValues& cpu = v.cpu;
    p.cpuPreset = cpu.presetKind;
    p.cpuPreferences = cpu.preference;
    p.cpuOptThroughput = cpu.throughputKind;
    p.cpuOptLatency = cpu.latencyKind;
    p.cpuMultiple = cpu.setAffinities;
    p.processPriority = cpu.priority;
    p.processPriorityRtDesired = cpu.realtimeRequest;
    p.blockSizeSetting = cpu.blockSizeCode;
    p.qualitySetting = cpu.quality;
    p.quality = cpu.heavyLimit;
    p.processAt38k = cpu.ignoreHighFrequencies;
    p.processAt38kAutoTarget = cpu.automaticFrequency;
    p.processAt38kTarget = cpu.frequency;
    p.screenUpdate = cpu.screenRefresh;
    p.screenUpdateAuto = cpu.automaticRefresh;
    p.hideCpuHeavyMonitoring = cpu.showHeavyMonitoring;
    processor.chainSlotsB = std::clamp(cpu.threadCount, 0, 7);
    p.allowMulticore = cpu.subthreadPerChannel;
    // The window's copy to the screen reads it from the processor, beside the display values the
    // commit hands it (crossThreadSettings).
    processor.avoidScreenTearing.store(cpu.unlimitedDraw, std::memory_order_relaxed);
    for (int i = 0; i < TargetSlots::kEntries; ++i)
        processor.placementSettings.entries[i] = cpu.records[static_cast<std::size_t>(i)];
}

// The two inputs' synchronisation records: the sound-card engine's drift correction takes its
// mode, correction step, kernel length and measure smoothing from them at every service step.
void commitSync(const ResamplerValues& v, ResamplerControl& control)
{
    control.mode.store(v.mode, std::memory_order_relaxed);
    control.correctionGain.store(v.speed, std::memory_order_relaxed);
    control.kernelLength.store(v.quality, std::memory_order_relaxed);
    control.startupGain.store(v.runningSpeed, std::memory_order_relaxed);
}

// The input tilt correction of the main input (its switch is the processor's inputTiltOn); the
// filter takes the values at its next coefficient update, once per block.
void commitTilt(const TiltValues& v, TiltFilter* filter)
{
    // Without the filter (its storage could not be had) the input passes untilted.
    if (filter == nullptr)
        return;
    filter->setRc(v.rc);
    filter->setRc2(v.rc2);
    filter->setRc2SameAsRc(v.rc2Linked);
    filter->setFadeSpeed(v.fadeSpeed);
}

void commitSetupB(const PageLiveValues& v, InstanceProcessingSetupB& setup)
{
    ChainStageControl& stages = setup.stageControl;
    for (int i = 0; i < ChainStageControl::kElements; ++i)
        stages.elementFlags[i] = v.stages.flags[static_cast<std::size_t>(i)];
    stages.chosenStage = v.stages.previousChoice;
    // The limit is stored only when it moved.
    if (stages.stageLimit.load(std::memory_order_relaxed) != v.stages.stopStage)
        stages.stageLimit.store(v.stages.stopStage, std::memory_order_relaxed);
    setup.levelBlockA.sharedFlag = v.setupBBlockProcessing[0];
    setup.levelBlockC.sharedFlag = v.setupBBlockProcessing[1];
    setup.paramRecordF.collectLock = v.setupBBlockProcessing[2];
}

void commitSelfTest(const SelfTestValues& v, SelfTest& selfTest)
{
    selfTest.apply(v.sendAudio, v.checkAudio, v.type, v.glitchThreshold, v.folder);
}

// The framework's own copy of the same five items, in its record's order: the report folder (at
// most 259 characters), the test type, the glitch threshold and the send and check switches,
// written without a lock. Nothing reads it on the audio side; the self-test reads its settings
// from its own record, whose values are atomic because its steps read them on every block.
void applyFrameworkValues(const SelfTestValues& v, FrameworkB& framework)
{
    const std::size_t n = std::min(v.folder.size(), sizeof framework.settingsText - 1);
    std::memcpy(framework.settingsText, v.folder.data(), n);
    framework.settingsText[n] = '\0';
    framework.settingsValue = v.type;
    framework.settingsLevel = v.glitchThreshold;
    framework.settingsFlagA = v.sendAudio;
    framework.settingsFlagB = v.checkAudio;
}

} // namespace

void takeDisplayRecord(const DisplayCapture& record, DisplayValues& d)
{
    eachBoundDisplayField(record, d, [](const auto& field, auto& value) { value = field; });
    d.titleExtra = record.titleExtraText;
    d.frameRate = record.frameRate.load(std::memory_order_relaxed);
}

void commitPageValues(const PageLiveValues& values, InstanceProcessor& processor, int32_t followedRate)
{
    commitDisplay(values.display, processor.displayCapture());
    commitProcessor(values, processor, followedRate);
    commitIo(values.io, processor.ioHub());
    if (ResamplerControl* control = processor.resamplerControl())
        commitSync(values.resampler[0], *control);
    commitSync(values.resampler[1], processor.input2ResamplerControl());
    commitTilt(values.tilt, processor.tiltFilter(0));
    commitSetupB(values, processor.setupB());
    // The self-test is framework B's, and goes with it when it could not be built.
    if (processor.hasFrameworkB()) {
        commitSelfTest(values.selfTest, processor.selfTest());
        applyFrameworkValues(values.selfTest, processor.frameworkB());
    }
    processor.commitSettings();
}
