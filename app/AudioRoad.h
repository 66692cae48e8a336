#pragma once

#include "audio_io/EngineRunner.h"
#include "audio_io/IoSettings.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/EnginePort.h"
#include "settings/DeviceOptionSource.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DualMeterItem;
class EngineOutputSlots;
class InstanceProcessor;
struct ProcessorSettings;
class InstanceRunner;
class IoHub;
class SoundCardEngine;
struct IoHubValues;
struct PageLiveValues;

// The audio road of a running instance: the sound-card engine's input callbacks wake its
// hand-over thread, which writes input blocks into the runner's block ring; the runner's
// processing thread feeds them sample by sample through the block driver into framework B; the
// collect thread hands the processed blocks to the I/O hub, which delivers them through the
// engine into the output devices' rings. This object joins the parts: it is the runner and the
// processor as the engine sees them (RunnerAttach, InputBlockSink, ProcessorLink), the engine as
// the hub sees it (EnginePort), and the device lists as the settings pages see them.
//
// While started it also gives framework B the outputs' devices (EngineOutputSlots), which its
// buffer-fill watchdogs and the block driver's status history query, and hands the engine's drift
// reports, restarts and flushes on to the processor.
//
// Threads: start, stop and applySettings on the thread that starts and stops the instance (the
// settings commit for applySettings); the engine's service thread calls the sink and link
// operations; the device callbacks the framework hand-over; the collect thread the engine port.
class AudioRoad final : public EngineRunner,
                        public EnginePort,
                        public DeviceOptionSource {
public:
    // Frames per buffer of the device streams when the settings do not overrule it.
    static constexpr int32_t kDefaultFramesPerBuffer = 1024;
    // The stream's latency mode of the block-size overrule "No": the host's buffer length and
    // the device's usual latency.
    static constexpr int32_t kNoOverrule = 0;
    // The buffer of the HD output, seconds, when its setting is out of range.
    static constexpr float kDefaultOutputBufferSeconds = 0.2f;

    AudioRoad(InstanceRunner& runner, SoundCardEngine& engine);
    ~AudioRoad() override;
    AudioRoad(const AudioRoad&) = delete;
    AudioRoad& operator=(const AudioRoad&) = delete;

    // Sets the engine up (its overseer initialises the sound-card library, so the device lists
    // are complete afterwards); false when its threads could not be started. Before the settings
    // tree is built. Safe to call again.
    bool prepareEngine(bool runningAsService);
    // Attaches the runner to the engine: the engine starts the runner, whose start creates the
    // instance (the runner's instance creation), the road takes the instance's processor and
    // readies it (readyProcessor), and the engine prepares the first block and primes the
    // pipeline with silence. False (after a message on standard error) when the attach failed,
    // also when the runner's start left no processor; the runner is then stopped.
    // withGui and the instance's start record (null: none) go through the engine's attach to
    // the runner's start; the attach writes this road into the record as the engine's record of
    // the instance and sets its channel word to 0.
    bool start(bool withGui = false, InstanceStartInfo* start = nullptr);
    // The runner's stop with the engine's detach, then the processor leaves the road. Nothing
    // when not started.
    void stop();
    // A quit path of the application: the playing outputs fade out while the processing still
    // fills them, then the runner is asked to quit, from which on the hand-over takes no block
    // (the outputs' rings run dry behind the finished fade); the main loop then stops. Not on an
    // audio thread.
    void requestQuit();
    bool started() const { return processor_ != nullptr; }

    // The device configuration of the settings into the engine (the settings commit, under the
    // tree lock); a "Restart sound cards" request is taken (and cleared) for the engine.
    void applySettings(PageLiveValues& live);
    // The engine's configuration of the six I/Os for the settings' values. The FM and the low
    // latency output follow the hub's connection switches (none of them without a hub), on the
    // devices the settings chose for them; the streaming output stays off.
    static IoSettings ioSettingsFrom(const PageLiveValues& live, const IoHub* hub = nullptr);
    // The factor of a device's default (high) latency that an I/O opens with: the safety-buffer
    // factor of the I/O page while its override is on for the device's host API (MME,
    // DirectSound, WASAPI or Kernel Streaming), 1.0 for every other host API. The sound-card
    // library of Linux offers none of those four, so here every device opens with 1.0.
    static float safetyBufferFactor(int32_t hostApiType, const IoHubValues& io);
    // The status text of an I/O as the user sees it: the engine's (its record's own text, else its
    // device's error, else the engine's note); for the FM and normal outputs without one, the
    // buffer watchdog's "Stream restarted after BUFFER OVERFLOW" / "... UNDERFLOW" after a restart
    // it asked for. Not on the audio path.
    std::string ioStatusText(int kind) const;
    // Room of a status text as the read-outs keep it: 127 characters and a terminating zero.
    static constexpr std::size_t kStatusTextSize = 128;
    // The same copied into out (size bytes, at least 1; cut to size - 1 characters); returns its
    // length (0: no text). Takes no memory for the texts of the engine and of the watchdog, so
    // the read-outs can ask for it every frame; only an I/O waiting for a JACK server asks the
    // device list. Not on the audio path.
    std::size_t copyIoStatusText(int kind, char* out, std::size_t size) const;
    // The rate the processing runs at for the settings' rate: a JACK device chosen as the main
    // input runs at its server's rate, which the processing follows; 0 when the settings' rate
    // holds. Any thread but the audio path.
    int32_t serverRateFor(const IoSettings& settings) const;
    // The rate the processing follows instead of its setting (0: the setting holds).
    int32_t followedRate() const { return followedRate_.load(std::memory_order_acquire); }
    // The rate of the JACK server behind the main input as the settings were last applied: the
    // processing runs at it, also when it equals the setting's (0: no JACK device, or no server
    // answered; the setting holds). Any thread.
    int32_t serverRate() const { return serverRate_.load(std::memory_order_acquire); }
    // Whether the JACK server of the main input now runs at another rate than the processing
    // does (it came back at another rate): the settings are then to be applied again, which
    // moves the processing and every I/O to the server's rate. False while no server answers
    // and while it runs at a rate the program cannot use.
    // Any thread but the audio path.
    bool serverRateMoved() const;
    // Adds to each device choice the label under which the settings keep it (from the lists
    // this object built for the settings), so that the engine finds the device by name.
    void labelDeviceChoices(IoSettings& settings) const;
    // The labels of the device choices (input 1, input 2, the HD output) that the settings keep
    // for a device the lists did not have (empty for a listed one): a JACK device among them is
    // chosen by its label (before the settings are applied, under the tree lock).
    void setMissingChoices(const std::string labels[3]);
    // The device value of a choice that is only known by its label.
    static constexpr int32_t kMissingDevice = -2;

    BlockDriver& driver() { return driver_; }
    // The outputs' devices as framework B's watchdogs reach them while started, else null.
    EngineOutputSlots* outputSlots() { return outputSlots_.get(); }
    SoundCardEngine& engine() { return engine_; }

    // --- RunnerAttach ---
    void takeEngineRecord(InstanceStartInfo* start) override;
    bool startRunner(bool withGui, InstanceStartInfo* start) override;
    int sampleRate() const override;
    int chainSlotsB() const override;
    int baseHop() const override;
    int chainSlotsA() const override;
    bool lowLatencyConfigured() const override;
    void prepareBlock(float sampleRate) override;
    void requestReconfigure() override;
    void addFramesInFlight(bool frameworkA, int frames) override;
    void processBlock(float* frames, int frameCount, int sampleRate) override;
    void feedFrameworkA(float sampleRate, bool first) override;
    PlacementSetting audioInputPlacement() const override;

    // --- InputBlockSink ---
    bool quitRequested() const override;
    bool processingStopped() const override;
    bool writeBlock(int frames, int sampleRate, const float* input, const float* input2, bool fromDevice) override;
    bool flushQueued(int timeoutMs, int& droppedFrames, int& framesSinceMark) override;
    bool ringEmpty() const override;
    bool waitTurnDone(int timeoutMs) override;
    bool resyncAfterFlush(int droppedFrames, int framesSinceMark) override;

    // --- ProcessorLink ---
    float inputGainLeft() const override { return inputGain(0); }
    float inputGainRight() const override { return inputGain(1); }
    float input2Gain() const override;
    int channelSelection() const override;
    bool addToInput1() const override;
    bool addToInput1AsBackup() const override;
    float backupLevel() const override;
    float backupSeconds() const override;
    float backupFadeInSeconds() const override;
    float backupFadeOutSeconds() const override;
    bool addHandOverFault(float seconds) override;
    bool ioEnabled(int kind) const override;
    bool input2On() const override;
    void setInputsActive(bool input1, bool input2) override;
    void showBackupOnInputReadouts(bool engaged) override;
    void readDriftSettings(int slot, DriftControlBlock& settings) const override;
    void writeDriftReport(int slot, const DriftControlBlock& report) override;
    void restartOutput(int kind) override;
    void holdOutput(int kind) override;
    void outputRingRenewed(int kind) override;
    void ioReconfigurationPushed() override;
    void ioReconfigurationTaken() override;
    bool takeRestartRequest() override;
    bool takeDeviceRefreshRequest() override;
    void addQueuedFrames(bool frameworkA, int frames) override;
    bool hasFrameworkA() const override;
    bool tryTakeFramework(bool frameworkA, int& bufferedFrames) override;
    void giveFrameworkBack(bool frameworkA) override;

    // --- EnginePort ---
    bool lockEngine(int timeoutMs) override;
    void unlockEngine() override;
    int32_t instanceNumber() const override;
    void deliverToTargets(int32_t instanceNumber, int32_t slot, int32_t channels, const float* block, int32_t frames,
                          int32_t blockFrames, const float* gains, int32_t writeOffset, int32_t reserved) override;
    void blockDropped() override;
    // The first record of the input's slot shows a status text (its own or its device's error).
    bool inputStatusText(int input) const override;
    // The fill of the input's capture ring as the first record's device has it: count is the
    // ring's length, sum the frames from the instance's read position to the write position
    // (what the hand-over has still to take). No device, or a device that does not capture:
    // unanswered. The processing thread; reads atomics only.
    bool inputFill(int input, int32_t& count, int32_t& sum, bool& idle) override;

    // --- DeviceOptionSource: the engine's devices; the default choice is the JACK device while a
    // JACK server runs, else ALSA's default device ---
    int32_t buildInputDeviceOptions(std::vector<OptionEntry>& all, std::vector<OptionEntry>& input1,
                                    std::vector<OptionEntry>& input2, int32_t& pair1, int32_t& pair2) override;
    int32_t buildOutputDeviceOptions(std::vector<OptionEntry>& all, std::vector<OptionEntry>& output, int32_t& pair1,
                                     int32_t& pair2, int32_t& output192) override;
    void buildAsioDriverOptions(std::vector<OptionEntry>& drivers, int32_t& knownDriver) override;
    int32_t deviceHostApiType(int32_t deviceValue) override;

private:
    // Readies the processor the runner's start created, before the attach plans with it: the
    // rate a JACK server sets published into its settings, its sample step, and its hub's engine
    // link (this road) and engine instance index (0); the recorder's block phase restarts.
    void readyProcessor(InstanceProcessor& processor);
    // After the engine took a configuration: which I/Os are active (IoHub::active), the
    // connection type of every I/O (IoHub::ioState, the inputs' too), and for an output whose configuration changed its applied buffer size,
    // with its watchdog's time cleared.
    void noteAppliedOutputs(IoHub& hub, const IoSettings& settings);
    // The configured connection type of I/O kind `kind`, which noteAppliedOutputs applies.
    static int32_t configuredType(const IoHub& hub, int kind, const IoConfig& config);

    // The device lists as the settings got them: input 1, input 2, the outputs.
    mutable std::mutex listsMutex_;
    std::vector<OptionEntry> listed_[3];
    std::string missing_[3];
    // Per I/O kind: the settings chose a JACK device for it (as last applied).
    std::atomic<bool> jackChoice_[6] = {};
    static bool isJackLabel(const std::string& label);
    // Whether the devices list a JACK device now (its server runs and the program joined it).
    bool jackServerListed() const;
    std::atomic<int32_t> followedRate_ {0};
    std::atomic<int32_t> serverRate_ {0};
    // The main input as the settings last configured it (before the server's rate replaced
    // theirs).
    mutable std::mutex inputMutex_;
    IoConfig appliedInput_;
    // The rate the I/Os were last configured at (the server's or the settings').
    int32_t appliedRate_ = 0;
    bool inputApplied_ = false;
    // The JACK server's rate as last known (0: never known); a new one is told once.
    int32_t knownServerRate_ = 0;
    void tellServerRate(int32_t rate);
    // The rate of the JACK server behind the input's device; 0 when it is no JACK device, no
    // server answers or the server runs at a rate the program cannot use.
    int32_t jackServerRate(const IoConfig& input) const;
    // Whether an I/O's configuration chooses a JACK device (listed, or by its label while its
    // server is away).
    bool onJackDevice(int kind, const IoConfig& config) const;

    // The calling thread's copy of the attached processor's published settings, renewed by the
    // call (the thread's previous copy stays in the rare case that commits kept overlapping the
    // read). Never waits, never allocates: the engine's threads read the settings this way.
    static const ProcessorSettings& settingsCopy(const InstanceProcessor& processor);
    // A setting of the attached processor as last committed, or the fallback while none is
    // attached.
    template <class T, class Read>
    T fromProcessor(T fallback, Read read) const
    {
        const InstanceProcessor* p = processor_.load(std::memory_order_acquire);
        return p != nullptr ? static_cast<T>(read(settingsCopy(*p))) : fallback;
    }
    float inputGain(int side) const;

    InstanceRunner& runner_;
    SoundCardEngine& engine_;
    BlockDriver driver_;
    // The runner's processor, as the engine's link (the block hand-over among its users) reaches
    // it: the same pointer the runner's start attaches, stored by the same start (and gone with
    // the same stop). The road keeps its own copy because the runner's start inside the engine's
    // attach takes the processor from here (startRunner), and the engine's detach at the stop
    // still reaches it after the runner has let it go.
    std::atomic<InstanceProcessor*> processor_{nullptr};
    bool engineReady_ = false;
    std::unique_ptr<EngineOutputSlots> outputSlots_;
};
