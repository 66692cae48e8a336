#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/CaptureCounters.h"
#include "platform/CSimpleMutex.h"

// The sample array of a capture ring with the number of readers that hold it, per display slot.
struct CaptureStorage {
    // The ring's entries (capacity floats, 64-byte aligned).
    float* samples = nullptr;
    // Per display slot, the readers that hold this storage now.
    std::atomic<int32_t> readers[CaptureCounters::kSlotCount] = {};
    // Beside the two fields above: the storage keeps its own length (the growth's allocated
    // length), so that a growth and the release of a replaced storage need not work it out
    // again from the lengths that were in force when it was made.
    int32_t capacity = 0;
};

// The ring part of a capture block: a circular array of floats that the processing threads append
// to block by block and that the scope displays read at their own pace, without a lock on the
// audio path. The per-slot advance counters (the view travel) are a CaptureCounters.
//
// Parties and threads:
// - Writers (a chain thread through CaptureBlock::write, or the collect thread) append behind
//   writePosition, one writer at a time, each access inside an AccessMark. They never allocate,
//   lock or wait.
// - The publisher (the collect thread) starts a growth when the scope items asked for more length
//   and sets the read position of the block it collects.
// - The GUI side prepares the larger storage that a growth start takes (releaseIfIdle), completes
//   a started growth, copies the published position into its display slots, and reads the ring
//   through holds.
// Storage that a growth replaces is freed only when no writer is inside an AccessMark and no
// reader holds it; the writers' marks are counted, so one access never ends another's.
class CaptureRing {
public:
    static constexpr int kSlotCount = CaptureCounters::kSlotCount;
    // Positions of the chain's stage ring for which blockEnd is kept.
    static constexpr int kRingPositions = 17;
    // Entries a ring keeps beyond what it was asked for.
    static constexpr int32_t kSpareEntries = 28672;
    // The value of every entry of a new storage.
    static constexpr float kFillValue = 1e-11f;
    // Entries of the x4 interpolation's taper table and of each of its fade tables.
    static constexpr int32_t kTaperEntries = 256;
    static constexpr int32_t kFadeEntries = 128;

    // A ring of capacity entries, each kFillValue, built for count samples per second of its
    // signal (kept as sampleCount); with capacity 0, or on an allocation failure ("Memory
    // allocation of size %d failed."), the ring has no storage and writes and reads do nothing.
    // A builder that allocates what it needs before the ring passes 0 and installs the first
    // storage afterwards (installFirstRing).
    explicit CaptureRing(int32_t capacity, int32_t count = 0);
    virtual ~CaptureRing();
    CaptureRing(const CaptureRing&) = delete;
    CaptureRing& operator=(const CaptureRing&) = delete;

    // Marks one access to the ring's storage for its lifetime (a writer or a copying reader).
    // usable() is false while a release is under way: the access must then leave the ring alone.
    class AccessMark {
    public:
        explicit AccessMark(CaptureRing& ring);
        ~AccessMark();
        AccessMark(const AccessMark&) = delete;
        AccessMark& operator=(const AccessMark&) = delete;
        bool usable() const { return usable_; }

    private:
        CaptureRing& ring_;
        bool usable_;
    };

    // Brings a position into 0..ringLength - 1 (0 for a ring without entries).
    int32_t wrap(int64_t position) const;

    // Reader side (GUI). Holds the current storage for display slot s, so that a release cannot
    // free it; null when the ring has none. Release with the same storage.
    CaptureStorage* hold(int slot);
    void release(int slot, CaptureStorage* held);
    // The origin update of display slot s: measures the writer's progress since the last call
    // (any slot) from writePosition and the wraps it takes out of wrapCount (clearing it); a
    // writer that moved more than half a ring marks the slot broken (readOrigin and advance -1);
    // else the advance grows by the origin's move, or turns -1 for an origin below 0 or a move
    // backwards.
    void updateOrigin(int slot, int32_t origin);
    // Copies the n entries that end margin entries before end into values[first..n - 1], each
    // multiplied by oversampling, from a storage the caller holds for the slot (hold before,
    // release after: a reader takes the slot's newest position only once it holds the storage);
    // entries below first are left. Nothing while a release runs. False when the copy cannot be
    // trusted: a window longer than the ring, or a writer that came round the ring into the window
    // while it was copied (the reader fell a ring behind). The slot is then marked lost, so that
    // its next window is drawn whole from the newest block.
    bool copyHeldWindow(int slot, CaptureStorage* held, float* values, int32_t n, int32_t first, int32_t end,
                        int32_t margin);
    // Raises requestedLength to need (never lowers it). Any thread.
    void requestLength(int32_t need);

    // The advance counters of the display slots (viewTravel), for the scope items.
    void add(int slot, int32_t samples) { viewTravel.add(slot, samples); }
    void markLost(int slot) { viewTravel.markLost(slot); }
    int32_t take(int slot) { return viewTravel.take(slot); }
    int32_t peek(int slot) const { return viewTravel.peek(slot); }

    // Ring samples per second (the input rate times the oversampling; 0 until assigned).
    float ringRate() const { return ringRate_.load(std::memory_order_relaxed); }
    void setRingRate(float rate) { ringRate_.store(rate, std::memory_order_relaxed); }

    // Publisher side (collect thread): first starts a growth when one is due (startGrowth), then
    // sets publishedPosition = blockEnd[ringPosition] minus the delay in entries (plus 4 x
    // stageFill when the ring is oversampled), brought into the ring (still at the old length
    // while a growth is pending).
    void publishReadPosition(int32_t ringPosition, int32_t stageFill = 0);

    // GUI side, a view's redraw preparation: frees a replaced storage once nothing uses it (waits at
    // most 1000 ms for the release mutex and 1000 ms for writers to leave; otherwise tries again
    // next time) and applies the new length; else, when more length was requested than the ring
    // holds, prepares the spare storage that the next growth start takes (prepareSpare). Then
    // copies publishedPosition into viewPosition[viewIndex] and [viewIndex + 1] (those of them
    // that exist: slot 30 is the last) and returns it.
    int32_t releaseIfIdle(int viewIndex);

    // Fields: the capture block's whole record, in its order, after the frame block's header. A
    // few of them are the x4 interpolation's (the frames, the input rate, the input frame's fill
    // and index, the context pair and the tables): the ring keeps them in their place but never
    // uses them; the capture block (CaptureBlock), which builds on the ring, fills and uses them.
    // They live here so that the readers of this layer (scope items, renderers in params/ and
    // gui/) keep taking rings without depending on the chain's blocks, while the record keeps
    // its order. Positions are entry indices 0..ringLength - 1.
    // The release step and the growth step describe these fields under other names: the access
    // mark (accessBusy) is busy, the release flag (releasing, swapping) is frozen, the reader's
    // claim (acquiring, viewReading, taking hold) is slotClaim, the storage's reader counts
    // (readerCounts, viewUse, hold counts) are CaptureStorage::readers, the views' latched
    // positions (slotPositions, viewReadPos, view positions) are viewPosition, the capacity in
    // force (capacity) is ringLength, the pending capacity (pendingCapacity) is pendingLength,
    // the write index (writeIndex) is writePosition, the block write marks (slotWritePos, marks)
    // are blockEnd, the aligned read position (readPosition, readPos) is publishedPosition, the
    // length asked for (requiredLength) is requestedLength, the started growth (grown, swap
    // pending) is pendingResize, the current and retired rings are storage and retiredStorage,
    // the scan positions and levels are trackPosition and trackLevel, the in-range run is
    // samplesSinceOverload, the last seen write position is lastWritePosition, the view travel
    // is viewTravel and the view start is readOrigin, and the newest storage's length
    // (allocatedLength) is CaptureStorage::capacity. The chain's capture taps know a few of them
    // by still other names: the ring (ring) is storage, the committed write position (writePos)
    // is writePosition, the positions saved per block ring slot (slotPos) are blockEnd, and the
    // wraps (wraps) are wrapCount.
protected:
    // The x4 interpolation's input frames (288 floats each) and spectrum frames (1056 floats
    // each); null in a ring without them (the capture block allocates them).
    float* inputFrames_[2] = {};
    float* spectrumFrames_[2] = {};

public:
    std::atomic<int32_t> ringLength{0};
    std::atomic<CaptureStorage*> storage{nullptr};
    std::atomic<int32_t> writePosition{0};
    // Per stage-ring position, writePosition after the last block appended for it.
    std::atomic<int32_t> blockEnd[kRingPositions] = {};
    // Per display slot, publishedPosition as of the slot's last redraw preparation.
    std::atomic<int32_t> viewPosition[kSlotCount] = {};
    std::atomic<int32_t> publishedPosition{0};

protected:
    // Samples per second of the signal handed to the block (CaptureBlock::frameRate). The ring's
    // own description of the record goes from publishedPosition straight to its rate and names no
    // frame rate; the delay bank's description of the same record (its history buffers, whose
    // rates the block preparation sets) has the frame rate here, just before the ring's rate.
    // The field exists for that description, so it keeps that place; every other field stands
    // where both descriptions put it.
    std::atomic<float> frameRate_{0.0f};
    // The ring's rate (ringRate).
    std::atomic<float> ringRate_{0.0f};

public:
    // Per display slot, trigger search state (GUI side only).
    int32_t trackPosition[kSlotCount] = {};
    float trackLevel[kSlotCount] = {};
    // Seconds by which publishedPosition lags the recorded block end (set by the collect step).
    std::atomic<float> delay{0.0f};
    // 1: every input sample goes into the ring as it comes; 4: the writer interpolates to four
    // times the rate first, at a quarter of the amplitude. The readers that copy or measure
    // samples multiply them by it, and those that read at the input rate step through the ring
    // by it. 1 after construction whatever the factor; the block's creator stores it afterwards.
    std::atomic<int32_t> oversampling{1};

protected:
    // Next position in the current input frame, 0..255 (read by the collect step's read-position
    // update on another thread, hence one relaxed store), and which input frame is being filled.
    std::atomic<int32_t> inputFill_{0};
    int32_t inputFrame_ = 0;
    // The context pair the block was built with (CaptureBlock::context); the ring owns neither.
    uint8_t* contextScratch_ = nullptr;
    float* contextWork_ = nullptr;

public:
    // Values the writer was given since, and including, the last one at or beyond full scale;
    // kept by the writers that stage their input (the four-times rings), 0 on the others.
    std::atomic<int32_t> samplesSinceOverload{0};
    // Times writePosition wrapped to 0, by any writer, since the last origin update took them
    // (it clears the count).
    std::atomic<int32_t> wrapCount{0};
    // writePosition as the last origin update saw it (GUI side only).
    std::atomic<int32_t> lastWritePosition{0};
    // Per display slot, the samples its read origin moved by since the slot's count was last
    // taken; -1 while the slot is not tracking (add, markLost, take, peek).
    CaptureCounters viewTravel;
    // Per display slot, the read origin of the last origin update, -1 for none (GUI side only).
    int32_t readOrigin[kSlotCount];
    std::atomic<CaptureStorage*> retiredStorage{nullptr};
    std::atomic<bool> slotClaim[kSlotCount] = {};
    // The pending length is the ring length that applies once a retired storage is released;
    // the first storage sets it, and the constructor applies it under the release mutex.
    std::atomic<int32_t> pendingLength{0};
    // Largest length the scope items asked for.
    std::atomic<int32_t> requestedLength{0};
    // A larger storage is installed and pendingLength is not yet in effect.
    std::atomic<bool> pendingResize{false};
    // The sample count the ring was built for (its signal's rate times its factor), between the
    // growth fields and the tables where the ring's record keeps it.
    const int32_t sampleCount;

protected:
    // The x4 interpolation's tables (CaptureBlock::taper, fadeIn, fadeOut).
    float taper_[kTaperEntries] = {};
    float fadeIn_[kFadeEntries] = {};
    float fadeOut_[kFadeEntries] = {};

public:
    // Accesses under way (writers and copying readers). A count, where a flag set and cleared by
    // each access would do for one party at a time: here the chain's writers and the copying
    // readers of the display side mark the same ring from their own threads, and with one flag
    // the first access to end clears it while another is still inside. A growth would then copy
    // the ring under a writer still writing into the old storage (its frame lost), and a release
    // could free that storage under it (a write after free). Each AccessMark adds one and takes
    // its own one away, so the mark stays until the last access has left.
    std::atomic<int32_t> busy{0};
    // Set only while a release runs.
    std::atomic<bool> frozen{false};

    // The growth start's hand-over, after the record's own fields. The start runs on the collect
    // thread, which must not allocate (an allocation there can stall the block), so the larger
    // storage is made beforehand by the GUI side: spareStorage, a storage of the length the next
    // growth start will ask for, every entry kFillValue; the start takes it. A spare that no longer
    // fits the length asked for (the request rose after it was made) goes to staleSpare for the
    // GUI side to free. Each is handed over whole by one exchange: the GUI side only fills an
    // empty spareStorage and empties staleSpare, the collect thread only empties spareStorage and
    // fills an empty staleSpare.
    std::atomic<CaptureStorage*> spareStorage{nullptr};
    std::atomic<CaptureStorage*> staleSpare{nullptr};
    // Set while a growth start copies the entries: a writer that comes meanwhile stores nothing
    // (its AccessMark is not usable), as while a release runs.
    std::atomic<bool> copying{false};

private:
    // A timed mutex whose waits the race checker follows (it cannot see the C library's timed
    // lock and would take every release for one of a mutex never taken).
    CSimpleMutex mutex_;


protected:
    // Makes the first storage of capacity entries, each kFillValue, and applies its length: the
    // pending length is set and the storage installed with a swap pending, then the pending length
    // becomes the ring length under the release mutex (waited for at most 1000 ms; a new mutex is
    // free) and the swap pending is cleared. Does nothing when the ring has a storage already. On
    // an allocation failure (after the message) the ring stays without storage, at length 0.
    void installFirstRing(int32_t capacity);

private:
    static CaptureStorage* makeStorage(int32_t capacity);
    static void freeStorage(CaptureStorage* s);
    bool retiredIsIdle() const;
    void releaseRetired();
    // The length a growth for the request gives: the request plus 16 with its low four bits
    // cleared, plus kSpareEntries; 0 when that does not fit an int32.
    static int32_t grownLength(int32_t requested);
    // GUI side: frees a stale spare, and makes the spare storage for the length now requested when
    // none is ready.
    void prepareSpare();
    // Collect thread, step 1 of the read-position update.
    void startGrowth();
};
