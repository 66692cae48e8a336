#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "dsp/chain/FftFrameBlock.h"
#include "dsp/spectral/SelfTestEventQueue.h"
#include "platform/ProcessorBuild.h"

struct FftContext;
struct SelfTestSettings;
struct SelfTestSignal;
struct StftGeometry;

// The checking side of the automatic self-test: measures what comes back from the outputs under
// test and hands its findings to the report writer.
//
// It follows the test sequence by ear, not by the sender's script: a tone at an identification
// frequency (1500 Hz times an entry number of 1 to 12) that begins after a second of silence and
// ends within about a second announces a step; anything else that sounds (the middle of a test
// signal when the check joins late, the Rurez tone the outputs carry before and after the
// sequence) announces nothing. Entry 1 starts the report afresh and entry 12 writes it out; for
// entries 2 to 11 the step's test signal begins with the next sound after the following short
// silence. At that point the runner starts the step in the report (its number is the entry's);
// every measured window of the step is then reported while line logging is on, and the step ends
// with the next silence.
//
// The entry number also says what the step sends (SelfTestSignal), and the step is measured
// against that: the frames of each block go into a history of their own, and a window of it
// long enough for the lowest tone (bins no wider than kWidestBinHz, under a four-term
// Blackman-Harris window) is measured every half window, once it lies wholly inside the step's
// signal and the block after it shows the signal went on (so no window holds the signal's start
// or end). Per channel (1 or 2): the frequency of the strongest bin; the level of the strongest
// component the step sends (the fundamental); the level of everything else in the band up to
// kBandTopHz with the bins of every sent component left out (the harmonics: distortion and
// noise); and the largest absolute sample of the window. A steady tone's component is its own
// bins, and the five-tone signal's are the five tones' bins (its fundamental is the strongest of
// the five); a sweep's is followed at its current frequency (the strongest bin) over the span it
// sweeps within one window; a square wave's are its odd harmonics. A channel the step keeps silent
// reports all it carries against the level of the channel that carries the signal.
//
// Mend of a fault: measured as the strongest bin alone against the rest of the spectrum with only
// that bin and its near neighbours left out, every step whose signal has more than one component
// would read as distorted on a clean path: the five-tone signal's other four tones, a square
// wave's odd harmonics and the part of a sweep outside the strongest bin's neighbours would all
// count as harmonics, tens of per cent above any threshold, so those steps would log a failing
// line for every window and a broken path could not be told from a sound one there. The step's
// sent components (known from its entry number) are left out instead, each with its window lobe,
// and the fundamental is the strongest of them; for a single steady tone this is the strongest
// bin and its near neighbours. The report's values and format stay as they are.
//
// The entry number also says, through the test programme (the sender's script and step
// durations, which every reset loads), which test step follows the entry's identification tone
// and how long it lasts.
//
// processBlock runs on a chain slot's thread once per block, in block order. It allocates nothing
// once prepared. The chain step hands it the slot's input geometry and a stage geometry of the
// input block's order (the analysis geometry, else the chain geometry); the runner takes that
// stage's frame length and analysis window for its stage frame, a windowed copy of each channel's
// last frame of the block in its own buffer, with the frame's peak level. The measurement itself
// does not run on that frame: a stage frame has 2^order frames, the input block's length, and at
// 44.1 kHz a 4096-frame frame has bins 10.8 Hz wide, so the 20 Hz start of the sweeps would lie
// inside the main lobe of the DC (four bins either side under the window) and every step's
// lowest tones would be measured as distortion: a wrong result in every report. So the frames
// each block adds also go into the runner's history, and the measurement runs in windows of its
// own length (windowOrder) over it.
//
// An FFT-frame block: its base part keeps the family's defaults (order 13 and the lengths that
// go with it, run state cleared), and its reset clears that run state with its own, loads the
// programme and puts the runner back to its start values.
//
// The runner is the checking half of the self-test object, which the chain step makes once for
// the framework: that object is a SelfTestAnalyser, whose sending half (the collect side's
// output step, SelfTestAnalyser::processBlock, with the per-output sequence, step clock and
// oscillator phases) derives from this one, so both halves are one object, run by two threads.
// Each half writes only its own fields: the chain slot's thread this half's (testRunning and the
// measuring state; restartCheck touches nothing else), the collect thread the sending half's;
// both read the settings (atomics) and the programme, which only a reset loads, and a reset
// runs before the object is handed to either thread; both hand their report events to one queue
// that any thread may push to. So no field is written by one thread while the other reads it.
//
// The report's state (its path, its text, the path and the open file of the logged lines, the
// header flag and the formatting scratch) is not kept here but by the report writer
// (SelfTestReport, on a thread of its own, cleared by the reset event that starts each run), and
// its two writers, appendMeasurementLine and flushReport, are the report writer's: the chain and
// collect threads that run this object do no file I/O and format no text, so the report is
// formatted and its file opened and written there, from what this object queues. The check follows the sequence by ear rather than by the sender's
// position, as the sender may be another instance or another computer.
class SelfTestRunner : public FftFrameBlock {
public:
    // Longest window: 2^kMaxOrder frames (the history holds one).
    static constexpr int32_t kMaxOrder = 16;
    // A window is long enough for the lowest tone when its bins are at most this wide: the
    // 20 Hz start of the sweeps then lies clear of the bins of the DC.
    static constexpr float kWidestBinHz = 3.0f;
    // Bins either side of a sent component that belong to it: the window's main lobe (4 bins)
    // and one more for the spread of a tone between two bins.
    static constexpr int32_t kLobeBins = 5;
    // How far the sender's clock may run from ours, as a share of the frequency (the sender may
    // be another computer).
    static constexpr float kClockTolerance = 0.0005f;
    // The measured band ends here, as an audio analyser's does: what the converters put above
    // it is no concern of the path.
    static constexpr float kBandTopHz = 22000.0f;
    // A block whose largest sample stays below this is silence.
    static constexpr float kSilenceLevel = 16.0f;
    // A run goes from its opening entry to its closing one. In a run that plays on, a step is
    // announced or its test signal begins at least once per entry (at most 32.75 s); a run that
    // hears neither for this long has been cut off (the loop broken, the sender switched off)
    // and is told as cut short rather than left to read like a pass.
    static constexpr double kCutShortSeconds = 40.0;

    // The test programme: kScriptEntries script entries of step codes, each step code lasting
    // its duration.
    static constexpr int32_t kStepCodes = 28;
    static constexpr int32_t kScriptEntries = 14;
    static constexpr int32_t kStepsPerEntry = 10;
    // One script entry: count steps, then the end of the entry.
    struct ScriptEntry {
        int32_t count = 0;
        int32_t steps[kStepsPerEntry] = {};
    };
    // Where an entry's test signal stands among its steps: after its silence, its
    // identification tone and the short silence after that.
    static constexpr int32_t kTestPosition = 3;
    // The test programme as every reset loads it: the script and the durations of the step codes.
    static void loadProgramme(ScriptEntry (&entries)[kScriptEntries], float (&durations)[kStepCodes]);
    // Its two halves: the script's counts and listed steps (the step slots beyond an entry's count
    // are left as they are), and the duration of each step code.
    static void loadScript(ScriptEntry (&entries)[kScriptEntries]);
    static void loadDurations(float (&durations)[kStepCodes]);

    // One window's measurement.
    struct Measurement {
        int32_t count = 0;
        float frequency[2] = {};
        float fundamental[2] = {};
        float harmonics[2] = {};
        float peak[2] = {};
    };

    // Where the runner is in the test sequence it hears.
    enum class Phase { WaitIdent, HeardIdent, WaitTest, InTest };

    SelfTestRunner(SelfTestSettings* settings, SelfTestEventQueue* events);
    ~SelfTestRunner() override;
    SelfTestRunner(const SelfTestRunner&) = delete;
    SelfTestRunner& operator=(const SelfTestRunner&) = delete;

    // Makes the history, the window and the spectrum scratch. False when they could not be had
    // (processBlock then measures nothing). Not on the audio path.
    bool prepare();

    // The chain step's call, once per block while checking is on. While checking is off it does
    // nothing. The first block after testRunning was cleared marks a test as running (sets
    // testRunning), restarts the check (restartCheck) and asks the report writer to start a new
    // report. context is the slot's FFT context, input the geometry of the slot's input block
    // (geometry 2: its frame length, overlap and rate), buffer the slot's first input buffer
    // (channels planes of kPlaneFloats floats). The stage frame is taken from analysis when it is given, else from chain: its
    // frame length and its window set's analysis window; each channel's last frame-length frames
    // of the block go, weighted by that window, into the runner's own stage buffer, and their peak
    // level is kept (stagePeak). A geometry without a ready window set gives the frames
    // unweighted; without either geometry, or with a frame longer than the block or than
    // kPlaneFloats, no stage frame is taken. Then the block's new frames (those after the input
    // overlap) go to the frames step below. The context is the slot's, not used: the runner
    // measures with its own transform (see measure). No result. A chain slot's thread; no heap
    // call.
    void processBlock(const FftContext& context, const StftGeometry& input, const StftGeometry* analysis,
                      const StftGeometry* chain, int32_t channels, const float* buffer);
    // The chain step's call in a given build of ProcessorBuild, the stage frame, the frames step
    // and the measurement compiled into each (tests compare them; Wide must only be asked for where
    // ProcessorBuild::wideRuns()); the call above runs this processor's build. Both take the same
    // frames and measure the same bit for bit.
    void processBlockAs(ProcessorBuild::Build build, const FftContext& context,
                        const StftGeometry& input, const StftGeometry* analysis, const StftGeometry* chain,
                        int32_t channels, const float* buffer);

    // The frames step: takes the count new frames of one block: channels planes (1 or 2) stride
    // floats apart, sampled at sampleRate Hz. A change of the rate or of the channel count starts
    // the history afresh. Does nothing while checking is off, or without frames. A chain slot's
    // thread.
    void processBlock(const float* frames, int32_t stride, int32_t channels, int32_t count, float sampleRate);

    // Floats from one plane of the slot's input buffer to the next.
    static constexpr int32_t kPlaneFloats = 25088;
    // The stage frame of the last block: its frame length (0 when none was taken), channel ch's
    // windowed frames and their peak level.
    int32_t stageFrameLength() const { return stageLength_; }
    const float* stageFrames(int32_t ch) const { return stageFrames_ + static_cast<std::size_t>(ch) * kPlaneFloats; }
    float stagePeak(int32_t ch) const { return stagePeak_[ch]; }

    // The base part's run state cleared, the test programme loaded, then restartCheck. Before
    // the object is handed to the threads that run it; allocates nothing.
    void reset() override;
    // Back to waiting for an identification tone with an empty history and every counter at 0
    // (a new run of the check): the checking half's fields alone. The thread that calls
    // processBlock, or while it does not run; allocates nothing.
    void restartCheck();

    // After a reset: the step code that follows entry's identification tone in the programme
    // (0, silence, for an entry without a test signal), and its duration in seconds.
    int32_t testStep(int32_t entry) const;
    float testSeconds(int32_t entry) const;

    // The order of the window measured at sampleRate: the shortest with bins at most
    // kWidestBinHz wide, at most kMaxOrder.
    static int32_t windowOrder(float sampleRate);

    // The last window's measurement.
    const Measurement& lastMeasurement() const { return last_; }
    Phase phase() const { return phase_; }
    // The step the runner heard announced last, numbered as the script's entries (0 before the
    // first).
    int32_t step() const { return step_; }
    // Windows measured since the last restart.
    int32_t windowsMeasured() const { return windows_; }

    // Has what the report holds written out: hands the flush to the report writer, which appends
    // the report's text to its file on its own thread (SelfTestReport::flushReport), since the
    // threads that run this object do no file I/O. Nothing without a report queue. Either half's
    // thread; no heap call.
    void flushReport();

    // Whether a run is open: its opening entry was heard, its closing one not yet, and it was
    // not cut short. Any thread.
    bool runOpen() const { return runOpen_.load(std::memory_order_acquire); }
    // Closes the open run; true when there was one (the caller then tells it as cut short), so
    // that a run is told once whichever thread finds it cut off. Any thread.
    bool closeRun() { return runOpen_.exchange(false, std::memory_order_acq_rel); }

private:
    friend struct SelfTestRunnerLayout;

public:
    // The two 32-bit values that the record keeps just before the report's text (whose six texts
    // are the report writer's, above): no part of this system reads them; the analyser's reset
    // sets them to 0 as it has the report's texts emptied.
    int32_t reportValues[2] = {};

private:
    // The runner's record as the chain step makes it, in its order, after the base part: the
    // report's six texts are the report writer's (above); then four result entries and four
    // doubles (cleared), the pointer to the settings of the framework's self-test control, four
    // flags (1), four further values and 16 bytes (0), six byte flags (0) and testRunning. The
    // result entries, the doubles, the flags, the values and the bytes have no reader in this
    // system; they keep their start values.
    int32_t resultEntries_[4] = {};
    double resultValues_[4] = {};
    SelfTestSettings* settings_ = nullptr;
    int32_t enableFlags_[4] = {1, 1, 1, 1};
    int32_t furtherValues_[4] = {};
    uint8_t furtherBytes_[16] = {};
    uint8_t byteFlags_[6] = {};

public:
    // A run of the check is under way: set by the chain step's processBlock on the first block
    // the check takes after it was switched on (that block starts a new report), cleared by the
    // chain step while checking is off. The chain slot's thread.
    bool testRunning = false;

    // The test programme, as reset loads it (the constructor too, for a runner used before its
    // first reset): the durations of the step codes in seconds and the script. Read by both
    // halves; written only by a reset.
    float stepDuration[kStepCodes] = {};
    ScriptEntry script[kScriptEntries];

protected:
    // The settings of the framework's self-test control and the report queue, for both halves.
    SelfTestSettings* controlSettings() const { return settings_; }
    SelfTestEventQueue* reportEvents() const { return events_; }

private:
    // Measures the window of 2^order_ frames that ends where the history held end frames;
    // against signal when given, else for the strongest bin only.
    void measure(int64_t end, const SelfTestSignal* signal);
    void follow(bool silent, int32_t count);
    void report();
    // Tells the report writer that the current step begins or ends.
    void pushStepEvent(SelfTestEvent::Kind kind);
    void append(const float* frames, int32_t stride, int32_t count);

    SelfTestEventQueue* events_ = nullptr;
    // The history: two channels of 2^kMaxOrder frames, a ring.
    float* history_ = nullptr;
    // The window at the longest order; a shorter one takes every 2^(kMaxOrder - order)-th value.
    float* window_ = nullptr;
    // One channel's windowed frames, and their spectrum.
    float* frames_ = nullptr;
    float* spectrum_ = nullptr;
    Measurement last_;
    Phase phase_ = Phase::WaitIdent;
    int32_t heardEntry_ = 0;
    int32_t step_ = 0;
    int32_t windows_ = 0;

    float rate_ = 0.0f;
    int32_t channels_ = 0;
    int32_t order_ = 0;
    // Frames written into the history since it started afresh.
    int64_t written_ = 0;
    // Frames of sound since the last silence; in a test step, since the block the step began in.
    int64_t soundFrames_ = 0;
    // Frames of silence since the last sound, and whether the sound heard now began after
    // enough of it to be an identification tone.
    int64_t silentFrames_ = 0;
    bool afterSilence_ = false;
    // The stage frame: two channels of kPlaneFloats floats, the frame length of the last one
    // taken and each channel's peak level.
    float* stageFrames_ = nullptr;
    int32_t stageLength_ = 0;
    float stagePeak_[2] = {};
    // Where the last measured window ended, and the window waiting for the next block (-1: none).
    int64_t lastEnd_ = 0;
    int64_t pendingEnd_ = -1;
    // The open run, and the frames heard in it since a step was last announced or began.
    std::atomic<bool> runOpen_{false};
    int64_t sinceProgress_ = 0;

private:
    void processBlockBaseline(const FftContext& context, const StftGeometry& input,
                              const StftGeometry* analysis, const StftGeometry* chain, int32_t channels,
                              const float* buffer);
    void processBlockWide(const FftContext& context, const StftGeometry& input,
                          const StftGeometry* analysis, const StftGeometry* chain, int32_t channels,
                          const float* buffer);
    void processBlockBody(const FftContext& context, const StftGeometry& input,
                          const StftGeometry* analysis, const StftGeometry* chain, int32_t channels,
                          const float* buffer);
};
