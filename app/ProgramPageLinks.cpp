#include "app/ProgramPageLinks.h"

#include "app/AudioRoad.h"
#include "app/Model.h"
#include "audio_io/AsioIO.h"
#include "dsp/chain/SimdKernelFlags.h"
#include "core/UserPaths.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/DelayBank.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/InstanceProcessingSetupB.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "params/MeterReadout.h"
#include "audio_io/ResamplerControl.h"
#include "platform/OsProcess.h"
#include "dsp/spectral/SelfTest.h"
#include "settings/PageLiveValues.h"
#include "settings/ResampleItem.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

// The status texts of the I/Os (the buffer read-outs' text key is the I/O kind).
class ProgramPageLinks::IoTexts : public MeterTextSource {
public:
    explicit IoTexts(AudioRoad& road) : road_(road) {}
    bool active() const override { return true; }
    bool fetchText(int32_t key, char (&text)[kTextSize]) override
    {
        return road_.copyIoStatusText(key, text, kTextSize) > 0;
    }

private:
    AudioRoad& road_;
};

ProgramPageLinks::ProgramPageLinks() = default;
ProgramPageLinks::~ProgramPageLinks() = default;

void ProgramPageLinks::attach(InstanceProcessor& processor, AudioRoad* road)
{
    detach();
    // An instance built without its processing state has no histories: its read-outs get no
    // source and show nothing.
    if (ProcessingState* state = processor.processingState()) {
        MeterHistory* histories = state->histories;
        auto source = [histories](int h) { return &histories[h]; };
        for (int t = 0; t < 7; ++t)
            cpu_[t] = source(BlockDriver::kThreadHistory + t);
        cpu_[7] = source(BlockDriver::kCpuHistory);
        cpu_[8] = source(BlockDriver::kGuiHistory);
        for (int i = 0; i < kBufferSources; ++i)
            buffer_[i] = source(BlockDriver::kIoStatusHistory + i);
        mpxPower_ = source(BlockDriver::kMpxPowerHistory);
        rurezLevel_ = source(ProcessingState::kRurezLevelHistory);
    }
    if (road != nullptr)
        ioTexts_ = std::make_unique<IoTexts>(*road);
    for (Reading& r : readings_)
        r.published.store(false, std::memory_order_relaxed);
    processor_ = &processor;
    road_ = road;
}

void ProgramPageLinks::setResampleItems(ResampleItem* input, ResampleItem* input2)
{
    resampleItems_[0].store(input, std::memory_order_release);
    resampleItems_[1].store(input2, std::memory_order_release);
}

void ProgramPageLinks::detach()
{
    processor_ = nullptr;
    road_ = nullptr;
    setResampleItems(nullptr, nullptr);
    for (MeterHistory*& h : cpu_)
        h = nullptr;
    for (MeterHistory*& h : buffer_)
        h = nullptr;
    mpxPower_ = nullptr;
    rurezLevel_ = nullptr;
    ioTexts_.reset();
}

void ProgramPageLinks::publishResamplerReadings(InstanceProcessor& processor)
{
    const ResamplerControl* records[2] = {processor.resamplerControl(), &processor.input2ResamplerControl()};
    for (int i = 0; i < 2; ++i) {
        // Without its resampler the first input has no record to show.
        if (records[i] == nullptr)
            continue;
        const ResamplerControl& c = *records[i];
        const bool active = c.active.load(std::memory_order_relaxed) != 0;
        Reading& r = readings_[i];
        r.active.store(active ? 1 : 0, std::memory_order_relaxed);
        r.published.store(true, std::memory_order_release);
        // The read-out: whether resampling runs, the adaptation state, the buffer filling (the
        // ratio estimate, the smoothed fill with 1.0 meaning half full), the ratio (the limited
        // correction), the measured ratio and the applied ratio over the correction.
        if (ResampleItem* item = resampleItems_[i].load(std::memory_order_acquire))
            item->update(active, c.adaptState.load(std::memory_order_relaxed),
                         c.ratioEstimate.load(std::memory_order_relaxed),
                         c.correction.load(std::memory_order_relaxed),
                         c.inputRatio.load(std::memory_order_relaxed),
                         c.appliedToCorrection.load(std::memory_order_relaxed));
    }
}

MeterHistory* ProgramPageLinks::rurezLevel()
{
    return rurezLevel_;
}

void ProgramPageLinks::updateSimdKernelFlags(bool sse2Allowed, bool avx2Allowed)
{
    setKernelPermissions(avx2Allowed, sse2Allowed);
    update_simd_kernel_flags();
}

bool ProgramPageLinks::resamplerActive(int input)
{
    if (input < 0 || input > 1)
        return false;
    const Reading& r = readings_[input];
    return r.published.load(std::memory_order_acquire) && r.active.load(std::memory_order_relaxed) != 0;
}

int32_t ProgramPageLinks::serverSampleRate()
{
    return road_ != nullptr ? road_->serverRate() : 0;
}

MeterHistory* ProgramPageLinks::cpuUsage(int which)
{
    return which >= 0 && which < kCpuSources ? cpu_[which] : nullptr;
}

MeterHistory* ProgramPageLinks::bufferUsage(int io)
{
    // I/O 2 Input, 3 Input 2, 4 the HD (normal) output.
    return io >= 2 && io < 2 + kBufferSources ? buffer_[io - 2] : nullptr;
}

MeterTextSource* ProgramPageLinks::ioTexts()
{
    return ioTexts_.get();
}

MeterHistory* ProgramPageLinks::levels(int which)
{
    // Input levels (first and second channel), then the limited output levels.
    if (processor_ == nullptr || processor_->processingState() == nullptr || which < 0 || which > 3)
        return nullptr;
    MeterHistory* histories = processor_->processingState()->histories;
    return which < 2 ? &histories[BlockDriver::kInputLevelHistory + which]
                     : &histories[BlockDriver::kOutputLevelHistory + which - 2];
}

MeterHistory* ProgramPageLinks::mpxPower()
{
    return mpxPower_;
}

CaptureRing* ProgramPageLinks::capture(int slot)
{
    return processor_ != nullptr ? processor_->delayBank().member(slot) : nullptr;
}

bool ProgramPageLinks::fmWaveActive()
{
    return processor_ != nullptr && processor_->fmWaveActive.load(std::memory_order_relaxed);
}

bool ProgramPageLinks::meterFineSteps()
{
    return processor_ == nullptr || processor_->meterFineSteps.load(std::memory_order_relaxed);
}

int32_t ProgramPageLinks::processingBlockLength()
{
    return processor_ != nullptr ? processor_->plannedBlockLength.load(std::memory_order_relaxed)
                                 : PageLinks::processingBlockLength();
}

float ProgramPageLinks::outputBufferSeconds()
{
    constexpr int kNormalOutputKind = 4;
    return processor_ != nullptr ? processor_->ioHub().connectionBufferMs[kNormalOutputKind].load(std::memory_order_relaxed)
                                 : 0.0f;
}

void ProgramPageLinks::requestPresetImport()
{
    if (Model* model = model_.load())
        model->requestPresetImport();
}

void ProgramPageLinks::requestPresetExport()
{
    if (Model* model = model_.load())
        model->requestPresetExport();
}

void ProgramPageLinks::requestPresetFileExport()
{
    if (Model* model = model_.load())
        model->requestPresetFileExport();
}

void ProgramPageLinks::clearRecentPresets()
{
    if (Model* model = model_.load())
        model->clearRecentPresets();
}

void ProgramPageLinks::restartSoundCards()
{
    if (Model* model = model_.load())
        model->restartSoundCards();
}

bool ProgramPageLinks::openAsioControlPanel()
{
    Model* model = model_.load();
    return model != nullptr && model->openAsioControlPanel() != kAsioNotPresent;
}

void ProgramPageLinks::resetAsioGlitchCounters()
{
    if (Model* model = model_.load())
        model->resetAsioGlitchCounters();
}

int32_t ProgramPageLinks::asioGlitchCount(bool recovered)
{
    const AsioIO& host = asioHost_ != nullptr ? *asioHost_ : AsioIO::instance();
    return host.glitchCounters[recovered ? 0 : 1].load(std::memory_order_relaxed);
}

int32_t ProgramPageLinks::asioBufferSizeInUse()
{
    const AsioIO& host = asioHost_ != nullptr ? *asioHost_ : AsioIO::instance();
    return host.blockSizeInUse.load(std::memory_order_acquire);
}

void ProgramPageLinks::setAsioSwitchSetting(int32_t value)
{
    AsioIO& host = asioHost_ != nullptr ? *asioHost_ : AsioIO::instance();
    host.switchSetting.store(value, std::memory_order_release);
}

void ProgramPageLinks::setAsioOpenAllChannels(bool on)
{
    // The device's next open reads it.
    AsioIO& host = asioHost_ != nullptr ? *asioHost_ : AsioIO::instance();
    host.openAllChannels.store(on, std::memory_order_release);
}

void ProgramPageLinks::openWebPage(const std::string& which)
{
    // The addresses are the ones the user configured. A page without one is answered on
    // standard error, and in the window when there is one (it takes the notice on its next
    // frame).
    if (which == "home") {
        homePageRequested_.store(true);
        return;
    }
    if (which == "profile" || which == "hashtag") {
        socialPageRequested_[which == "profile" ? 0 : 1].store(true);
        return;
    }
    const int help = which == "help" ? 0 : which == "download" ? 1 : -1;
    if (help >= 0 && !helpPage(help).empty()) {
        helpPageRequested_[help].store(true);
        return;
    }
    const char* text = help == 0   ? "No address is known for the help page."
                       : help == 1 ? "No address is known for the download page."
                                   : "No address is known for this page.";
    std::fprintf(stderr, "%s\n", text);
    addressNotice_.store(text);
}

void ProgramPageLinks::setHelpPages(std::string help, std::string download)
{
    std::lock_guard<std::mutex> lock(helpPagesMutex_);
    helpPages_[0] = std::move(help);
    helpPages_[1] = std::move(download);
}

std::string ProgramPageLinks::helpPage(int which) const
{
    std::lock_guard<std::mutex> lock(helpPagesMutex_);
    return helpPages_[which & 1];
}

void ProgramPageLinks::postPressAnswer(const std::string& text)
{
    std::lock_guard<std::mutex> lock(answerMutex_);
    pressAnswer_ = text;
}

std::string ProgramPageLinks::takePressAnswer()
{
    std::lock_guard<std::mutex> lock(answerMutex_);
    return std::exchange(pressAnswer_, std::string());
}

void ProgramPageLinks::simulateCrash()
{
    // The page's press has set the button's pressed flag already (see AllSettingsPage): the
    // process fails at once, and the crash handling takes over.
    os_crashWithAccessViolation();
}

// The separate-paths read-out follows framework B's chain as C/L states it: the last block to
// reach C/L runs two output copies (multiPass). Not the decision stored as a block enters the
// chain (twoPassActive): that one belongs to a block still on its way, and the read-out tells
// what the outputs carry now.
bool ProgramPageLinks::separateProcessingActive()
{
    return processor_ != nullptr && processor_->hasChainContextB()
        && processor_->chainContextB().multiPass.load(std::memory_order_relaxed);
}

StageVariants ProgramPageLinks::stageVariants()
{
    if (processor_ == nullptr)
        return {};
    constexpr auto r = std::memory_order_relaxed;
    const ChainStageControl& control = processor_->setupB().stageControl;
    return {.variant27 = control.variant27.load(r),
            .variant30 = control.variant30.load(r),
            .variant46 = control.variant46.load(r),
            .variant57 = control.variant57.load(r),
            .variant15 = control.variant15.load(r),
            .variant35 = control.variant35.load(r)};
}

std::string ProgramPageLinks::languageExportFolder(int which)
{
    // The user data folder first, the program's folder when that cannot take the file. The
    // program's folder is a system folder here (/usr/local/bin when installed), which by design no
    // user who runs the window may write: tried first it would fail for every such user, and a
    // window run as root would leave a working file among the system's programs. The user data
    // folder is the user's own; the translation is copied into the program's folder from there.
    if (processor_ == nullptr || !processor_->userPaths || (which != 0 && which != 1))
        return {};
    return which == 0 ? processor_->userPaths->userFolder() : processor_->userPaths->programFolder();
}

bool ProgramPageLinks::normalOutputRestart(IoHubValues& out)
{
    if (processor_ == nullptr)
        return false;
    constexpr int kNormalOutputKind = 4;
    const IoHub& hub = processor_->ioHub();
    out.autoRestart = hub.autoRestart[kNormalOutputKind].load(std::memory_order_relaxed);
    out.autoRestartBelow = hub.restartBelow[kNormalOutputKind].load(std::memory_order_relaxed);
    out.autoRestartAbove = hub.restartAbove[kNormalOutputKind].load(std::memory_order_relaxed);
    return true;
}

bool ProgramPageLinks::ioHubSettings(IoHubValues& out)
{
    if (!normalOutputRestart(out))
        return false;
    constexpr int kInput = 2;
    constexpr int kInput2 = 3;
    constexpr int kNormal = 4;
    const IoHub& hub = processor_->ioHub();
    // The page keeps the pairs in the hub's order of connections, two ints each: the input's
    // from index 4 on, input 2's from 6 and the HD output's from 8.
    for (int k : {kInput, kInput2, kNormal}) {
        out.asioChannels[static_cast<std::size_t>(2 * k)] = hub.asioChannels[k][0];
        out.asioChannels[static_cast<std::size_t>(2 * k + 1)] = hub.asioChannels[k][1];
    }
    for (int h = 0; h < IoHub::kHostApis; ++h) {
        out.latencyOverride[static_cast<std::size_t>(h)] = hub.latencyOverrideOn[h];
        out.latencyFactor[static_cast<std::size_t>(h)] = hub.latencyOverride[h];
    }
    out.input1Device = hub.deviceId[kInput];
    out.input2Device = hub.deviceId[kInput2];
    out.normalOutputDevice = hub.deviceId[kNormal];
    out.input1BlockMode = hub.blockSizeOverrule[kInput];
    out.input1BlockSize = hub.blockSize[kInput];
    out.normalOutputBlockMode = hub.blockSizeOverrule[kNormal];
    out.normalOutputBlockSize = hub.blockSize[kNormal];
    // The HD output's volume acts through its delivery gain, where the commit puts it.
    out.normalOutputVolume = hub.deliveryGain[kNormal].load(std::memory_order_relaxed);
    out.asioDevice = hub.asioDevice;
    return true;
}

bool ProgramPageLinks::resamplerSettings(std::array<ResamplerValues, 2>& out)
{
    if (processor_ == nullptr)
        return false;
    const ResamplerControl* controls[2] = {processor_->resamplerControl(), &processor_->input2ResamplerControl()};
    for (std::size_t i = 0; i < 2; ++i) {
        if (controls[i] == nullptr)
            continue;
        out[i].mode = controls[i]->mode.load(std::memory_order_relaxed);
        out[i].speed = controls[i]->correctionGain.load(std::memory_order_relaxed);
        out[i].quality = controls[i]->kernelLength.load(std::memory_order_relaxed);
        out[i].runningSpeed = controls[i]->startupGain.load(std::memory_order_relaxed);
    }
    return true;
}

bool ProgramPageLinks::hostOutputOverride(ProcessorValues& out)
{
    // The settings record itself is the settings side's alone; the snapshot its commit published
    // is what any thread may read, and what the processing runs with.
    ProcessorSettings held;
    if (processor_ == nullptr || !processor_->publishedSettings(held))
        return false;
    out.outputOverride = held.winampOutputOverrule;
    out.outputOverrideTarget = held.winampOutputOverruleTarget;
    return true;
}

bool ProgramPageLinks::selfTestSettings(SelfTestValues& out)
{
    // The self-test is framework B's: without it there are no settings to show.
    if (processor_ == nullptr || !processor_->hasFrameworkB())
        return false;
    SelfTest& test = processor_->selfTest();
    const SelfTestSettings& s = test.settings();
    out.type = s.testType.load(std::memory_order_relaxed);
    out.glitchThreshold = s.thresholdPercent.load(std::memory_order_relaxed);
    out.sendAudio = s.send.load(std::memory_order_relaxed);
    out.checkAudio = s.check.load(std::memory_order_relaxed);
    out.folder = test.outputFolder();
    return true;
}
