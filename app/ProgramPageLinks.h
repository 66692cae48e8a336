#pragma once

#include "settings/PageLinks.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class AsioIO;
class AudioRoad;
class Model;
class InstanceProcessor;
class PresetRecord;
class ResampleItem;

// What the settings passes and the pages' buttons ask of the running program beyond the pages
// themselves. The buttons' actions may run on any thread that runs model actions: what needs the
// window (the About popup, the home page, the minimise to the tray, the theme and the layout
// regions) is left as a request that the window takes on its next frame. PageLinks' defaults stay
// where this program has nothing to answer with: the window is never opened inside a host's
// window (hostWindowAttached). The ASIO page's monitor reads the glitch counts of the sound-card
// engine's ASIO host, its buttons run the model's ASIO operations, and the I/O page's page-state
// pass hands that host its buffer switch workaround and open-all-channels choice.
//
// While a processor is attached the read-out items get their value sources from it: the histories
// the block driver records (CPU loads, the buffer usage of Input, Input 2 and the HD output, the
// input and output levels, the composite power, the Rurez level), the status texts of the I/Os
// (through the audio road, when there is one), the capture rings of the display capture's delay
// bank for the scopes, and the resampler read-outs that the per-block step reports into.
//
// Threads: attach and detach on the thread that builds and closes the instance, before the pages
// are built and after they are gone; publishResamplerReadings on the processing thread (the
// per-block step's hook; atomics only); the take...Request and setConsoleState calls on the
// window's thread; everything else on the threads that run the settings passes, under the tree
// lock.
class ProgramPageLinks : public PageLinks {
public:
    ProgramPageLinks();
    ~ProgramPageLinks() override;
    ProgramPageLinks(const ProgramPageLinks&) = delete;
    ProgramPageLinks& operator=(const ProgramPageLinks&) = delete;

    // Makes the value sources of the processor's histories and rings; road may be null (no
    // status texts then). The processor (and road) must outlive the pages built over the links.
    void attach(InstanceProcessor& processor, AudioRoad* road);
    // Forgets the processor: every source answers as without one.
    void detach();

    // The per-block step's read-out update (processing thread, once per block): the running
    // ratio and active flag that the sound-card engine last reported into the two inputs'
    // synchronisation records become the resampler read-outs' values.
    void publishResamplerReadings(InstanceProcessor& processor);
    // The resampler read-out items of Input and Input 2 (either may be null) that the per-block
    // step reports into; set after the pages are built, cleared by detach.
    void setResampleItems(ResampleItem* input, ResampleItem* input2);

    // The Rurez page's level read-out (null while detached).
    MeterHistory* rurezLevel();

    // The model whose presets the preset buttons act on (null: they do nothing). The console
    // instance sets it while its model lives.
    void setModel(Model* model) { model_.store(model); }
    // The ASIO host whose glitch counts the ASIO page shows and which takes the page's ASIO
    // choices (null: the process's). The console instance sets its sound-card engine's before the
    // pages are built.
    void setAsioHost(AsioIO* host) { asioHost_ = host; }

    // The two "CPU SSE2" / "CPU AVX2" permissions choose the stereo conversions' kernels, with
    // the processor found at start-up.
    void updateSimdKernelFlags(bool sse2Allowed, bool avx2Allowed) override;
    // The presets page's file actions queue the model's modal actions.
    void requestPresetImport() override;
    void requestPresetExport() override;
    void requestPresetFileExport() override;
    void clearRecentPresets() override;
    // "Restart sound cards" runs the model's restart operation.
    void restartSoundCards() override;
    // The ASIO control panel and the glitch reset run the model's operations; the panel counts as
    // not available while no model is set.
    bool openAsioControlPanel() override;
    void resetAsioGlitchCounters() override;
    // The ASIO host's recovered or not recovered glitch count.
    int32_t asioGlitchCount(bool recovered) override;
    // The block size of the ASIO driver that runs, in samples; 0 while none runs.
    int32_t asioBufferSizeInUse() override;
    // The I/O page's buffer switch workaround and open-all-channels switch into the ASIO host.
    void setAsioSwitchSetting(int32_t value) override;
    void setAsioOpenAllChannels(bool on) override;
    // The About button and the home page button leave a request for the window; so do the help
    // and download buttons once the window has their addresses (setHelpPages).
    void openAboutPopup() override { aboutRequested_.store(true); }
    void openWebPage(const std::string& which) override;
    // The help (0) and download (1) page addresses the window opens; empty: the program has none,
    // and a press says so instead. Any thread; the window sets them once it is open.
    void setHelpPages(std::string help, std::string download);
    std::string helpPage(int which) const;
    // The close question's "Minimize to system tray" answers, and the colour and size rules of
    // the settings passes, leave a request for the window as well. The passes may also run on the
    // scheduler thread after a load; the theme and regions are changed only in the frame step,
    // between draws.
    void minimizeToTray() override { trayRequested_.store(true); }
    void applyColourTheme() override { themeRequested_.store(true); }
    void updateRegions() override { regionsRequested_.store(true); }
    // The developer's crash test: the process fails with an access violation, which the crash
    // handler reports (and follows with a restart when so configured).
    [[noreturn]] void simulateCrash() override;

    // The window's side: true once per request.
    bool takeAboutRequest() { return aboutRequested_.exchange(false); }
    bool takeHomePageRequest() { return homePageRequested_.exchange(false); }
    // The social-media profile (0) and hashtag (1) pages.
    bool takeSocialPageRequest(int which) { return socialPageRequested_[which & 1].exchange(false); }
    // The help (0) and download (1) pages.
    bool takeHelpPageRequest(int which) { return helpPageRequested_[which & 1].exchange(false); }
    // The notice of a web page the program has no address for, once per press; null when none.
    const char* takeAddressNotice() { return addressNotice_.exchange(nullptr); }
    // What the last press of the user's came to (an export), for the window; empty when none
    // came since the last take. Any thread hands it over; the window thread takes it.
    void postPressAnswer(const std::string& text);
    std::string takePressAnswer();
    bool takeTrayRequest() { return trayRequested_.exchange(false); }
    bool takeThemeRequest() { return themeRequested_.exchange(false); }
    bool takeRegionsRequest() { return regionsRequested_.exchange(false); }

    // Whether the window looked for a console it could show or hide (2 until then, 1 found, 0
    // none); the window program sets it once its window is open.
    void setConsoleState(int32_t state) { consoleState_.store(state); }
    int32_t consoleState() override { return consoleState_.load(); }
    // The attached processor's framework B self-test settings; false while detached.
    bool selfTestSettings(SelfTestValues& out) override;
    // The attached processor's host-player output override, as its last settings commit
    // published it; false while detached.
    bool hostOutputOverride(ProcessorValues& out) override;
    // The attached processor's I/O hub entries of the HD output's fill watch; false while
    // detached.
    bool normalOutputRestart(IoHubValues& out) override;
    // The attached processor's I/O hub entries of the I/O page's settings; false while detached.
    bool ioHubSettings(IoHubValues& out) override;
    // The attached processor's synchronisation records of input 1 and input 2; false while
    // detached.
    bool resamplerSettings(std::array<ResamplerValues, 2>& out) override;
    // The chain's last block ran two passes, one for the FM and one for the other outputs.
    bool separateProcessingActive() override;
    // The selectors of the attached processor's stage-selection record (processing setup B's);
    // the record's start values while detached.
    StageVariants stageVariants() override;
    // The folders the language export tries in turn: the user data folder (0), then the
    // program's folder (1) when that cannot take the file.
    std::string languageExportFolder(int which) override;

    // The model asks the preset dialog to show a preset with a preselection mode (an import
    // listed it; the modal thread): a request that the window takes on its next frame.
    void showPresetInDialog(PresetRecord* record, int mode)
    {
        presetMode_.store(mode, std::memory_order_relaxed);
        presetToShow_.store(record, std::memory_order_release);
    }
    // The window's side: the preset to show and its mode, once per request; null when none.
    PresetRecord* takePresetToShow(int& mode)
    {
        PresetRecord* record = presetToShow_.exchange(nullptr, std::memory_order_acquire);
        mode = presetMode_.load(std::memory_order_relaxed);
        return record;
    }

    bool resamplerActive(int input) override;
    // The JACK server's rate that the audio road runs the processing at (0 without a road).
    int32_t serverSampleRate() override;
    MeterHistory* cpuUsage(int which) override;
    MeterHistory* bufferUsage(int io) override;
    MeterTextSource* ioTexts() override;
    MeterHistory* levels(int which) override;
    MeterHistory* mpxPower() override;
    CaptureRing* capture(int slot) override;
    bool fmWaveActive() override;
    bool meterFineSteps() override;
    int32_t processingBlockLength() override;
    // The HD output's buffer time as the last commit handed it to the I/O hub.
    float outputBufferSeconds() override;

private:
    std::atomic<Model*> model_{nullptr};
    AsioIO* asioHost_ = nullptr;
    std::atomic<bool> aboutRequested_{false};
    std::atomic<bool> homePageRequested_{false};
    std::atomic<bool> socialPageRequested_[2] = {false, false};
    std::atomic<bool> helpPageRequested_[2] = {false, false};
    mutable std::mutex helpPagesMutex_;
    std::string helpPages_[2];
    std::atomic<const char*> addressNotice_{nullptr};
    std::mutex answerMutex_;
    std::string pressAnswer_;
    std::atomic<PresetRecord*> presetToShow_{nullptr};
    std::atomic<int> presetMode_{0};
    std::atomic<bool> trayRequested_{false};
    std::atomic<bool> themeRequested_{false};
    std::atomic<bool> regionsRequested_{false};
    std::atomic<int32_t> consoleState_{2};
    class IoTexts;
    struct Reading {
        std::atomic<bool> published{false};
        std::atomic<int32_t> active{0};
    };
    // The history readers: CPU 0..8, buffers of Input, Input 2 and the HD output, composite
    // power, Rurez level.
    static constexpr int kCpuSources = 9;
    static constexpr int kBufferSources = 3;

    InstanceProcessor* processor_ = nullptr;
    AudioRoad* road_ = nullptr;
    // The read-outs' rings in the attached processor's state (null: none).
    MeterHistory* cpu_[kCpuSources] = {};
    MeterHistory* buffer_[kBufferSources] = {};
    MeterHistory* mpxPower_ = nullptr;
    MeterHistory* rurezLevel_ = nullptr;
    std::unique_ptr<IoTexts> ioTexts_;
    Reading readings_[2];
    std::atomic<ResampleItem*> resampleItems_[2] = {};
};
