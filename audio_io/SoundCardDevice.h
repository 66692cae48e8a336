#pragma once

#include "audio_io/AudioMutex.h"
#include "audio_io/CaptureReader.h"
#include "audio_io/DeviceInterface.h"
#include "audio_io/DeviceText.h"
#include "audio_io/EngineLayout.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

class DeviceInput;
struct EngineLocks;
class OutputChannelBank;
class StreamDevice;

// The device interface that every sound-card device object has once: the virtual base of its
// input side (DeviceInput) and of its output channel bank (OutputChannelBank). It carries the
// device's open/started/restart/running requests, its error texts, its watchdog and one
// CaptureReader per (instance, I/O slot, record index). Its per-use state is that reader table
// alone: nothing in the engine reads or writes a further tracked index or a table of stream
// entries at this level, nor name buffers or device markers on the input side (DeviceInput), so
// the device keeps none.
//
// Its versions of the status text (no text of its own: it tells whether the error text is
// empty), the state reset, the channel reset and the name code (-1) are the base device's, which
// the two device classes keep or extend: StreamDevice (both stream parts of a PortAudio device)
// and AsioDevice (the engine's own). StreamDevice's class comment says which serves each kind.
//
// Threads: the overseer thread opens, starts, stops and watches the device; the engine's service
// thread reads its state and readers; the device's own callback thread only resets the watchdog.
class SoundCardDevice {
public:
    // Time-out of a device that no longer calls back, after the first state reset.
    static constexpr int kCallbackTimeoutMs = 5000;

    virtual ~SoundCardDevice() = default;
    SoundCardDevice(const SoundCardDevice&) = delete;
    SoundCardDevice& operator=(const SoundCardDevice&) = delete;

    // The device should be open (committed) / is open (current).
    DeviceInterface<bool> openFlag;
    // The device's streams are started.
    DeviceInterface<bool> startedFlag;
    // The device is to be closed and opened again (its channel set or its state changed). This
    // is the device state's "must be restarted" value (4): a state that is a set of requests here
    // rather than one number, so the restart is its own flag. The overseer tests its committed
    // copy on every pass (devicePass), stops the device, flags its users, clears the flag and
    // opens the device again.
    DeviceInterface<bool> restartFlag;
    // The device runs its channels.
    DeviceInterface<bool> runningFlag;
    // What the user sees while the device fails; empty while it works.
    DeviceText errorText;
    // The last error, kept for display after the error clears.
    DeviceText lastErrorText;
    // Frames of one device buffer as the driver reported it, and the block length used for fill
    // figures (1 when unknown).
    std::atomic<int32_t> blockSize {0};
    std::atomic<int32_t> blockLength {0};
    // The sample rate the device runs at (0 while closed), and the one its users asked for.
    std::atomic<int32_t> sampleRate {0};
    std::atomic<int32_t> requestedRate {0};
    // Watchdog: reset by every callback, raised by the overseer.
    std::atomic<int32_t> msSinceCallback {0};
    std::atomic<bool> callbackSeen {false};
    // The watchdog's time-out in milliseconds (40000 until the first state reset).
    int32_t timeoutMs = 40000;
    // Reopen attempts counted by the watchdog.
    int32_t timeoutAttempts = 0;

    // The reader of (instance, I/O slot, record index); the caller keeps the indexes in range.
    CaptureReader& reader(int instance, int slot, int record) { return readers_[instance][slot][record]; }

    // The device's input side, or null for a device without capture.
    virtual DeviceInput* capturePart() { return nullptr; }
    // The device's output channel bank, or null.
    virtual OutputChannelBank* streamTable() { return nullptr; }
    // The stream device, or null for the engine's own device.
    virtual StreamDevice* asStreamDevice() { return nullptr; }
    // Whether this is the engine's own (driver-served) device, whose fills are read raw.
    virtual bool isEngineOwnDevice() const { return false; }
    // The device's measured clock ratio; 1.0 for a device that does not measure its clock, -1
    // while a measurement is not ready.
    virtual double rateRatio() { return 1.0; }

    // The open operation: this base version is the attempt throttle. It returns false while fewer
    // than min(1000 x attempts + 4000, 30000) ms have passed since the last attempt (no wait
    // before the first), else counts the attempt and returns true. Overseer thread.
    virtual bool open();
    // Makes the open device ready to run its requested channels at the rate; false with the
    // device's error text set when it cannot. Overseer thread.
    virtual bool setupChannels(int rate);
    // Starts the device; false with the error text set when it fails.
    virtual bool start();
    // Stops and closes the device's streams; the device can be opened again.
    virtual bool stop();
    // Whether any channel of the device is requested (an input use count above 0 or an output
    // mapping), by the committed copies.
    virtual bool hasRequestedChannels() const { return false; }
    // Refreshes the device's own status text from its streams; true when it is not empty.
    virtual bool updateStatusText() { return !errorText.empty(); }
    // The watchdog found the device silent past its time-out.
    virtual void timedOut() {}
    // The device's host went away in a way that only a new process can recover from.
    virtual bool hostLost() const { return false; }
    // An open stream of the device lost its host (which may come back): the device has to be
    // closed and found again. Overseer thread.
    virtual bool streamsLost() const { return false; }
    // The outputs went silent when the host's rate moved, and the rate has come back to the one
    // the streams opened at before the processing followed the move: nothing but a restart of
    // the device brings them back. Overseer thread.
    virtual bool silentAtItsOwnRate() const { return false; }
    // A short code of the device's name for the displays (-1 none).
    virtual int32_t nameCode() const { return -1; }

    // Resets the device state, in this order: the refresh step, an empty error text, a fresh time
    // stamp (nanoseconds of the performance counter), the channel reset and the 5000 ms time-out.
    // The channel reset already sees the empty text and the new stamp.
    virtual void resetState();
    // The channel reset. This base version frees the device's input channels: each of the 64
    // use counts 0 in both copies, each of the 64 flags clear (a device without an input side
    // has none). A device with an output side runs it first and then frees its outputs.
    virtual void resetChannelValues();
    // The refresh step of the state reset.
    virtual void refresh() {}
    // Brings the device's requested channel values into effect: the lone value (the output
    // side's channel count) always; then, when any of the 64 per-channel values (the input
    // side's use counts, the output side's assignments) differs from its request, all 64 in
    // channel order under engineMutex, waited for at most kEngineMutexWaitMs (a wait that times
    // out copies none of them, unreported). Without such a difference it takes no mutex.
    // One version serves every device: the values live on the device's two sides, which every
    // device reaches through capturePart and streamTable, so no device level needs its own.
    // The engine's threads run it while they hold engineMutex already: a caller that holds it
    // passes through, as the engine's mutex lets its holder in again. Engine threads only.
    virtual void syncChannelValues();

    // The device runs: open and started, with an empty error text. Any thread.
    bool runs() const { return openFlag.current() && startedFlag.current() && errorText.empty(); }
    // Sets the error text (an empty text empties it). The last error is left as it is: a restart
    // keeps the error text it finds as the last error (the restart's requests and the overseer's
    // restart itself).
    void setError(std::string_view text);

    // The drift-resampler set-up of one reader (engine service thread): resampling follows mode;
    // with mode 1 the reader's resampler takes the block length, the fill measure
    // 0.5 x (fillB + fillC) / fillA (0.5 when fillA or fillB is negative or not a number), the
    // fill base (fillA, 1.0 when negative) and the ratio. A reader that has no resampler yet is
    // marked for createWantedResamplers and stays without resampling until it has one: the set-up
    // runs with the device mutex held, which the output delivery waits for, so it never allocates.
    void setupReaderResampler(int instance, int slot, int record, int mode, float fillA, float fillB,
                              float fillC, double ratio);
    // Builds a resampler, in its initial state, for every reader that the set-up marked, and
    // hands each over under the service and the device mutex (waited for at most waitMs each).
    // A reader whose resampler could not be allocated ("Memory allocation of size %d failed.\n")
    // stays without one until a later set-up asks again; one that could not have the mutexes is
    // served by a later call. Overseer thread, never on the audio path.
    void createWantedResamplers(const EngineLocks& locks, int waitMs);

    // The overseer's watchdog, given the milliseconds since its previous pass: for a device that
    // is open and started and shows no error, adds them (at most 1000) to msSinceCallback and,
    // past the time-out, counts a reopen attempt and sets "Device timed out - reopen attempt %d".
    // A callback seen since the last pass sets the attempt count back to 0. True when the device
    // timed out in this pass.
    bool watchdogTick(int elapsedMs);

    // The engine's device mutex, which syncChannelValues takes for its bulk copy; set by the
    // engine as it enters the device in its table (null: a device of no engine, whose sync has
    // no mutex to take).
    AudioMutex* engineMutex = nullptr;
    // The clock of the open throttle (milliseconds); tests put their own in place.
    int64_t (*msClock)() = nullptr;
    // Earlier open attempts and the time of the last one.
    int32_t openAttempts = 0;
    // The engine stopped the device's streams since they last ran (overseer only): when they run
    // again, their users start as after a restart.
    bool stoppedSinceRun = false;
    // How long the overseer has waited for the fade-out of a restart (overseer only).
    int32_t fadeOutWaitedMs = 0;
    int64_t lastAttemptMs = 0;
    // When the state was last reset (nanoseconds of the performance counter), as the device
    // account that gives the reset step by step stamps it; a shorter account says milliseconds.
    // Nothing reads the stamp.
    int64_t stateStamp = 0;

protected:
    SoundCardDevice();
    int64_t nowMs() const;
    // The performance counter in nanoseconds.
    static int64_t perfCounterNs();

private:
    CaptureReader readers_[kEngineInstances][kIoSlotCount][kRecordsPerSlot];
    // Some reader was marked for a resampler since createWantedResamplers last looked.
    std::atomic<bool> resamplersWanted_ {false};
};
