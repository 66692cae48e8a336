#pragma once

#include "audio_io/EngineLayout.h"

class EngineInstance;
class InputBlockSink;

// The block hand-over of an engine-side instance: turns the frames the service step decided to
// take into one input block (Input's gains, the gathering of Input and of an independent Input 2,
// Input's channel selection) and writes it into the runner's block ring. It also publishes which
// inputs feed the processed signal. Runs on the engine's service thread only, holding the
// engine's service mutex but not its device mutex, so that a wait for room in the ring never
// blocks the device code or the stream callbacks.
class BlockHandOver {
public:
    BlockHandOver() = default;
    BlockHandOver(const BlockHandOver&) = delete;
    BlockHandOver& operator=(const BlockHandOver&) = delete;

    // Channel selections of Input.
    static constexpr int kStereo = 0;
    static constexpr int kLeft = 1;
    static constexpr int kRight = 2;
    static constexpr int kMono = 3;
    static constexpr int kSwap = 1000;

    // The runner whose block ring the hand-over fills; null while none is attached. Set and
    // cleared with the instance's runner (EngineInstance::setRunner).
    InputBlockSink* runner = nullptr;
    // The processing was primed by the attach.
    bool primed = false;
    // The Input block and the Input 2 block, interleaved stereo on the 16-bit scale. They keep
    // their content from one block to the next: only a gathering writes them (and a disabled
    // Input 2 slot clears Input 2's).
    float inputBlock[2 * kMaxBlockFrames] = {};
    float input2Block[2 * kMaxBlockFrames] = {};

    // Hands n frames (1 to 4096) of the instance over. feed says whether the small-block
    // framework is fed too; the hand-over itself does not use it. An input whose gathering fails
    // (its device is open but its capture does not run for the instance yet) has its slot marked
    // not ready and hands over its previous block once more, the channel selection applied to it
    // again.
    // The block goes with whether Input's gathering held audio a device captured (for the Rurez
    // tone detector, which holds its decision over a block that no device captured).
    void run(EngineInstance& instance, bool feed, int n);

    // Applies a channel selection to n interleaved frames in place.
    static void applyChannelSelection(float* block, int n, int selection);
};
