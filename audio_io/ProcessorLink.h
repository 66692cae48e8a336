#pragma once

#include "audio_io/DriftControlBlock.h"

// What the engine reads and writes of the processing instance (its InstanceProcessor and I/O hub)
// once per service step. Values are single words read without a lock; every call returns at once.
// The engine's service thread calls all of these except the framework operations, which the
// device callbacks call while they place a ring (see RingSyncHost).
class ProcessorLink {
public:
    virtual ~ProcessorLink() = default;

    // Input's gains (left, right), renewed by the processing every block, and Input 2's gain.
    virtual float inputGainLeft() const = 0;
    virtual float inputGainRight() const = 0;
    virtual float input2Gain() const = 0;
    // Input's channel selection: 0 stereo, 1 left, 2 right, 3 mono, 1000 swap.
    virtual int channelSelection() const = 0;
    // Input 2 is added to Input / is Input's backup.
    virtual bool addToInput1() const = 0;
    virtual bool addToInput1AsBackup() const = 0;
    // Input 2's backup thresholds: the level (fraction of full scale) and the seconds of silence.
    virtual float backupLevel() const = 0;
    virtual float backupSeconds() const = 0;
    // The backup's fade times in seconds: in when it takes over, out when Input returns.
    virtual float backupFadeInSeconds() const { return 1.0f; }
    virtual float backupFadeOutSeconds() const { return 0.1f; }
    // The instance's sample rate in Hz.
    virtual int sampleRate() const = 0;
    // The hand-over's input check failed for a block of the given seconds: the processing adds
    // them to its fault time. True when the sum would pass the processing's limit; the fault time
    // is then 0 again and the hand-over resets its input.
    // The engine's hand-over does not call it: the input-latency check that would feed it can
    // never act (see the hand-over's gathering), so the fault time of a running program stays 0.
    virtual bool addHandOverFault(float seconds) = 0;

    // The hub's I/O flags by kind: the I/O is enabled; Input 2 is switched on.
    virtual bool ioEnabled(int kind) const = 0;
    virtual bool input2On() const = 0;
    // Publishes which inputs feed the processed signal this block.
    virtual void setInputsActive(bool input1, bool input2) = 0;
    // While the backup is engaged both input read-outs show their override value; called every
    // block, marks the read-outs changed only when their state changes.
    virtual void showBackupOnInputReadouts(bool engaged) = 0;

    // Drift correction of Input (slot 0), Input 2 (slot 1) and the Normal output (slot 2): reads
    // the settings values, and takes back the reported values and the active flag.
    virtual void readDriftSettings(int slot, DriftControlBlock& settings) const = 0;
    virtual void writeDriftReport(int slot, const DriftControlBlock& report) = 0;

    // An output of the kind restarts: its fade-in starts from silence (over one second, ten while
    // the hub fades slowly) and its buffer watchdog starts afresh; the cause of the last restart
    // stays for the output's status text.
    virtual void restartOutput(int kind) = 0;
    // An output of the kind is silent until its next restart (its fade-in held at silence): its
    // streams run again, and what the processing holds from before is about to be dropped.
    virtual void holdOutput(int kind) { (void)kind; }
    // An output of the kind plays from a new, silent ring from now on (under the device mutex,
    // which every delivery holds): its fade-in starts again from silence, so that the ring's first
    // frame is the fade's first; a held fade-in stays held.
    virtual void outputRingRenewed(int kind) { (void)kind; }
    // The engine's I/O-settings step has pushed changed I/O settings (set under the device mutex):
    // no block is delivered until the next device step has taken them over and says so with
    // ioReconfigurationTaken (also under the device mutex).
    virtual void ioReconfigurationPushed() {}
    virtual void ioReconfigurationTaken() {}
    // The hub asked for a restart of every device (cleared by taking it).
    virtual bool takeRestartRequest() = 0;
    // The hub asked for its connections to be pushed again and for every open device to show its
    // error text afresh, as after a reset of its connection defaults (cleared by taking it).
    virtual bool takeDeviceRefreshRequest() = 0;

    // Adds frames to the queued-frame counter of the main framework (B) or of the small-block
    // framework (A, ignored when there is none). Atomic.
    virtual void addQueuedFrames(bool frameworkA, int frames) = 0;
    virtual bool hasFrameworkA() const = 0;
    // Tries the framework's hand-over lock without waiting; holding it gives the frames buffered in
    // it. Real-time safe.
    virtual bool tryTakeFramework(bool frameworkA, int& bufferedFrames) = 0;
    virtual void giveFrameworkBack(bool frameworkA) = 0;
};
