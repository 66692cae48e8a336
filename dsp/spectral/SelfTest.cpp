#include "dsp/spectral/SelfTest.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

#include "dsp/spectral/WindowTables.h"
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
      window_(allocateFloatsOrThrow(std::size_t{1} << SelfTestRunner::kMaxOrder)),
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

int32_t SelfTest::measuredOrder(int32_t frames)
{
    int32_t order = 0;
    while (order < SelfTestRunner::kMaxOrder && (int64_t{2} << order) <= frames)
        ++order;
    return order;
}

int32_t SelfTest::measuredLength(int32_t frames)
{
    const int32_t order = measuredOrder(frames);
    return order < 1 ? 0 : 1 << order;
}

void SelfTest::checkBlock(const float* planes, int32_t stride, int32_t channels, int32_t frames, float rate,
                          const float* window)
{
    const bool check = settings_.check.load(std::memory_order_relaxed);
    if (!check || planes == nullptr) {
        checking_.store(check, std::memory_order_relaxed);
        return;
    }
    if (!checking_.exchange(true, std::memory_order_relaxed)) {
        // A new run of the check gets a report of its own.
        SelfTestEvent event;
        event.kind = SelfTestEvent::Kind::Reset;
        events_.push(event);
    }
    const int32_t order = measuredOrder(frames);
    if (order < 1)
        return;
    const int32_t n = 1 << order;
    if (window != nullptr) {
        runner_.processBlock(planes + (frames - n), stride, channels, order, rate, window);
        return;
    }
    if (order != windowOrder_) {
        // Only on a change of the block length: a full Hann window, no allocation.
        build_hann_window(window_.get(), n, n / 2);
        windowOrder_ = order;
    }
    runner_.processBlock(planes + (frames - n), stride, channels, order, rate, window_.get());
}

void SelfTest::apply(bool send, bool check, int32_t type, float thresholdPercent, const std::string& outputFolder)
{
    settings_.testType.store(type, std::memory_order_relaxed);
    settings_.thresholdPercent.store(thresholdPercent, std::memory_order_relaxed);
    settings_.send.store(send, std::memory_order_relaxed);
    settings_.check.store(check, std::memory_order_relaxed);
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
        writeQueued();
    }
}
