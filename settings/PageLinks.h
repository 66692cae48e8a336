#pragma once

#include "settings/ChainStageSelection.h"

#include <array>
#include <cstdint>
#include <string>

class CaptureRing;
class MeterTextSource;
class MeterHistory;
struct IoHubValues;
struct ProcessorValues;
struct ResamplerValues;
struct SelfTestValues;

// What the pages read of the running processing and the window, and the actions their buttons
// and questions run. The processing instance, the sound-card side and the GUI override what
// they have; every default answers as a program without that part would (nothing running, no
// window, no console found yet) and every default action does nothing.
//
// The read-outs are called by the refresh passes on whichever thread runs them (the GUI thread
// every frame, the scheduler thread after a polled load), always under the tree lock; an
// implementation reads its values without blocking (atomics or a snapshot).
class PageLinks {
public:
    virtual ~PageLinks() = default;

    // --- The window ---

    // The window was opened inside a host's window that it keeps (the client-size items show).
    virtual bool hostWindowAttached() { return false; }
    // 2 until the window looked for a console, then 1 when it found one and 0 when not.
    virtual int32_t consoleState() { return 2; }

    // --- The running processing ---

    // The status flag of the input 1 (input 0) or input 2 (input 1) drift resampler: the
    // resampler runs and reports its values.
    virtual bool resamplerActive(int input) { (void)input; return false; }
    // Separate processing paths run for FM and non-FM outputs.
    virtual bool separateProcessingActive() { return false; }
    // The processing's choice of the output scope: the FM output's while set, the normal
    // output's otherwise (the block set-up writes it).
    virtual bool fmWaveActive() { return false; }
    // The output level meter's fine step (the block set-up writes it: set while the chain
    // processes, clear while it is bypassed), as a processor has it after construction.
    virtual bool meterFineSteps() { return true; }
    // The processing's block length in frames, half of which is the processing latency of the
    // ASIO buffer information (the plan's start length until a block ran), and the buffer time
    // of the HD output in seconds that the I/O hub gives the sound card (0 without a hub).
    virtual int32_t processingBlockLength() { return 4096; }
    virtual float outputBufferSeconds() { return 0.0f; }
    // The sample rate (Hz) that the JACK server of the main input sets: the processing runs at it
    // whatever the page's choice, which is kept for devices that take it. 0 while the choice holds.
    virtual int32_t serverSampleRate() { return 0; }
    // The ASIO buffer size in use in samples; 0 before ASIO was first opened.
    virtual int32_t asioBufferSizeInUse() { return 0; }
    // The ASIO host's glitch counts.
    virtual int32_t asioGlitchCount(bool recovered) { (void)recovered; return 0; }
    // The self-test settings the running processing holds (framework B's test type, glitch
    // threshold, the two switches and the output folder): the I/O page's self-test items start
    // from them when the page is built. False, out unchanged: no processing to read.
    virtual bool selfTestSettings(SelfTestValues& out) { (void)out; return false; }
    // The host player's output override as the running processing holds it: the switch and its
    // target (out.outputOverride and out.outputOverrideTarget; nothing else of out is written).
    // The I/O page's two override items start from them when the page is built. False, out
    // unchanged: no processing to read.
    virtual bool hostOutputOverride(ProcessorValues& out) { (void)out; return false; }
    // The HD output's fill watch as the I/O hub holds it for I/O 4: the auto-restart switch and
    // the low and high fill thresholds. The I/O page's restart items start from them when the
    // page is built; only those three fields of out are written. False, out unchanged: no
    // processing to read.
    virtual bool normalOutputRestart(IoHubValues& out) { (void)out; return false; }
    // The I/O hub's current values of the I/O page's settings: the ASIO channel pairs of the
    // input, input 2 and the HD output (the last six ints of out.asioChannels), the four latency
    // override switches and factors, the devices of the input, input 2 and the HD output, the
    // block-size overrules and sizes of the input and the HD output, the HD output's volume and
    // fill watch (as normalOutputRestart reads it) and the ASIO driver. The preparation of a tree
    // takes them into the page's copy (PageEnvironment::prepare), so the I/O page's items start
    // with them; only those fields of out are written. False, out unchanged: no processing to read.
    virtual bool ioHubSettings(IoHubValues& out) { (void)out; return false; }
    // The two inputs' synchronisation records (mode, correction step, kernel length, start-up
    // step), from which the I/O page's resampler items start; only out's four fields of each are
    // written. False, out unchanged: no processing to read.
    virtual bool resamplerSettings(std::array<ResamplerValues, 2>& out) { (void)out; return false; }
    // The variant selectors of the chain's stage-selection record, which the stage selection
    // derives the variant stages from; without processing, the values that record is built with.
    virtual StageVariants stageVariants() { return {}; }
    // The processor supports SSE2, and AVX2 with the system keeping its register state.
    virtual bool cpuHasSse2();
    virtual bool cpuCanUseAvx2();

    // --- Value sources the read-out items keep (null: the item shows no value) ---

    // Share of time processing thread t (0 .. 6) spends processing; the whole processing (7);
    // the GUI display (8).
    virtual MeterHistory* cpuUsage(int which) { (void)which; return nullptr; }
    // Buffer usage of input 1 (2), input 2 (3) and the HD output (4), with the I/O hub's texts.
    virtual MeterHistory* bufferUsage(int io) { (void)io; return nullptr; }
    virtual MeterTextSource* ioTexts() { return nullptr; }
    // Input levels (0) and limited output levels (1) for the level meters.
    virtual MeterHistory* levels(int which) { (void)which; return nullptr; }
    // The composite power read-out of the presets page.
    virtual MeterHistory* mpxPower() { return nullptr; }
    // The capture ring of a display capture slot (0..29; slot 19 and any other number: none),
    // which a scope item shows: the item counts the new samples of its first ring and reads both.
    virtual CaptureRing* capture(int slot) { (void)slot; return nullptr; }

    // --- Actions (run under the model's action mutex by the buttons and answers) ---

    // Model actions of the presets page.
    virtual void requestPresetImport() {}
    virtual void requestPresetExport() {}
    virtual void requestPresetFileExport() {}
    virtual void clearRecentPresets() {}
    virtual void openAboutPopup() {}
    // Web pages of the maker: help, download and home page.
    virtual void openWebPage(const std::string& which) { (void)which; }
    // Minimises the window to the tray.
    virtual void minimizeToTray() {}
    // Opens the ASIO driver's control panel; false when no driver offers one.
    virtual bool openAsioControlPanel() { return false; }
    // Clears the ASIO host's glitch counts.
    virtual void resetAsioGlitchCounters() {}
    // "Restart sound cards": the model's restart operation asks the sound-card side to close and
    // open its devices again.
    virtual void restartSoundCards() {}
    // Makes the process fail on purpose, so that the crash handling runs.
    virtual void simulateCrash() {}
    // The two folders the language export tries, in order.
    virtual std::string languageExportFolder(int which) { (void)which; return {}; }

    // --- What follows a settings change (run by the passes) ---

    // The colour theme recomputes its colours from the settings.
    virtual void applyColourTheme() {}
    // The window's layout regions follow the font and size settings.
    virtual void updateRegions() {}
    // The ASIO host takes the I/O page's choices at every page-state pass: the buffer switch's
    // workaround setting (0 for a driver that needs none) and whether every channel of the driver
    // is opened.
    virtual void setAsioSwitchSetting(int32_t value) { (void)value; }
    virtual void setAsioOpenAllChannels(bool on) { (void)on; }
    // The page-state pass hands the two CPU feature switches over: they become the process-wide
    // kernel permissions, and the kernel choice of the stereo conversions follows them.
    virtual void updateSimdKernelFlags(bool sse2Allowed, bool avx2Allowed) { (void)sse2Allowed; (void)avx2Allowed; }
    // The other passes only recompute the kernel choice from the permissions in force
    // (update_simd_kernel_flags), which may have been changed outside the settings.
    virtual void recomputeSimdKernelFlags();
};
