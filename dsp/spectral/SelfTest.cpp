#include "dsp/spectral/SelfTest.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/AlignedAlloc.h"

void SelfTest::FreeFloats::operator()(float* p) const
{
    free_aligned(p);
}

template <class T>
void SelfTest::FreeAligned<T>::operator()(T* p) const
{
    delete_aligned(p);
}

template struct SelfTest::FreeAligned<SelfTestRunner>;
template struct SelfTest::FreeAligned<SelfTestAnalyser>;

SelfTest::SelfTest(std::string outputFolder)
    : events_(std::make_unique<SelfTestEventQueue>()), report_(std::move(outputFolder))
{
}

SelfTest::~SelfTest()
{
    writerStop_.store(true, std::memory_order_release);
    writerWake_.set();
    writer_.join();
    writeQueued();
}

SelfTest::Parts SelfTest::makeParts()
{
    Parts parts;
    // The one object, bound to the settings and the report queue; its checking half's history,
    // window and spectrum scratch are its own. Reset, then every path at the start of its script.
    parts.analyser.reset(new_aligned<SelfTestAnalyser>(&settings_, events_.get()));
    if (!parts.analyser || !parts.analyser->prepare())
        return {};
    parts.analyser->reset();
    // The reset's emptied report texts hold before the object goes to the chain: the writer's
    // side takes the reset event here (the framework's set-up thread, never an audio thread).
    writeQueued();
    parts.analyser->startAllPaths();
    const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(kPlanes) * kPlaneFloats;
    parts.signal.reset(static_cast<float*>(malloc_aligned(bytes)));
    if (parts.signal)
        std::memset(parts.signal.get(), 0, bytes);
    const std::lock_guard<std::mutex> lock(runnerMutex_);
    runner_ = parts.runner();
    return parts;
}

void SelfTest::detachRunner(const SelfTestRunner* runner)
{
    const std::lock_guard<std::mutex> lock(runnerMutex_);
    if (runner_ == runner)
        runner_ = nullptr;
}

void SelfTest::checkBlock(SelfTestRunner& runner, const FftContext& context, const StftGeometry& input,
                          const StftGeometry* analysis, const StftGeometry* chain, int32_t channels,
                          const float* buffer)
{
    const bool check = settings_.check.load(std::memory_order_relaxed);
    if (!check || buffer == nullptr) {
        runner.testRunning = false;
        return;
    }
    lastBlockNs_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch()).count(),
                       std::memory_order_relaxed);
    runner.processBlock(context, input, analysis, chain, channels, buffer);
}

void SelfTest::watchInput(std::chrono::steady_clock::time_point now)
{
    if (!settings_.check.load(std::memory_order_relaxed))
        return;
    const std::lock_guard<std::mutex> lock(runnerMutex_);
    if (runner_ == nullptr || !runner_->runOpen())
        return;
    const int64_t last = lastBlockNs_.load(std::memory_order_relaxed);
    const int64_t nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    if (static_cast<double>(nowNs - last) * 1e-9 <= SelfTestRunner::kCutShortSeconds || !runner_->closeRun())
        return;
    SelfTestEvent event;
    event.kind = SelfTestEvent::Kind::CutShort;
    event.cutShort = SelfTestEvent::CutShortReason::NoInput;
    event.time = std::time(nullptr);
    events_->push(event);
}

void SelfTest::apply(bool send, bool check, int32_t type, float thresholdPercent, const std::string& outputFolder)
{
    settings_.testType.store(type, std::memory_order_relaxed);
    settings_.thresholdPercent.store(thresholdPercent, std::memory_order_relaxed);
    // Mend of a fault: the processing switches the send off itself when the test type gives it
    // a kind it cannot run, and every later settings commit, though the switch had not changed
    // there, switched it on again. The send switch is stored when the settings change it; a
    // commit that hands the value it handed before leaves the processing's switch as it is.
    if (send != appliedSend_) {
        settings_.send.store(send, std::memory_order_relaxed);
        appliedSend_ = send;
    }
    settings_.check.store(check, std::memory_order_relaxed);
    // A run the check is switched off in never reaches its end: the report says so.
    bool cutOff = false;
    if (!check) {
        const std::lock_guard<std::mutex> lock(runnerMutex_);
        cutOff = runner_ != nullptr && runner_->closeRun();
    }
    if (cutOff) {
        SelfTestEvent event;
        event.kind = SelfTestEvent::Kind::CutShort;
        event.cutShort = SelfTestEvent::CutShortReason::CheckOff;
        event.time = std::time(nullptr);
        events_->push(event);
        writerWake_.set();
    }
    {
        const std::lock_guard<std::mutex> lock(reportMutex_);
        report_.setOutputFolder(outputFolder);
    }
    if (!send && !check)
        return;
    const std::lock_guard<std::mutex> lock(writerStartMutex_);
    if (!writer_.isStarted() && !writerStop_.load(std::memory_order_acquire))
        writer_.start([this] { writerLoop(); }, kWriterThreadName, THREAD_PRIORITY_LOWEST);
}

void SelfTest::writeQueued()
{
    const std::lock_guard<std::mutex> lock(reportMutex_);
    report_.drain(*events_, settings_);
}

std::string SelfTest::reportPath() const
{
    const std::lock_guard<std::mutex> lock(reportMutex_);
    return report_.reportPath();
}

void SelfTest::writerLoop()
{
    while (!writerStop_.load(std::memory_order_acquire)) {
        writerWake_.wait(kWriterPeriodMs);
        watchInput(std::chrono::steady_clock::now());
        writeQueued();
    }
}
