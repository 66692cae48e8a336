#include "platform/RealFft.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace {

// The process-wide set-ups, one per order, and the count of their users. The set-ups are
// published through atomics so that forOrder needs no lock.
struct Tables {
    std::array<std::atomic<RealFft*>, RealFft::kMaxOrder + 1> byOrder{};
    int users = 0;
    RealFft::TablesResult lastResult;
};

Tables& tables()
{
    static Tables t;
    return t;
}

// Guards the user count; taken only by acquireTables and releaseTables.
std::mutex& tablesMutex()
{
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::unique_ptr<RealFft> RealFft::create(int order)
{
    return create(order, Dft::Planning::WisdomOrEstimate);
}

std::unique_ptr<RealFft> RealFft::create(int order, Dft::Planning planning)
{
    if (order < kMinOrder || order > kMaxOrder)
        return nullptr;
    std::unique_ptr<Dft> dft = Dft::create(1 << order, planning);
    if (!dft)
        return nullptr;
    return std::unique_ptr<RealFft>(new RealFft(order, std::move(dft)));
}

RealFft::RealFft(int order, std::unique_ptr<Dft> dft)
    : order_(order), size_(1 << order), dft_(std::move(dft))
{
}

RealFft::~RealFft() = default;

RealFft::TablesResult RealFft::acquireTables()
{
    std::lock_guard<std::mutex> lock(tablesMutex());
    Tables& t = tables();
    if (t.users++ > 0)
        return t.lastResult;
    TablesResult result;
    for (int n = kMinOrder; n <= kMaxOrder; ++n) {
        RealFft* fft = create(n).release();
        if (fft == nullptr)
            result.failedOrders |= 1u << n;
        t.byOrder[static_cast<size_t>(n)].store(fft, std::memory_order_release);
    }
    t.lastResult = result;
    return result;
}

void RealFft::releaseTables()
{
    std::lock_guard<std::mutex> lock(tablesMutex());
    Tables& t = tables();
    if (t.users == 0 || --t.users > 0)
        return;
    for (int n = kMinOrder; n <= kMaxOrder; ++n)
        delete t.byOrder[static_cast<size_t>(n)].exchange(nullptr, std::memory_order_acq_rel);
    t.lastResult = TablesResult{};
}

const RealFft* RealFft::forOrder(int order)
{
    if (order < kMinOrder || order > kMaxOrder)
        return nullptr;
    return tables().byOrder[static_cast<size_t>(order)].load(std::memory_order_acquire);
}

int RealFft::measureTables(int minOrder, int maxOrder, const std::atomic<bool>* stop)
{
    {
        std::lock_guard<std::mutex> lock(tablesMutex());
        if (tables().users == 0)
            return 0;
        ++tables().users;  // keeps the set-ups alive while they are measured
    }
    int measuredCount = 0;
    for (int n = std::max(minOrder, +kMinOrder); n <= std::min(maxOrder, +kMaxOrder); ++n) {
        if (stop != nullptr && stop->load(std::memory_order_acquire))
            break;
        RealFft* fft = tables().byOrder[static_cast<size_t>(n)].load(std::memory_order_acquire);
        if (fft != nullptr && !fft->measured() && fft->dft_->measure(stop))
            ++measuredCount;
    }
    releaseTables();
    return measuredCount;
}

bool RealFft::tablesMeasured(int minOrder, int maxOrder)
{
    for (int n = std::max(minOrder, +kMinOrder); n <= std::min(maxOrder, +kMaxOrder); ++n) {
        const RealFft* fft = forOrder(n);
        if (fft != nullptr && !fft->measured())
            return false;
    }
    return true;
}

void RealFft::forward(float* data, float* work) const
{
    dft_->forward(data, work);
}

void RealFft::forward(const float* src, float* dst, float* work) const
{
    dft_->forward(src, dst, work);
}

void RealFft::inverse(float* data, float* work) const
{
    dft_->inverse(data, work);
}

void RealFft::inverse(const float* src, float* dst, float* work) const
{
    dft_->inverse(src, dst, work);
}
