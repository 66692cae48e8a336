#include "dsp/spectral/SelfTest.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/AlignedAlloc.h"

namespace {

float* allocateFloatsOrThrow(std::size_t count)
{
    auto* p = static_cast<float*>(malloc_aligned(sizeof(float) * count));
    if (p == nullptr)
        throw std::bad_alloc();
    std::memset(p, 0, sizeof(float) * count);
    return p;
}

}  // namespace

void SelfTest::FreeFloats::operator()(float* p) const
{
    free_aligned(p);
}

SelfTest::SelfTest(std::string outputFolder)
    : analyser_(&settings_, &events_),
      runner_(&settings_, &events_),
      signal_(allocateFloatsOrThrow(static_cast<std::size_t>(kPlanes) * kPlaneFloats)),
      report_(std::move(outputFolder))
{
    if (!runner_.prepare())
        throw std::bad_alloc();
    analyser_.reset();
    analyser_.startAllPaths();
}

SelfTest::~SelfTest()
{
    writerStop_.store(true, std::memory_order_release);
    writerWake_.set();
    writer_.join();
    writeQueued();
}

void SelfTest::checkBlock(const float* planes, int32_t stride, int32_t channels, int32_t count, float rate)
{
    const bool check = settings_.check.load(std::memory_order_relaxed);
    if (!check || planes == nullptr) {
        checking_.store(check, std::memory_order_relaxed);
        return;
    }
    if (!checking_.exchange(true, std::memory_order_relaxed)) {
        // A new run of the check gets a report of its own and listens from the start.
        runner_.restart();
        SelfTestEvent event;
        event.kind = SelfTestEvent::Kind::Reset;
        events_.push(event);
    }
    lastBlockNs_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch()).count(),
                       std::memory_order_relaxed);
    runner_.processBlock(planes, stride, channels, count, rate);
}

void SelfTest::watchInput(std::chrono::steady_clock::time_point now)
{
    if (!settings_.check.load(std::memory_order_relaxed) || !runner_.runOpen())
        return;
    const int64_t last = lastBlockNs_.load(std::memory_order_relaxed);
    const int64_t nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    if (static_cast<double>(nowNs - last) * 1e-9 <= SelfTestRunner::kCutShortSeconds || !runner_.closeRun())
        return;
    SelfTestEvent event;
    event.kind = SelfTestEvent::Kind::CutShort;
    event.cutShort = SelfTestEvent::CutShortReason::NoInput;
    event.time = std::time(nullptr);
    events_.push(event);
}

void SelfTest::apply(bool send, bool check, int32_t type, float thresholdPercent, const std::string& outputFolder)
{
    settings_.testType.store(type, std::memory_order_relaxed);
    settings_.thresholdPercent.store(thresholdPercent, std::memory_order_relaxed);
    settings_.send.store(send, std::memory_order_relaxed);
    settings_.check.store(check, std::memory_order_relaxed);
    // A run the check is switched off in never reaches its end: the report says so.
    if (!check && runner_.closeRun()) {
        SelfTestEvent event;
        event.kind = SelfTestEvent::Kind::CutShort;
        event.cutShort = SelfTestEvent::CutShortReason::CheckOff;
        event.time = std::time(nullptr);
        events_.push(event);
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
    report_.drain(events_, settings_);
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
