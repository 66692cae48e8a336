#pragma once

// What an output channel bank needs of the engine to place a freshly connected ring relative to
// the processing pipeline. Called from device callbacks: every operation returns at once.
class RingSyncHost {
public:
    virtual ~RingSyncHost() = default;

    // Tries the engine's device mutex without waiting.
    virtual bool tryLockDevices() = 0;
    virtual void unlockDevices() = 0;
    // Tries, without waiting, the hand-over lock of the framework that feeds the I/O slot of the
    // instance (the small-block framework for the Low latency output, the main one for the
    // others); holding it, gives the frames buffered in it.
    virtual bool tryTakeFramework(int instance, int slot, int& bufferedFrames) = 0;
    // Gives the framework back (releases its hand-over lock and signals it).
    virtual void giveFrameworkBack(int instance, int slot) = 0;
    // The frames that the instance's inputs can deliver now (the raw ring distance with raw).
    virtual int inputFramesReady(int instance, bool raw) = 0;
};
