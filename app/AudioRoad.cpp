#include "app/AudioRoad.h"

#include "app/EngineOutputSlots.h"
#include "app/InstanceRunner.h"
#include "audio_io/DeviceDirectory.h"
#include "audio_io/DeviceInput.h"
#include "audio_io/DeviceOptionLists.h"
#include "audio_io/EngineInputList.h"
#include "audio_io/EngineInstance.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/JackStreams.h"
#include "audio_io/PortAudioApi.h"
#include "audio_io/SoundCardEngine.h"
#include "audio_io/StreamDevice.h"
#include "core/MessageChannel.h"
#include "engine/framework/FrameworkA.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "audio_io/ResamplerControl.h"
#include "params/DualMeterItem.h"
#include "params/ParamIds.h"
#include "settings/SettingsTree.h"
#include "settings/PageLiveValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

namespace {

// Copies text into out (size bytes, at least 1), cut to size - 1 characters; its length.
std::size_t copyCut(std::string_view text, char* out, std::size_t size)
{
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return n;
}

// How long a stop waits for the outputs' fade-out (0.1 s of audio) to have played.
constexpr int kStopFadeWaitMs = 500;

// A device choice of the settings as the engine takes it: unset (below -1 but not the ASIO
// entry) is no device.
int32_t engineDevice(int32_t value)
{
    if (value == IoConfig::kAsioDevice)
        return value;
    return value < -1 ? -1 : value;
}

// The block-size overrule of an I/O's settings as its stream opens: "No" (0) leaves the buffer to
// the host with the device's usual latency, "Via Suggested" (1) asks for the block size as the
// latency, "Via BlockSize" (2) for it as the buffer length; the stream's latency modes are
// numbered alike. A value outside the list, or no block size, is "No". A JACK device runs at its
// server's period whatever the choice.
void applyBlockSizeOverrule(IoConfig& config, int32_t mode, int32_t blockSize)
{
    if ((mode != 1 && mode != 2) || blockSize <= 0)
        return;
    config.latencyMode = mode;
    config.framesPerBuffer = blockSize;
}

} // namespace

AudioRoad::AudioRoad(InstanceRunner& runner, SoundCardEngine& engine) : runner_(runner), engine_(engine) {}

AudioRoad::~AudioRoad()
{
    stop();
}

bool AudioRoad::prepareEngine(bool runningAsService)
{
    if (engineReady_)
        return true;
    engineReady_ = engine_.setUp(runningAsService);
    return engineReady_;
}

bool AudioRoad::start(bool withGui, InstanceStartInfo* start)
{
    if (processor_.load(std::memory_order_acquire) != nullptr)
        return true;
    // The program sets the engine up before the start, with the service flag; only a road
    // started without that (a test's) sets it up here, never as the service.
    if (!prepareEngine(false))
        return false;
    // The runner's start inside the attach creates the instance; the road's side of the attach
    // (startRunner) readies its processor and takes it onto the road.
    if (!engine_.attachRunner(this, withGui, start)) {
        std::fprintf(stderr, "Could not attach the processing instance to the sound card engine.\n");
        runner_.stop();
        if (InstanceProcessor* p = processor_.load(std::memory_order_acquire)) {
            p->ioHub().setEngine(nullptr);
            p->setSampleStep(nullptr);
        }
        processor_.store(nullptr, std::memory_order_release);
        return false;
    }
    InstanceProcessor& processor = *processor_.load(std::memory_order_acquire);
    // The engine's record lists exist from the attach on: the watchdogs may measure the outputs.
    outputSlots_ = std::make_unique<EngineOutputSlots>(engine_, processor.ioHub());
    processor.ioHub().slotTable.store(outputSlots_.get(), std::memory_order_release);
    // The engine's two threads follow the instance's placements in force: the device service
    // thread its own entry, the hand-over thread the audio input entry of the output-target
    // records that the hub links to.
    const IoHub& hub = processor.ioHub();
    engine_.setThreadPlacements({&processor, TargetSlots::kOverseerEntry},
                                {hub.outputTargets, IoHub::kInputPlacementEntry});
    return true;
}

void AudioRoad::readyProcessor(InstanceProcessor& processor)
{
    if (const int32_t server = followedRate(); server > 0)
        processor.settings.inputSampleRate = server;
    processor.publishSettings();
    processor.setSampleStep(&driver_);
    // The processor was created from the start record that holds this road as the engine's
    // record and the channel word 0; a processor created without a record gets both here. The
    // pre-roll inside the attach already delivers through the hub.
    processor.ioHub().setEngine(this);
    processor.ioHub().engineInstanceIndex = 0;
    // The streams open (again): the recorder's period starts afresh with their first frames.
    if (ProcessingState* state = processor.processingState())
        state->requestBlockPhase(0);
}

void AudioRoad::stop()
{
    InstanceProcessor* processor = processor_.load(std::memory_order_acquire);
    if (processor == nullptr)
        return;
    // The outputs fade out while the processing still fills them, then the processing stops.
    engine_.fadeOutBeforeStop(kStopFadeWaitMs);
    processor->ioHub().slotTable.store(nullptr, std::memory_order_release);
    if (outputSlots_)
        outputSlots_->close();
    // The engine's threads keep what they applied, and read the processor's table no more.
    engine_.setThreadPlacements({}, {});
    runner_.stop([this] { engine_.detachRunner(); });
    processor->ioHub().setEngine(nullptr);
    processor->setSampleStep(nullptr);
    processor_.store(nullptr, std::memory_order_release);
    outputSlots_.reset();
    // The devices were let go: the next start applies every connection anew.
    processor->ioHub().forgetAppliedConnections();
}

void AudioRoad::requestQuit()
{
    if (processor_.load(std::memory_order_acquire) != nullptr)
        engine_.fadeOutBeforeStop(kStopFadeWaitMs);
    runner_.requestQuit();
}

float AudioRoad::safetyBufferFactor(int32_t hostApiType, const IoHubValues& io)
{
    // The override switches and factors are kept in the order MME, DirectSound, WASAPI, Kernel
    // Streaming.
    int which = -1;
    switch (hostApiType) {
    case PortAudioApi::kHostMme: which = 0; break;
    case PortAudioApi::kHostDirectSound: which = 1; break;
    case PortAudioApi::kHostWasapi: which = 2; break;
    case PortAudioApi::kHostWdmKs: which = 3; break;
    default: return 1.0f;
    }
    // A factor of 0 (0 %) is taken as it is: the device opens with the smallest latency it
    // allows. A factor that is no number, or below 0, cannot be a latency and counts as 1.0.
    const float factor = io.latencyFactor[static_cast<std::size_t>(which)];
    return io.latencyOverride[static_cast<std::size_t>(which)] && std::isfinite(factor) && factor >= 0.0f ? factor
                                                                                                          : 1.0f;
}

IoSettings AudioRoad::ioSettingsFrom(const PageLiveValues& live, const IoHub* hub)
{
    IoSettings s;
    const int32_t rate = live.processor.sampleRate;
    // An I/O without a block-size overrule of its own opens as with "No".
    for (int kind = 0; kind < 6; ++kind) {
        IoConfig& c = s.io[kind];
        c.sampleRate = rate;
        c.latencyMode = kNoOverrule;
        c.framesPerBuffer = kDefaultFramesPerBuffer;
        c.latencyFactor = 1.0f;
    }
    const auto& io = live.io;

    IoConfig& input = s.io[kKindInput];
    input.enabled = true;
    input.device = engineDevice(io.input1Device);
    applyBlockSizeOverrule(input, io.input1BlockMode, io.input1BlockSize);
    if (input.device == IoConfig::kAsioDevice) {
        input.leftChannel = io.asioChannels[4];
        input.rightChannel = io.asioChannels[5];
    }

    IoConfig& input2 = s.io[kKindInput2];
    input2.enabled = live.processor.input2Enabled;
    input2.device = engineDevice(io.input2Device);
    if (input2.device == IoConfig::kAsioDevice) {
        input2.leftChannel = io.asioChannels[6];
        input2.rightChannel = io.asioChannels[7];
    }

    IoConfig& normal = s.io[kKindNormalOutput];
    normal.enabled = live.processor.normalOutputEnabled;
    normal.device = engineDevice(io.normalOutputDevice);
    applyBlockSizeOverrule(normal, io.normalOutputBlockMode, io.normalOutputBlockSize);
    // The buffer setting is in seconds (0 .. 12.5). Mend of a fault: a buffer the commit raised to
    // 0.0 (an empty or negative setting) would open the device with no room to play from, so it
    // takes the default; a value past the setting's own range is held at its end.
    const float buffer = live.processor.normalOutputBuffer;
    normal.bufferSeconds = std::isfinite(buffer) && buffer > 0.0f ? std::min(buffer, 12.5f)
                                                                    : kDefaultOutputBufferSeconds;
    // An output asks for the rate it opens at: a negative value would keep the automatic drift
    // correction off against every reference, "Automatic" then meaning "Off".
    normal.requestedRate = static_cast<float>(rate);
    if (normal.device == IoConfig::kAsioDevice) {
        normal.leftChannel = io.asioChannels[8];
        normal.rightChannel = io.asioChannels[9];
    }

    // The FM and the low latency output run while the hub's switches want them and the hub allows
    // them (no page of this edition switches them on). The streaming output has no device of its
    // own: it stays off.
    const int followed[2] = {kKindFmOutput, kKindLowLatencyOutput};
    const int32_t devices[2] = {io.fmOutputDevice, io.lowLatencyOutputDevice};
    for (int i = 0; i < 2; ++i) {
        IoConfig& output = s.io[followed[i]];
        output.enabled = hub != nullptr && hub->connectionEnabled[followed[i]].load(std::memory_order_relaxed)
                         && hub->connectionAllowed[followed[i]].load(std::memory_order_relaxed);
        output.device = engineDevice(devices[i]);
        const float buffer = hub != nullptr ? hub->connectionBufferMs[followed[i]].load(std::memory_order_relaxed)
                                            : kDefaultOutputBufferSeconds;
        output.bufferSeconds = std::isfinite(buffer) && buffer > 0.0f ? std::min(buffer, 12.5f)
                                                                        : kDefaultOutputBufferSeconds;
        output.requestedRate = static_cast<float>(rate);
        if (output.device == IoConfig::kAsioDevice) {
            output.leftChannel = io.asioChannels[static_cast<std::size_t>(2 * i)];
            output.rightChannel = io.asioChannels[static_cast<std::size_t>(2 * i + 1)];
        }
    }
    s.asioDriver = io.asioDevice;
    s.asioBlockSize = live.processor.asioBlockSize;
    return s;
}

void AudioRoad::applySettings(PageLiveValues& live)
{
    InstanceProcessor* processor = processor_.load(std::memory_order_acquire);
    // "Restart sound cards" becomes the hub's request, which the engine's settings pass takes.
    // Without a processor the road has not opened any device, so there is nothing to restart.
    if (live.io.restartRequest) {
        live.io.restartRequest = false;
        if (processor != nullptr)
            processor->ioHub().restartRequest.store(true, std::memory_order_release);
    }
    if (engineReady_) {
        if (processor != nullptr) {
            IoHub& hub = processor->ioHub();
            // While the hub holds its I/O settings back the pass leaves the devices as they are.
            if (hub.applyHold.load(std::memory_order_relaxed))
                return;
            hub.updateLowLatencyAllowed();
        }
        IoSettings settings = ioSettingsFrom(live, processor != nullptr ? &processor->ioHub() : nullptr);
        labelDeviceChoices(settings);
        // A JACK device runs at its server's period whatever the block-size overrule asks: every
        // I/O on it opens as without one, so that they share the one device the program's JACK
        // client serves, and a new overrule reopens nothing.
        for (int kind = 0; kind < 6; ++kind) {
            IoConfig& config = settings.io[kind];
            const bool jack = onJackDevice(kind, config);
            jackChoice_[kind].store(jack && config.enabled, std::memory_order_release);
            if (!jack) {
                config.latencyFactor = safetyBufferFactor(deviceHostApiType(config.device), live.io);
                continue;
            }
            config.latencyMode = kNoOverrule;
            config.framesPerBuffer = kDefaultFramesPerBuffer;
            config.latencyFactor = 1.0f;
        }
        // The JACK server sets the rate: the processing and every I/O follow it. Nothing is in
        // conflict then, so no I/O shows an error for it.
        const int32_t server = serverRateFor(settings);
        followedRate_.store(server, std::memory_order_release);
        const int32_t serverNow = jackServerRate(settings.io[kKindInput]);
        serverRate_.store(serverNow, std::memory_order_release);
        tellServerRate(serverNow);
        const int32_t rate = server > 0 ? server : settings.io[kKindInput].sampleRate;
        {
            std::lock_guard<std::mutex> lock(inputMutex_);
            // Open devices keep the rate they were opened with: a new rate restarts them.
            if (inputApplied_ && rate != appliedRate_ && processor != nullptr)
                processor->ioHub().restartRequest.store(true, std::memory_order_release);
            appliedInput_ = settings.io[kKindInput];
            appliedRate_ = rate;
            inputApplied_ = true;
        }
        if (server > 0) {
            for (IoConfig& config : settings.io)
                config.sampleRate = server;
        }
        // The processing runs at the rate in force, also when the server's rate comes back to the
        // setting's: it leaves the rate it followed.
        if (processor != nullptr && processor->settings.inputSampleRate != rate) {
            processor->settings.inputSampleRate = rate;
            processor->publishSettings();
        }
        engine_.applyIoSettings(settings);
        if (processor != nullptr) {
            noteAppliedOutputs(processor->ioHub(), settings);
            // The output stage follows the I/Os just applied without waiting for the next block.
            BlockDriver::publishOutputSwitches(*processor);
        }
    }
}

void AudioRoad::tellServerRate(int32_t rate)
{
    // While no server answers the rate last known stays: a server that comes back at another
    // rate has changed it as much as one that changed it while the program ran.
    if (rate <= 0)
        return;
    if (knownServerRate_ > 0 && rate != knownServerRate_) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "The JACK server's sample rate changed from %d Hz to %d Hz: the processing follows it",
                      int(knownServerRate_), int(rate));
        MessageChannel::process().postNotice(text);
    }
    knownServerRate_ = rate;
}

int32_t AudioRoad::configuredType(const IoHub& hub, int kind, const IoConfig& config)
{
    // The connection type the status codes and the fill watchdog follow is the configured one:
    // what the settings commit put into the hub for the input, input 2 and the HD output (from
    // their device choices), and the hub's own for the streaming output. Only types 0 and 1 are
    // measured (-1, -2); a type 4 device reads -3 and the watchdog never restarts it. The FM and
    // the low latency output have no configured type of their own: the same rule on their device
    // choice makes the ASIO driver 1, which their redundant tail and low latency delivery follow,
    // and any other choice 0.
    if (kind >= kKindInput && kind < IoHub::kKinds)
        return hub.deviceClass[kind];
    return config.device == IoConfig::kAsioDevice ? 1 : 0;
}

void AudioRoad::noteAppliedOutputs(IoHub& hub, const IoSettings& settings)
{
    // The hub's side of the engine's application of the I/O settings (the engine reaches the hub
    // only through the road): each kind's active flag, the processor's reading of the I/O being
    // enabled (ioEnabled), is derived from the I/O's requested enable flag as just applied.
    // An I/O counts as active only while it is switched on and something is chosen to run it on:
    // a device, the ASIO driver, or a device known by its label that the engine finds (a JACK
    // device whose server is not there yet, the system's default for "No sound cards found"). The
    // output stage gathers and delivers nothing for an I/O that has no device to play on.
    // This is the account of the application that the output watchdogs and the input status go
    // by (switched on with a valid device selection: the connection is in use), not the shorter
    // one that takes the enable flag alone. Mend of a fault: on the enable flag alone, an Input 2
    // left switched on when its device choice goes to none would still be carried to the
    // processing, and its block is then the last one its old device gave (nothing gathers one for
    // it any more, and only a switched-off Input 2 is handed over as silence): that one block of
    // old audio would be processed again and again.
    // No commit writes the input's wanted flag: the engine's application of the I/O settings keeps
    // it from the input's enable request (the engine always asks for the input).
    hub.connectionEnabled[kKindInput].store(settings.io[kKindInput].enabled, std::memory_order_relaxed);
    for (int kind = 0; kind < IoHub::kKinds; ++kind) {
        const IoConfig& config = settings.io[kind];
        const bool chosen = config.device == IoConfig::kAsioDevice || config.device >= 0 || !config.deviceLabel.empty();
        hub.active[kind].store(config.enabled && chosen, std::memory_order_relaxed);
        hub.ioState[kind].store(configuredType(hub, kind, config), std::memory_order_relaxed);
    }
    for (int kind = 0; kind < IoHub::kKinds; ++kind) {
        const IoConfig& config = settings.io[kind];
        // The values the engine fills in per connection: the rate it opens at (the JACK server's
        // while it sets one) and the latency of its host API (its override, else 1.0).
        hub.sampleRate[kind] = config.sampleRate;
        hub.currentLatency[kind] = config.latencyFactor;
        // The hub's wanted values against its applied copies decide whether the connection was
        // reconfigured: only then are the watchdog's time and the restart causes cleared, not on
        // every apply (the settings are applied on every change of any setting, and clearing them
        // then would take the restart's cause off the status text before anyone read it). The
        // fill watchdog's restart time follows the buffer the device was given, not the setting:
        // a setting of 0, which the device gets as 0.2 s (an empty buffer plays nothing), restarts
        // after 10.2 s, and one above 12.5 s after 22.5 s.
        if (hub.applyConnection(kind, std::max(config.bufferSeconds, 0.0f)))
            hub.clearAfterReconfiguration(kind);
    }
    hub.applyAsioDriver();
}

std::string AudioRoad::ioStatusText(int kind) const
{
    // Room beyond every text an I/O can have (the engine keeps at most 127 characters), so
    // nothing is cut here.
    char text[2 * kStatusTextSize];
    const std::size_t n = copyIoStatusText(kind, text, sizeof text);
    return std::string(text, n);
}

std::size_t AudioRoad::copyIoStatusText(int kind, char* out, std::size_t size) const
{
    const std::size_t n = engine_.copyIoStatusText(kind, out, size);
    const std::string_view text(out, n);
    // An I/O on a JACK device whose server is not there (not yet, or not any more) waits for it:
    // that is what it has, not a missing sound card or device information.
    if (kind >= 0 && kind < 6 && jackChoice_[kind].load(std::memory_order_acquire)
        && (text == EngineInstance::kNoDeviceText || text == StreamDevice::kNoDeviceInfoText)) {
        // A server that answers at a rate the program cannot use is there: it is not said away.
        // Its device is still among the library's (only the device lists leave it out), so this
        // is asked before whether a server is listed: a server at such a rate was otherwise told
        // only when a look caught the library between two readings of its devices.
        const std::string unusable = engine_.portAudio().unusableHostText();
        if (!unusable.empty())
            return copyCut(unusable, out, size);
        if (!jackServerListed())
            return copyCut(StreamDevice::kNoJackServerText, out, size);
    }
    if (n > 0)
        return n;
    const InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    // The restart texts follow the I/O's own restart flags, whichever I/O it is; the fill
    // watchdog sets them for the outputs it watches (the FM and the HD output).
    if (p == nullptr || kind < 0 || kind >= IoHub::kKinds)
        return 0;
    const char* restart = const_cast<InstanceProcessor*>(p)->ioHub().restartText(kind);
    return restart != nullptr ? copyCut(restart, out, size) : 0;
}

bool AudioRoad::onJackDevice(int kind, const IoConfig& config) const
{
    if (config.device == IoConfig::kAsioDevice)
        return false;
    const int32_t chosen = engine_.chosenDevice(kind, config);
    PortAudioApi::DeviceFacts facts;
    if (chosen >= 0 && engine_.portAudio().deviceFacts(chosen, facts))
        return facts.hostApiType == PortAudioApi::kHostJack;
    // While the server is away the device is known by the label the settings keep it under.
    return isJackLabel(config.deviceLabel);
}

int32_t AudioRoad::jackServerRate(const IoConfig& input) const
{
    // The device the engine finds for the input now: a server that the program joined after its
    // start (or after the settings were applied) is the input's device from then on.
    const int32_t device = input.enabled ? engine_.chosenDevice(kKindInput, input) : -1;
    PortAudioApi::DeviceFacts facts;
    if (device < 0 || !engine_.portAudio().deviceFacts(device, facts) || facts.hostApiType != PortAudioApi::kHostJack)
        return 0;
    // Mend of a fault: a server back at a rate the program cannot use is waited for, not
    // followed. The devices read again do not offer it, but the input's device found before the
    // outage stood for it until then, and a pass in between followed the processing to that rate
    // and told it as a change ("changed from 48000 Hz to 22050 Hz: the processing follows it").
    const int32_t rate = int32_t(facts.defaultSampleRate);
    const auto& usable = DeviceDirectory::kProbeRates;
    if (std::find(std::begin(usable), std::end(usable), rate) == std::end(usable))
        return 0;
    // A server that moved to a rate the program cannot use while it ran is still the device the
    // choice found before: its rate is not followed (the processing would run at a rate it is not
    // made for), and the rate in force stays while its device waits for a usable one.
    if (!engine_.directory().inputDeviceNames(device).usable)
        return 0;
    return rate;
}

int32_t AudioRoad::serverRateFor(const IoSettings& settings) const
{
    const IoConfig& input = settings.io[kKindInput];
    const int32_t server = jackServerRate(input);
    return server > 0 && server != input.sampleRate ? server : 0;
}

bool AudioRoad::serverRateMoved() const
{
    IoConfig input;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        if (!inputApplied_)
            return false;
        input = appliedInput_;
    }
    // While no server answers the rate in force stays: the one it comes back with decides.
    const int32_t server = jackServerRate(input);
    const int32_t followed = followedRate();
    return server > 0 && server != (followed > 0 ? followed : input.sampleRate);
}

void AudioRoad::labelDeviceChoices(IoSettings& settings) const
{
    std::lock_guard<std::mutex> lock(listsMutex_);
    const int kinds[3] = {kKindInput, kKindInput2, kKindNormalOutput};
    for (int i = 0; i < 3; ++i) {
        IoConfig& config = settings.io[kinds[i]];
        for (const OptionEntry& entry : listed_[i])
            if (entry.value == config.device && entry.value >= DeviceOptionLists::kNoDeviceValue)
                config.deviceLabel = entry.label;
        // A JACK device chosen while its server was not there (a program started before it)
        // stays chosen: it is found by its label once the server runs, whatever else the
        // machine has.
        if (config.device == DeviceOptionLists::kNoDeviceValue && isJackLabel(missing_[i])) {
            config.device = kMissingDevice;
            config.deviceLabel = missing_[i];
        }
    }
}

void AudioRoad::setMissingChoices(const std::string labels[3])
{
    std::lock_guard<std::mutex> lock(listsMutex_);
    for (int i = 0; i < 3; ++i)
        missing_[i] = labels[i];
}

bool AudioRoad::isJackLabel(const std::string& label)
{
    const std::string jack = std::string(" (") + JackStreams::kHostApiName + ")";
    return label.size() > jack.size() && label.compare(label.size() - jack.size(), jack.size(), jack) == 0;
}

bool AudioRoad::jackServerListed() const
{
    PortAudioApi& api = engine_.portAudio();
    const int count = api.deviceCount();
    PortAudioApi::DeviceFacts facts;
    for (int i = 0; i < count; ++i)
        if (api.deviceFacts(i, facts) && facts.hostApiType == PortAudioApi::kHostJack)
            return true;
    return false;
}

// --- RunnerAttach ------------------------------------------------------------------------------

void AudioRoad::takeEngineRecord(InstanceStartInfo* start)
{
    // The engine's record of the instance, as the I/O hub reaches it, is this road and not the
    // engine's EngineInstance: the hub calls through it (the engine mutex, the delivery to the
    // record's targets, the inputs' status texts and fills), which the road does on the engine
    // and its record (engine_.engineInstance()); the record itself is the engine's data and
    // offers none of these.
    if (start != nullptr) {
        start->engineInstanceRecord = this;
        start->channel = 0;
    }
}

bool AudioRoad::startRunner(bool withGui, InstanceStartInfo* start)
{
    // The runner's start creates the instance (when it has none) and binds its processor; the
    // attach relies on it: without one the attach fails.
    runner_.start(withGui, start);
    InstanceProcessor* p = runner_.attachedProcessor();
    if (p == nullptr)
        return false;
    // Ready before the attach plans with it: its sample rate, the block set-up and the pre-roll
    // follow this. The ring is empty until the attach has finished, so no block runs before.
    readyProcessor(*p);
    processor_.store(p, std::memory_order_release);
    return true;
}

int AudioRoad::sampleRate() const
{
    return fromProcessor(48000, [](const ProcessorSettings& p) { return p.inputSampleRate; });
}

bool AudioRoad::addHandOverFault(float seconds)
{
    InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    return p != nullptr && p->addHandOverFault(seconds);
}

int AudioRoad::chainSlotsB() const
{
    const InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    return p != nullptr ? std::clamp(p->activeChainSlotsB.load(std::memory_order_relaxed), 0, 7) : 1;
}

int AudioRoad::baseHop() const
{
    return driver_.plan().baseHop;
}

void AudioRoad::prepareBlock(float rate)
{
    if (InstanceProcessor* p = processor_.load(std::memory_order_acquire))
        driver_.prepareBlock(*p, rate);
}

void AudioRoad::requestReconfigure()
{
    // The stream's restart: the pre-roll's first block turns the processor's request into the
    // runner's restart flag, which has that block's set-up build the plan afresh, and each
    // framework's gathering starts again at its ring's first position.
    if (InstanceProcessor* p = processor_.load(std::memory_order_acquire))
        p->requestStreamRestart();
}

void AudioRoad::addFramesInFlight(bool frameworkA, int frames)
{
    addQueuedFrames(frameworkA, frames);
}

void AudioRoad::processBlock(float* frames, int frameCount, int rate)
{
    runner_.Modify_samples(0, frames, frames, frameCount, 32, 2, rate, nullptr);
}

int AudioRoad::chainSlotsA() const
{
    const InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    return p != nullptr ? p->activeChainSlotsA.load(std::memory_order_relaxed) : 0;
}

bool AudioRoad::lowLatencyConfigured() const
{
    InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    return p != nullptr && p->frameworkA() != nullptr && settingsCopy(*p).lowLatencyOutputEnabled;
}

void AudioRoad::feedFrameworkA(float sampleRate, bool first)
{
    if (InstanceProcessor* p = processor_.load(std::memory_order_acquire))
        // Framework A's block configuration is made from the plan of the last block set-up (the
        // attach's own and framework B's pre-roll have run on this thread just before).
        p->feedFrameworkA(sampleRate, sampleRate, first, driver_.plan());
}

PlacementSetting AudioRoad::audioInputPlacement() const
{
    InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    if (p == nullptr)
        return {};
    return {p, TargetSlots::kAudioInputEntry};
}

// --- InputBlockSink ----------------------------------------------------------------------------

// The application's quit request only: from it on the hand-over leaves everything as it is.
bool AudioRoad::quitRequested() const
{
    return runner_.quitRequested();
}

// The runner's stop counts from its first step, while it still takes the runner from the engine:
// a hand-over meanwhile still gathers and publishes the inputs' state, but writes no block that
// no processing would take.
bool AudioRoad::processingStopped() const
{
    return runner_.runnerStopping() || runner_.runnerStopped() || processor_.load(std::memory_order_acquire) == nullptr;
}

bool AudioRoad::writeBlock(int frames, int rate, const float* input, const float* input2, bool fromDevice)
{
    return runner_.writeBlock(frames, rate, input, input2, fromDevice);
}

bool AudioRoad::flushQueued(int, int& droppedFrames, int& framesSinceMark)
{
    // The runner's flush waits for the processing's pass itself; the dropped frames leave the
    // frame balance with the resynchronisation that follows. A flush the processing kept the
    // mutex from is not done: the engine asks again at its next step.
    int32_t sinceMark = 0;
    const int32_t dropped = runner_.flushBlockRing(false, &sinceMark);
    if (dropped == InstanceRunner::kFlushRefused)
        return false;
    droppedFrames = dropped;
    framesSinceMark = sinceMark;
    return true;
}

bool AudioRoad::ringEmpty() const
{
    return runner_.ringReadIndex() == runner_.ringWriteIndex();
}

bool AudioRoad::waitTurnDone(int timeoutMs)
{
    return runner_.waitPassDone(timeoutMs);
}

bool AudioRoad::resyncAfterFlush(int droppedFrames, int)
{
    // The engine side of the frame balance: the dropped frames leave framework B's balance
    // (consumeFrames: one that overdraws it restarts the framework's gathering, the gathered
    // frames leaving the balance with it); then each framework's frames gathered toward its next
    // block leave it too, those taken off at the previous resynchronisation coming back, never
    // below 0, and the block phase follows the dropped and the gathered frames. The frames since
    // the mark stay in framework A's balance: the hand-over never counts its blocks there (only
    // the pre-roll feeds framework A), so taking them off would eat the pre-roll's balance at
    // every flush.
    InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    // A processor built without framework B holds no frames to settle.
    if (p == nullptr || !p->hasFrameworkB())
        return true;
    FrameworkB& b = p->frameworkB();
    FrameworkA* a = p->frameworkA();
    b.consumeFrames(droppedFrames);
    const int32_t gathered = b.settleGatheredFrames();
    if (a != nullptr)
        (void)a->settleGatheredFrames();
    if (ProcessingState* state = p->processingState())
        state->requestBlockPhase(std::max((65536 - droppedFrames - gathered) % 512, 0));
    return true;
}

// --- ProcessorLink -----------------------------------------------------------------------------

const ProcessorSettings& AudioRoad::settingsCopy(const InstanceProcessor& processor)
{
    thread_local ProcessorSettings copy;
    processor.publishedSettings(copy);
    return copy;
}

float AudioRoad::inputGain(int side) const
{
    // The gains the processing's mode step renewed for its last block, not the settings: the
    // input's channels take the gain and balance of the block in force.
    const InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    return p != nullptr ? p->effectiveInputGains[side].load(std::memory_order_relaxed) : 1.0f;
}

float AudioRoad::input2Gain() const
{
    return fromProcessor(1.0f, [](const ProcessorSettings& p) { return p.input2Gain; });
}

int AudioRoad::channelSelection() const
{
    return fromProcessor(0, [](const ProcessorSettings& p) { return p.channelSelection; });
}

bool AudioRoad::addToInput1() const
{
    return fromProcessor(false, [](const ProcessorSettings& p) { return p.input2AddToInput1; });
}

bool AudioRoad::addToInput1AsBackup() const
{
    return fromProcessor(false, [](const ProcessorSettings& p) { return p.input2AsBackup; });
}

float AudioRoad::backupLevel() const
{
    return fromProcessor(0.25f, [](const ProcessorSettings& p) { return p.input2BackupLevel; });
}

float AudioRoad::backupSeconds() const
{
    return fromProcessor(65.0f, [](const ProcessorSettings& p) { return p.input2BackupTime; });
}

float AudioRoad::backupFadeInSeconds() const
{
    const InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    return p != nullptr ? p->input2BackupParamA : 1.0f;
}

float AudioRoad::backupFadeOutSeconds() const
{
    const InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    return p != nullptr ? p->input2BackupParamB : 0.1f;
}

bool AudioRoad::ioEnabled(int kind) const
{
    const InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    if (p == nullptr || kind < 0 || kind >= IoHub::kKinds)
        return false;
    // The flag the application of the I/O settings keeps with every configuration it applies,
    // from the I/O's requested enable flag (noteAppliedOutputs, right after the engine took the
    // configuration): the I/O is switched on, allowed and has a device to run on. The hub's wanted
    // switches (connectionEnabled) are the settings side's request, not whether the I/O is in use:
    // a low latency output that is not allowed, or an Input 2 with no device, is not fed.
    return const_cast<InstanceProcessor*>(p)->ioHub().active[kind].load(std::memory_order_relaxed);
}

bool AudioRoad::input2On() const
{
    const InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    return p != nullptr && const_cast<InstanceProcessor*>(p)->ioHub().input2On.load(std::memory_order_relaxed);
}

void AudioRoad::setInputsActive(bool input1, bool input2)
{
    // Which inputs feed the processing: the input meters take the gain of the input in use off
    // their levels (none while both are added).
    if (InstanceProcessor* p = processor_.load(std::memory_order_acquire)) {
        p->ioHub().mainInputInUse.store(input1, std::memory_order_relaxed);
        p->ioHub().secondInputInUse.store(input2, std::memory_order_relaxed);
    }
}

void AudioRoad::showBackupOnInputReadouts(bool engaged)
{
    // The read-outs are the runner's settings tree's. Each is marked changed only when its state
    // changes (on the hand-over's thread: the item's update queue waits at most its own
    // time-out).
    const SettingsTree* tree = runner_.settingsTree();
    if (tree == nullptr)
        return;
    for (const int32_t id : {int32_t{OUTPUT_LEVEL_INPUT}, int32_t{OUTPUT_LEVEL_INPUT2}})
        if (auto* item = dynamic_cast<DualMeterItem*>(tree->itemById(id)))
            item->setOverrideActive(engaged);
}

namespace {

// The synchronisation record of an engine slot: Input's and Input 2's are the processor's, the
// normal output's is the head of the hub's own resampler for that output (its kernel length is
// the hub's, and the engine's read-outs of that output land there). The other slots have none.
ResamplerControl* syncRecord(InstanceProcessor* p, int slot)
{
    if (p == nullptr)
        return nullptr;
    switch (slot) {
    case kSlotInput: return p->resamplerControl();
    case kSlotInput2: return &p->input2ResamplerControl();
    case kSlotNormalOutput: return &p->ioHub().outputResampler.control;
    default: return nullptr;
    }
}

} // namespace

void AudioRoad::readDriftSettings(int slot, DriftControlBlock& settings) const
{
    settings = DriftControlBlock{};
    if (const ResamplerControl* record = syncRecord(processor_.load(std::memory_order_acquire), slot))
        record->readSettings(settings);
}

void AudioRoad::writeDriftReport(int slot, const DriftControlBlock& report)
{
    if (ResamplerControl* record = syncRecord(processor_.load(std::memory_order_acquire), slot))
        record->takeReport(report);
}

void AudioRoad::restartOutput(int kind)
{
    // The fade steps once per frame the hub delivers, and the hub delivers at the processing
    // rate (a slower output takes every 2nd or 4th of the faded frames): the step is one over
    // that rate, so the fade lasts its second whatever rate the output's device runs at. The
    // hub's per-output rate stays at its default and says nothing of the delivered frames.
    if (InstanceProcessor* p = processor_.load(std::memory_order_acquire)) {
        p->ioHub().startFadeIn(kind, static_cast<float>(settingsCopy(*p).inputSampleRate));
        // The restarted stream starts its buffer watch afresh. Mend of a fault: the cause of the
        // restart stays for the status text (see OutputHubState::clearAfterRestart); a restart the
        // watch asked for comes through here too, and clearing it would take the cause away as
        // soon as the device runs again, so its status text would never be seen.
        if (kind >= 0 && kind < IoHub::kKinds)
            p->ioHub().clearAfterRestart(kind);
    }
}

void AudioRoad::holdOutput(int kind)
{
    if (InstanceProcessor* p = processor_.load(std::memory_order_acquire))
        p->ioHub().holdFadeIn(kind);
}

void AudioRoad::outputRingRenewed(int kind)
{
    InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    if (p != nullptr && !p->ioHub().fadeHeld(kind))
        restartOutput(kind);
}

void AudioRoad::ioReconfigurationPushed()
{
    if (InstanceProcessor* p = processor_.load(std::memory_order_acquire))
        p->ioHub().reconfigurePending.store(true, std::memory_order_release);
}

void AudioRoad::ioReconfigurationTaken()
{
    if (InstanceProcessor* p = processor_.load(std::memory_order_acquire))
        p->ioHub().reconfigurePending.store(false, std::memory_order_release);
}

bool AudioRoad::takeRestartRequest()
{
    InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    return p != nullptr && p->ioHub().restartRequest.exchange(false, std::memory_order_acq_rel);
}

bool AudioRoad::takeDeviceRefreshRequest()
{
    InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    return p != nullptr && p->ioHub().deviceRefreshRequest.exchange(false, std::memory_order_acq_rel);
}

bool AudioRoad::hasFrameworkA() const
{
    InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    return p != nullptr && p->frameworkA() != nullptr;
}

void AudioRoad::addQueuedFrames(bool frameworkA, int frames)
{
    InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    if (p == nullptr)
        return;
    if (!frameworkA) {
        if (p->hasFrameworkB())
            p->frameworkB().addQueuedFrames(frames);
    } else if (FrameworkA* a = p->frameworkA()) {
        a->addQueuedFrames(frames);
    }
}

bool AudioRoad::tryTakeFramework(bool frameworkA, int& bufferedFrames)
{
    InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    if (p == nullptr)
        return false;
    Framework* framework = p->hasFrameworkB() ? &p->frameworkB() : nullptr;
    if (frameworkA)
        framework = p->frameworkA();
    int32_t frames = 0;
    if (framework == nullptr || !framework->takeCollected(frames))
        return false;
    bufferedFrames = frames;
    return true;
}

void AudioRoad::giveFrameworkBack(bool frameworkA)
{
    InstanceProcessor* p = processor_.load(std::memory_order_acquire);
    if (p == nullptr)
        return;
    Framework* framework = p->hasFrameworkB() ? &p->frameworkB() : nullptr;
    if (frameworkA)
        framework = p->frameworkA();
    if (framework != nullptr)
        framework->giveCollected();
}

// --- EnginePort --------------------------------------------------------------------------------

bool AudioRoad::lockEngine(int timeoutMs)
{
    return engine_.lockEngine(timeoutMs);
}

void AudioRoad::unlockEngine()
{
    engine_.unlockEngine();
}

bool AudioRoad::inputStatusText(int input) const
{
    if (input < 0 || input > 1)
        return false;
    EngineInstance* instance = engine_.engineInstance();
    EngineInputList* list = instance != nullptr ? instance->inputList(input) : nullptr;
    return list != nullptr && !list->record(0).deviceSlot.statusEmpty();
}

bool AudioRoad::inputFill(int input, int32_t& count, int32_t& sum, bool& idle)
{
    if (input < 0 || input > 1)
        return false;
    EngineInstance* instance = engine_.engineInstance();
    EngineInputList* list = instance != nullptr ? instance->inputList(input) : nullptr;
    SoundCardDevice* device = list != nullptr ? list->record(0).deviceSlot.deviceNow() : nullptr;
    DeviceInput* capture = device != nullptr ? device->capturePart() : nullptr;
    // As an output's fill query: a device that does not run has nothing to report (one that
    // failed shows its error text, which the caller reads first).
    if (capture != nullptr && !device->runs()) {
        idle = true;
        return false;
    }
    // The input slots are engine slots 0 and 1, the slots whose readers the hand-over moves on.
    return capture != nullptr && capture->ringPosition(instance->instanceNumber, false, input, count, sum);
}

int32_t AudioRoad::instanceNumber() const
{
    return engine_.instanceNumber();
}

void AudioRoad::deliverToTargets(int32_t instance, int32_t slot, int32_t channels, const float* block, int32_t frames,
                                 int32_t blockFrames, const float* gains, int32_t writeOffset, int32_t reserved)
{
    engine_.deliverToTargets(instance, slot, channels, block, frames, blockFrames, gains, writeOffset, reserved);
}

void AudioRoad::blockDropped()
{
    engine_.countDroppedBlock();
}

// --- DeviceOptionSource ------------------------------------------------------------------------

int32_t AudioRoad::buildInputDeviceOptions(std::vector<OptionEntry>& all, std::vector<OptionEntry>& input1,
                                           std::vector<OptionEntry>& input2, int32_t& pair1, int32_t& pair2)
{
    DeviceOptionLists::Input lists = DeviceOptionLists::buildInputDeviceOptions(engine_.directory());
    {
        std::lock_guard<std::mutex> lock(listsMutex_);
        listed_[0] = lists.input1Options;
        listed_[1] = lists.input2Options;
    }
    all = std::move(lists.entries);
    input1 = std::move(lists.input1Options);
    input2 = std::move(lists.input2Options);
    pair1 = lists.pair1;
    pair2 = lists.pair2;
    return DeviceOptionLists::systemDefaultDevice(engine_.directory(), true, lists.defaultDevice);
}

int32_t AudioRoad::buildOutputDeviceOptions(std::vector<OptionEntry>& all, std::vector<OptionEntry>& output,
                                            int32_t& pair1, int32_t& pair2, int32_t& output192)
{
    DeviceOptionLists::Output lists = DeviceOptionLists::buildOutputDeviceOptions(engine_.directory());
    {
        std::lock_guard<std::mutex> lock(listsMutex_);
        listed_[2] = lists.options;
    }
    all = std::move(lists.entries);
    output = std::move(lists.options);
    pair1 = lists.pair1;
    pair2 = lists.pair2;
    output192 = lists.output192;
    return DeviceOptionLists::systemDefaultDevice(engine_.directory(), false, lists.defaultDevice);
}

void AudioRoad::buildAsioDriverOptions(std::vector<OptionEntry>& drivers, int32_t& knownDriver)
{
    DeviceOptionLists::Asio lists = DeviceOptionLists::buildAsioDriverOptions(engine_.directory());
    drivers = std::move(lists.options);
    knownDriver = lists.knownDriver;
}

int32_t AudioRoad::deviceHostApiType(int32_t deviceValue)
{
    if (deviceValue < 0)
        return 0;
    PortAudioApi::DeviceFacts facts;
    if (!engine_.portAudio().deviceFacts(deviceValue, facts))
        return 0;
    return facts.hostApiType;
}
