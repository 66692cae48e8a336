#pragma once

// What the engine needs of the runner that takes its input blocks: the runner's block ring
// (written by the hand-over, flushed by the service step) and its stop flags. The runner
// implements it; every call comes from the engine's service thread ("SCProcessingThread").
class InputBlockSink {
public:
    virtual ~InputBlockSink() = default;

    // The application asked the runner to quit: the hand-over does nothing at all.
    virtual bool quitRequested() const = 0;
    // The runner's processing has been told to stop: blocks are dropped.
    virtual bool processingStopped() const = 0;
    // Writes one block into the ring: frames (1 to 4096) of two channels at sampleRate, the Input
    // samples (2 x frames floats, interleaved, 16-bit scale) and the Input 2 samples or null;
    // fromDevice tells whether the Input samples hold audio a device captured (false: the
    // warning tone or silence of an input without a working device). While the ring has no room
    // it waits in steps of 500 ms, posting the time-out message to the message channel after each
    // step that found none; it gives up only when the processing stops. False when the block was
    // not written.
    virtual bool writeBlock(int frames, int sampleRate, const float* input, const float* input2,
                            bool fromDevice) = 0;
    // Drops every queued block: waits up to timeoutMs for the ring's mutex; on success gives the
    // frames dropped and the frames written since the last flush (and moves that mark), and
    // returns true.
    virtual bool flushQueued(int timeoutMs, int& droppedFrames, int& framesSinceMark) = 0;
    // Whether the ring holds no block.
    virtual bool ringEmpty() const = 0;
    // Waits up to timeoutMs for the end of the processing thread's next turn; false on time-out.
    virtual bool waitTurnDone(int timeoutMs) = 0;
    // After a flush: takes the dropped frames off framework B's queued-frame counter (a counter
    // they overdraw restarts the framework's gathering), settles each framework's frames gathered
    // toward its next block (never below 0) and realigns the processing's block phase (the device
    // side of the resynchronisation is the engine's own). True when done.
    virtual bool resyncAfterFlush(int droppedFrames, int framesSinceMark) = 0;
};
