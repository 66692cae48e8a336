#pragma once

#include "audio_io/AlignedBuffer.h"
#include "audio_io/AudioWakeEvent.h"

#include <atomic>
#include <cstdint>

// The ring of one output target: float frames (+-1.0) for up to two device channels. The
// delivering side (the processing's collect threads, under the engine's device mutex) is its only
// writer and moves writePos; the device's callback is its only reader, clears every sample it
// plays and moves readPos once per period. Each target record holds two rings: one in use, one
// prepared when the target's routing is set up again.
struct OutputRing {
    OutputRing() = default;
    // The copy of a ring that no device reads (a target record's array growing while its list is
    // built): every value, and buffers of its own with the source's contents. The events are the
    // copy's own, new and not signalled: a handle shared with the source would be closed with it.
    // Allocates; never on a real-time thread.
    OutputRing(const OutputRing& other);
    OutputRing& operator=(const OutputRing&) = delete;

    // Ring length in frames; every channel buffer holds size samples. Set while the ring is not
    // bound to a device.
    int32_t size = 0;
    // The mark buffers are in use (a mark per frame: 1 final, 0 written ahead).
    std::atomic<bool> marksEnabled {false};
    // The target's latency in seconds, from which targetFill and size are derived.
    float latency = 0.0f;
    // The fill in frames the ring aims at.
    int32_t targetFill = 0;
    // Next frame to be played, and next frame to be written; 0 .. size - 1.
    std::atomic<int32_t> readPos {0};
    std::atomic<int32_t> writePos {0};
    // fill was refreshed since the fill report last consumed it.
    std::atomic<bool> fillFresh {false};
    // Frames between read and write position, by the fill rule.
    std::atomic<int32_t> fill {0};
    // -1 empty, 0 in range, 1 full, as the fill report last found it.
    std::atomic<int32_t> fillState {0};
    // The device channel fed by ring channel 0 and 1, -1 when none.
    int32_t channel[2] = {-1, -1};
    // Per ring channel: size samples, and size mark bytes. Each entry is the storage pointer, its
    // capacity and the two flags of the buffer's management (see AlignedBuffer).
    AlignedBuffer<float> samples[2];
    AlignedBuffer<uint8_t> marks[2];
    // A writer waiting for room waits here; the reader signals it after every advance.
    AudioWakeEvent spaceEvent;
    // The delivering side has written into the ring (it is being fed); a ring that is not
    // connected is not read.
    std::atomic<bool> connected {false};
    // The ring's positions were placed relative to the processing pipeline, and the device reads
    // it every period; only a synchronised ring is advanced.
    std::atomic<bool> synced {false};
    // The writer waits on spaceEvent when the ring lacks room.
    std::atomic<bool> waitForSpace {false};

    // Additions to the ring's own members, kept after them so those stay in their order.
    // The ring's second event, as the target's stream entry carries two: created and closed with
    // the ring like the first. The device reads a ring every period on its own clock and never
    // waits for data, so nothing in this system sets it or waits on it.
    AudioWakeEvent dataEvent;
    // Frames of one device buffer: the period by which the reader moves on. Set with targetFill:
    // the stream device's prepareRing sizes targetFill and size in whole periods and stores the
    // period it used here, and the delivering side's room test (at most two periods ahead of the
    // reader beyond the block) reads it from the ring, so a ring keeps the period it was sized
    // for. 0: not known (the room test then counts one frame).
    int32_t blockLength = 0;
    // Blocks the writer dropped because the device did not make room within a block's time.
    std::atomic<int64_t> droppedBlocks {0};

    // The fill rule: fill = writePos - readPos, plus size when below -(size / 2); marks it fresh.
    // A small negative fill reports a reader that overtook the writer. Any thread.
    void updateFill();
    // Frames between read and write position, 0 .. size - 1 (0 for a ring without size).
    int32_t distance() const;
};

// A sample or mark of a ring. The device's callback reads and clears the frames of its period
// while the delivering side writes the frames after the write position; when the reader has
// overtaken the writer (an underrun, a provisional tail) both meet on the same frames. Every
// access is therefore a relaxed atomic one: the same plain load or store on the processor, and
// no data race between the two sides.
template <class T>
inline T ringLoad(T& value)
{
    return std::atomic_ref<T>(value).load(std::memory_order_relaxed);
}
template <class T>
inline void ringStore(T& value, T next)
{
    std::atomic_ref<T>(value).store(next, std::memory_order_relaxed);
}
