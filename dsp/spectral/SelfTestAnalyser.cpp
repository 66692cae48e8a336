#include "dsp/spectral/SelfTestAnalyser.h"

#include <algorithm>
#include <cmath>

#include "dsp/spectral/SelfTestEventQueue.h"
#include "dsp/spectral/SelfTestSettings.h"
#include "dsp/spectral/SelfTestSignal.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// One sample of a sine at level, stepping the phase by f at rate; frequencies at or above half
// the rate are left out.
float sineStep(double& phase, float f, float level, float rate)
{
    if (!(f < 0.5f * rate))
        return 0.0f;
    const float value = level * static_cast<float>(std::sin(phase));
    phase += kTwoPi * static_cast<double>(f) / static_cast<double>(rate);
    if (phase >= kTwoPi)
        phase -= kTwoPi;
    return value;
}

// One sample of a square wave at level built from its odd harmonics (see SelfTestSignal),
// stepping the phase by f at rate. The harmonics' sines come from powers of one complex
// rotation, so a sample costs one sine and one cosine.
float squareStep(double& phase, float f, float level, float rate)
{
    const double c = std::cos(phase);
    const double s = std::sin(phase);
    const double c2 = c * c - s * s;
    const double s2 = 2.0 * c * s;
    double re = c;
    double im = s;
    double sum = 0.0;
    for (int32_t n = 1; n <= SelfTestSignal::kSquareTopHarmonic; n += 2) {
        sum += static_cast<double>(SelfTestSignal::squareHarmonicGain(n, f, rate)) * im / n;
        const double nextRe = re * c2 - im * s2;
        im = re * s2 + im * c2;
        re = nextRe;
    }
    phase += kTwoPi * static_cast<double>(f) / static_cast<double>(rate);
    if (phase >= kTwoPi)
        phase -= kTwoPi;
    return static_cast<float>(static_cast<double>(level) * (4.0 / 3.141592653589793) * sum);
}

}  // namespace

SelfTestAnalyser::SelfTestAnalyser(SelfTestSettings* settings, SelfTestEventQueue* events)
    : SelfTestRunner(settings, events)
{
}

void SelfTestAnalyser::reset()
{
    FftFrameBlock::reset();
    loadScript(script);
    for (int32_t p = 0; p < kPaths; ++p) {
        cursorEntry[p] = 0;
        cursorPosition[p] = -1;
        cursorElapsed[p] = 0.0f;
    }
    loadDurations(stepDuration);
    run = kRunIdle;
    // Mend of a fault: the report's four texts held here would be grown, formatted and emptied
    // on the chain thread, which then allocates and formats text (and names a file) while a block
    // waits for it, a missed deadline on the audio path. The texts are the report writer's, on
    // its own thread, where the report's file is named, formatted and written, so that no thread
    // of the chain touches a file or formats text; this reset has the writer empty them. The two
    // values the record keeps before the report's text are the analyser's and go to 0 here; the
    // reset event then has the writer empty the path, the text, the path the logged lines' file
    // was opened under and the scratch of one formatted part, in that order
    // (SelfTestReport::reset), and the writer takes it before any event pushed after this reset.
    // The chain step's maker has the writer take it before the object is handed on
    // (SelfTest::makeParts).
    reportValues[0] = 0;
    reportValues[1] = 0;
    if (SelfTestEventQueue* events = reportEvents()) {
        SelfTestEvent event;
        event.kind = SelfTestEvent::Kind::Reset;
        events->push(event);
    }
    // This one object is the checking half as well, and this reset takes the place of that
    // half's own (SelfTestRunner::reset), which clears the half's counters and state: without it
    // a new object's check would not begin by waiting for its first identification tone with an
    // empty history. Only the checking half's steps read these values.
    restartCheck();
}

void SelfTestAnalyser::startAllPaths()
{
    for (int32_t p = 0; p < kPaths; ++p) {
        cursorEntry[p] = 1;
        cursorPosition[p] = 0;
        cursorElapsed[p] = 0.0f;
        clearPhases(p);
    }
    run = kRunStart;
}

bool SelfTestAnalyser::processBlock(const PathRecord& record, int32_t path, int32_t planes, int32_t frames,
                                    float* buffer)
{
    return processBlockAs(ProcessorBuild::current(), record, path, planes, frames, buffer);
}

bool SelfTestAnalyser::processBlockAs(ProcessorBuild::Build build, const PathRecord& record, int32_t path,
                                      int32_t planes, int32_t frames, float* buffer)
{
    if (build == ProcessorBuild::Build::Wide)
        return processBlockWide(record, path, planes, frames, buffer);
    return processBlockBaseline(record, path, planes, frames, buffer);
}

// The build changes the instructions only: contraction stays off here as everywhere, so the two
// measure the same levels.
__attribute__((flatten)) bool SelfTestAnalyser::processBlockBaseline(const PathRecord& record, int32_t path,
                                                                     int32_t planes, int32_t frames, float* buffer)
{
    return processBlockBody(record, path, planes, frames, buffer);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) bool SelfTestAnalyser::processBlockWide(const PathRecord& record,
                                                                                     int32_t path, int32_t planes,
                                                                                     int32_t frames, float* buffer)
{
    return processBlockBody(record, path, planes, frames, buffer);
}
#else
// No wide build on this processor family: the baseline stands in.
bool SelfTestAnalyser::processBlockWide(const PathRecord& record, int32_t path, int32_t planes, int32_t frames,
                                        float* buffer)
{
    return processBlockBaseline(record, path, planes, frames, buffer);
}
#endif

inline bool SelfTestAnalyser::processBlockBody(const PathRecord& record, int32_t path, int32_t planes, int32_t frames,
                                               float* buffer)
{
    SelfTestSettings* const settings = controlSettings();
    if (settings == nullptr)
        return false;
    // Sending off comes first: the path goes back to the start of its script. Only a path that
    // exists has a script to go back to; a path number outside 0 .. 3 resets nothing, where the
    // reset would write past the four cursors.
    if (!settings->send.load(std::memory_order_relaxed)) {
        if (path >= 0 && path < kPaths) {
            cursorEntry[path] = 1;
            cursorPosition[path] = 0;
            cursorElapsed[path] = 0.0f;
            clearPhases(path);
            if (path == 0)
                run = kRunIdle;
        }
        return false;
    }
    if (path >= kPaths) {
        settings->send.store(false, std::memory_order_relaxed);
        return false;
    }
    // A negative path number has no cursor either: nothing is written for it.
    if (path < 0)
        return false;
    // A path whose script has ended keeps the chain output, whatever the test type: only
    // switching sending off and on again starts it anew.
    if (cursorPosition[path] < 0)
        return false;
    const float rate = std::max(record.sampleRate, 1.0f);
    planes = std::clamp(planes, 0, 2);
    frames = std::clamp(frames, 0, kPlaneStride);
    if (settings->testType.load(std::memory_order_relaxed) != SelfTestSettings::kStandard) {
        writeGlitch(path, rate, planes, frames, buffer);
        return true;
    }
    int32_t step = script[cursorEntry[path]].steps[cursorPosition[path]];
    if (settings->stepValue.load(std::memory_order_relaxed) != 0)
        step = kForcedStep;
    writeStep(step, path, cursorElapsed[path], rate, planes, frames, buffer);
    if (path == 0) {
        // A run starts with the first block played after sending was switched on.
        if (!run.running && !run.finished)
            run = kRunStart;
        run.seconds += static_cast<float>(frames) / rate;
        ++run.blocks;
    }
    advance(path, step, static_cast<float>(frames) / rate);
    if (path == 0 && cursorPosition[0] < 0) {
        run.running = false;
        run.finished = true;
    }
    return true;
}

void SelfTestAnalyser::advance(int32_t path, int32_t step, float seconds)
{
    cursorElapsed[path] += seconds;
    if (!(cursorElapsed[path] > stepDuration[step]))
        return;
    cursorElapsed[path] = 0.0f;
    clearPhases(path);
    if (++cursorPosition[path] < script[cursorEntry[path]].count)
        return;
    // The end of an entry: what the report holds goes to the file.
    flushReport();
    const int32_t next = cursorEntry[path] + 1;
    if (next >= kScriptEntries || script[next].count == 0) {
        cursorEntry[path] = 0;
        cursorPosition[path] = -1;
        return;
    }
    cursorEntry[path] = next;
    cursorPosition[path] = 0;
}

void SelfTestAnalyser::writeStep(int32_t step, int32_t path, float elapsed, float rate, int32_t planes, int32_t frames,
                                 float* buffer)
{
    using Shape = SelfTestSignal::Shape;
    const SelfTestSignal signal = SelfTestSignal::ofStep(step);
    const float duration = stepDuration[step];
    double* phase = phase_[path];
    for (int32_t i = 0; i < frames; ++i) {
        float value = 0.0f;
        switch (signal.shape) {
        case Shape::Silence:
            break;
        case Shape::Tone:
        case Shape::MultiTone:
            for (int32_t t = 0; t < signal.toneCount(); ++t)
                value += sineStep(phase[t], signal.toneFrequency(t), signal.level0, rate);
            break;
        case Shape::SineSweep:
        case Shape::SquareSweep: {
            const float t = elapsed + static_cast<float>(i) / rate;
            const float f = signal.sweepFrequency(duration > 0.0f ? t / duration : 1.0f);
            if (signal.shape == Shape::SineSweep) {
                value = sineStep(phase[0], f, signal.level0, rate);
                break;
            }
            value = squareStep(phase[0], f, signal.level0, rate);
            break;
        }
        }
        for (int32_t p = 0; p < planes; ++p)
            buffer[static_cast<size_t>(p) * kPlaneStride + i] = signal.carries(p) ? value : 0.0f;
    }
}

void SelfTestAnalyser::clearPhases(int32_t path)
{
    for (double& phase : phase_[path])
        phase = 0.0;
}

void SelfTestAnalyser::writeGlitch(int32_t path, float rate, int32_t planes, int32_t frames, float* buffer)
{
    for (int32_t i = 0; i < frames; ++i) {
        const float value = sineStep(phase_[path][0], 1875.0f, 4096.0f, rate);
        for (int32_t p = 0; p < planes; ++p)
            buffer[static_cast<size_t>(p) * kPlaneStride + i] = value;
    }
}
