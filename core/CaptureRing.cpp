#include "core/CaptureRing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <thread>

#include "platform/AlignedAlloc.h"

namespace {

// How long a release waits for the release mutex, and for accesses under way to end.
constexpr auto kReleaseWait = std::chrono::milliseconds(1000);

}  // namespace


CaptureRing::CaptureRing(int32_t capacity, int32_t count) : sampleCount(count)
{
    for (int32_t& origin : readOrigin)
        origin = -1;
    installFirstRing(capacity);
}

void CaptureRing::installFirstRing(int32_t capacity)
{
    if (storage.load(std::memory_order_relaxed) != nullptr)
        return;
    // The first ring is installed as a grown one is: nothing retired, nothing requested, its
    // length pending until it is applied.
    requestedLength.store(0, std::memory_order_relaxed);
    retiredStorage.store(nullptr, std::memory_order_relaxed);
    pendingLength.store(capacity, std::memory_order_relaxed);
    CaptureStorage* s = makeStorage(capacity);
    if (s == nullptr)
        return;
    storage.store(s, std::memory_order_release);
    pendingResize.store(true);
    // The pending length is applied as a release applies it (there is no retired ring to free).
    if (!mutex_.tryLockFor(static_cast<int>(kReleaseWait.count())))
        return;
    frozen.store(true);
    ringLength.store(pendingLength.load(std::memory_order_relaxed), std::memory_order_relaxed);
    pendingResize.store(false);
    frozen.store(false);
    mutex_.unlock();
}

CaptureRing::~CaptureRing()
{
    freeStorage(storage.load());
    freeStorage(retiredStorage.load());
    freeStorage(spareStorage.load());
    freeStorage(staleSpare.load());
}

CaptureStorage* CaptureRing::makeStorage(int32_t capacity)
{
    if (capacity <= 0)
        return nullptr;
    // The record first (zeroed: no slot holds the ring yet), then its sample array.
    CaptureStorage* s = new_aligned<CaptureStorage>();
    if (s == nullptr)
        return nullptr;
    auto* samples = static_cast<float*>(malloc_aligned(sizeof(float) * static_cast<size_t>(capacity), kAlign64));
    if (samples == nullptr) {
        delete_aligned(s);
        return nullptr;
    }
    std::fill(samples, samples + capacity, kFillValue);
    s->samples = samples;
    s->capacity = capacity;
    return s;
}

void CaptureRing::freeStorage(CaptureStorage* s)
{
    if (s == nullptr)
        return;
    free_aligned(s->samples);
    delete_aligned(s);
}

CaptureRing::AccessMark::AccessMark(CaptureRing& ring) : ring_(ring)
{
    // Counted before frozen is read: a release that sets frozen first sees this access and waits.
    ring_.busy.fetch_add(1);
    usable_ = !ring_.frozen.load() && !ring_.copying.load();
}

CaptureRing::AccessMark::~AccessMark()
{
    ring_.busy.fetch_sub(1);
}

int32_t CaptureRing::wrap(int64_t p) const
{
    const int64_t length = ringLength.load(std::memory_order_relaxed);
    if (length <= 0)
        return 0;
    if (p < 0)
        p += length * ((length - p - 1) / length);
    else if (p >= length)
        p -= length * (p / length);
    return static_cast<int32_t>(p);
}

CaptureStorage* CaptureRing::hold(int slot)
{
    slotClaim[slot].store(true);
    CaptureStorage* s = storage.load();
    if (s != nullptr)
        s->readers[slot].fetch_add(1);
    slotClaim[slot].store(false);
    return s;
}

void CaptureRing::release(int slot, CaptureStorage* held)
{
    if (held != nullptr)
        held->readers[slot].fetch_sub(1);
}

void CaptureRing::updateOrigin(int slot, int32_t origin)
{
    const int64_t length = ringLength.load(std::memory_order_relaxed);
    const int32_t position = writePosition.load(std::memory_order_relaxed);
    // The wraps are taken and the count cleared in one step: a writer's wrap that lands between a
    // read and a separate clear would be lost, and the next update would take a whole ring for none.
    const int32_t wraps = wrapCount.exchange(0, std::memory_order_relaxed);
    const int64_t moved = static_cast<int64_t>(position) - lastWritePosition.load(std::memory_order_relaxed)
                          + static_cast<int64_t>(wraps) * length;
    lastWritePosition.store(position, std::memory_order_relaxed);
    if (moved > length / 2) {
        readOrigin[slot] = -1;
        markLost(slot);
        return;
    }
    // A slot whose read position was lost starts over from this origin: nothing is counted for
    // the step, as no sample since a valid position is known to have arrived.
    const int32_t previous = readOrigin[slot];
    readOrigin[slot] = origin;
    if (previous < 0) {
        if (origin < 0)
            markLost(slot);
        return;
    }
    int64_t delta = static_cast<int64_t>(origin) - previous;
    if (delta < 0)
        delta += length;
    if (origin < 0 || delta < 0 || delta > INT32_MAX)
        markLost(slot);
    else
        add(slot, static_cast<int32_t>(delta));
}

bool CaptureRing::copyHeldWindow(int slot, CaptureStorage* s, float* values, int32_t n, int32_t first, int32_t end,
                                 int32_t margin)
{
    bool intact = true;
    {
        AccessMark mark(*this);
        const int32_t length = std::min(ringLength.load(std::memory_order_relaxed), s != nullptr ? s->capacity : 0);
        if (mark.usable() && s != nullptr && length > 0) {
            const auto gain = static_cast<float>(oversampling.load(std::memory_order_relaxed));
            const int32_t start = wrap(static_cast<int64_t>(end) - n - margin);
            int32_t p = wrap(static_cast<int64_t>(start) + first);
            int32_t i = first;
            for (; i < n && p < length; ++i, ++p)
                values[i] = s->samples[p] * gain;
            for (int32_t j = 0; i < n && j < length; ++i, ++j)
                values[i] = s->samples[j] * gain;
            // The writer stays ahead of the window's end; one found inside the window came round
            // the ring while the copy ran.
            int64_t ahead = static_cast<int64_t>(writePosition.load(std::memory_order_relaxed)) - start;
            if (ahead < 0)
                ahead += length;
            intact = n <= length && ahead >= static_cast<int64_t>(n) + margin;
        }
    }
    if (!intact)
        markLost(slot);
    return intact;
}

void CaptureRing::requestLength(int32_t need)
{
    int32_t current = requestedLength.load(std::memory_order_relaxed);
    while (need > current && !requestedLength.compare_exchange_weak(current, need, std::memory_order_relaxed)) {
    }
}

int32_t CaptureRing::grownLength(int32_t requested)
{
    if (requested < 0 || requested > INT32_MAX - 16 - kSpareEntries)
        return 0;
    // The request plus 16 with its low four bits cleared (32 gives 48, 47 gives 48, 48 gives 64):
    // a multiple of 16, always above the request, never just equal to it.
    return ((requested + 16) & ~15) + kSpareEntries;
}

// The growth start belongs to the collect thread's read-position update, and the collect thread
// is on the processing path, which in this program never allocates (an allocation there can stall
// the block), growth starts included. So the GUI side makes the storage ahead of time, here, and
// the start only takes it; without a spare ready the growth waits for the next alignment after
// one is made. The lengths are those of a storage made by the start itself (grownLength): a ring
// of 52,672 entries asked for 100,000 still grows to 128,688 once the spare is there.
void CaptureRing::prepareSpare()
{
    freeStorage(staleSpare.exchange(nullptr));
    const int32_t requested = requestedLength.load(std::memory_order_relaxed);
    if (requested <= ringLength.load(std::memory_order_relaxed) || spareStorage.load() != nullptr)
        return;
    const int32_t length = grownLength(requested);
    if (length <= 0)
        return;
    // Every entry kFillValue, as a new storage begins; the start copies the ring over the first
    // ringLength of them. On a failed allocation (reported by the allocator) no spare is ready and
    // the ring stays as it is.
    if (CaptureStorage* s = makeStorage(length))
        spareStorage.store(s);
}

void CaptureRing::startGrowth()
{
    // The pending growth first: the completion applies the new length before it clears the flag,
    // so a ring found steady here shows its new length below.
    if (retiredStorage.load() != nullptr || pendingResize.load())
        return;
    const int32_t requested = requestedLength.load(std::memory_order_relaxed);
    const int32_t length = ringLength.load(std::memory_order_relaxed);
    if (requested <= length)
        return;
    // A ring without storage (its construction failed) has nothing to grow from and no growth a
    // completion could finish: it stays without.
    CaptureStorage* old = storage.load(std::memory_order_acquire);
    const int32_t allocated = grownLength(requested);
    if (old == nullptr || allocated <= 0 || staleSpare.load() != nullptr)
        return;
    // The copy must not race with the stores of writers on other threads (the chain's workers, the
    // per-block step), and the collect thread waits for no one. So the copy runs only when no
    // access is under way: copying is raised first and the accesses counted after it, and an
    // access that comes later sees copying and stores nothing, as while a release runs. One found
    // under way defers the growth, unchanged, to the next alignment. (The same order as the
    // release's frozen flag: the access counts itself before it looks.)
    copying.store(true);
    if (busy.load() != 0) {
        copying.store(false);
        return;
    }
    CaptureStorage* grown = spareStorage.exchange(nullptr);
    if (grown == nullptr || grown->capacity != allocated) {
        // None ready, or one made for a shorter request: the GUI side makes the right one.
        if (grown != nullptr)
            staleSpare.store(grown);
        copying.store(false);
        return;
    }
    // Published in this order for the completion, which frees the retired storage only once it
    // sees the growth flag: the new length and the retired storage, then the new storage, and the
    // flag last.
    pendingLength.store(allocated, std::memory_order_relaxed);
    retiredStorage.store(old);
    std::copy(old->samples, old->samples + std::min(length, old->capacity), grown->samples);
    storage.store(grown, std::memory_order_release);
    copying.store(false);
    pendingResize.store(true);
}

void CaptureRing::publishReadPosition(int32_t ringPosition, int32_t stageFill)
{
    // The ring length stays the old one until the completion: this position, too, is brought into
    // the old length.
    startGrowth();
    if (ringPosition < 0 || ringPosition >= kRingPositions)
        return;
    const float lag = ringRate() * delay.load(std::memory_order_relaxed) + 0.5f;
    // A NaN or out-of-range delay publishes no lag rather than an undefined one.
    const int64_t lagEntries = std::isfinite(lag) && std::fabs(lag) < 2.0e9f ? static_cast<int64_t>(lag) : 0;
    int64_t p = static_cast<int64_t>(blockEnd[ringPosition].load(std::memory_order_relaxed)) - lagEntries;
    if (oversampling.load(std::memory_order_relaxed) > 1)
        p += 4 * static_cast<int64_t>(stageFill);
    // Release: the samples written up to the published position are seen whole by a reader that
    // takes the position with acquire (the output level scan).
    publishedPosition.store(wrap(p), std::memory_order_release);
}

bool CaptureRing::retiredIsIdle() const
{
    const CaptureStorage* retired = retiredStorage.load();
    for (int s = 0; s < kSlotCount; ++s) {
        if (slotClaim[s].load() || retired->readers[s].load() != 0)
            return false;
    }
    return true;
}

void CaptureRing::releaseRetired()
{
    if (!retiredIsIdle() || !mutex_.tryLockFor(static_cast<int>(kReleaseWait.count())))
        return;
    frozen.store(true);
    const auto deadline = std::chrono::steady_clock::now() + kReleaseWait;
    while (busy.load() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Storage an access still uses is never freed: a slow access defers the release.
    if (busy.load() == 0 && pendingResize.load()) {
        freeStorage(retiredStorage.exchange(nullptr));
        ringLength.store(pendingLength.load(std::memory_order_relaxed), std::memory_order_relaxed);
        pendingResize.store(false);
    }
    frozen.store(false);
    mutex_.unlock();
}

int32_t CaptureRing::releaseIfIdle(int viewIndex)
{
    if (retiredStorage.load() != nullptr)
        releaseRetired();
    else if (!pendingResize.load())
        prepareSpare();
    const int32_t published = publishedPosition.load(std::memory_order_relaxed);
    // The view's slot and the one after it, as far as there are slots (30 is the last).
    for (int slot = viewIndex; slot <= viewIndex + 1; ++slot) {
        if (slot >= 0 && slot < kSlotCount)
            viewPosition[slot].store(published, std::memory_order_relaxed);
    }
    return published;
}
