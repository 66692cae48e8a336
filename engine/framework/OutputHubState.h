#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class IoSlotTable;

// What framework B's output stage reads and keeps of the instance's I/O hub, by I/O kind (0 FM
// output, 1 low latency output, 2 input, 3 input 2, 4 normal output, 5 streaming output): the
// output switches, the buffer-fill watchdogs with their settings and state, and the FM output's
// decimation and tilt display scale. The framework holds it; the instance and the sound-card
// engine fill and clear its inputs, the output stage keeps the watchdog state.
//
// Threads: every field is one atomic value read and written without a lock. The settings side
// writes the switches and watchdog settings, the engine writes appliedBufferSize and clears the
// watchdog state of an output it resets, the collect thread keeps the watchdog state, the main
// thread reads the restart flags for the status text. A stale value costs at most one sub-block's
// decision.
struct OutputHubState {
    static constexpr int kKinds = 6;
    static constexpr int kFmOutput = 0;
    static constexpr int kNormalOutput = 4;
    static constexpr int kStreamingOutput = 5;

    static constexpr const char* kOverflowText = "Stream restarted after BUFFER OVERFLOW";
    static constexpr const char* kUnderflowText = "Stream restarted after BUFFER UNDERFLOW";

    // The watchdog arrays a record of this type works on. Framework B's own record keeps them
    // itself (a set of its own, made with the record); the I/O hub keeps them in its own record,
    // at their places there, and links this part to them (IoHub).
    struct WatchFields {
        std::atomic<bool> autoRestart[kKinds];
        std::atomic<float> restartBelow[kKinds];
        std::atomic<float> restartAbove[kKinds];
        std::atomic<bool> belowLatched[kKinds];
        std::atomic<bool> aboveLatched[kKinds];
        std::atomic<float> outOfRangeSeconds[kKinds];
        std::atomic<float> restartProgress[kKinds];
        std::atomic<bool> restartedAfterOverflow[kKinds];
        std::atomic<bool> restartedAfterUnderflow[kKinds];
        std::atomic<float> appliedBufferSize[kKinds];
    };
    // Where a record keeps those arrays.
    struct WatchLinks {
        std::atomic<bool> (&autoRestart)[kKinds];
        std::atomic<float> (&restartBelow)[kKinds];
        std::atomic<float> (&restartAbove)[kKinds];
        std::atomic<bool> (&belowLatched)[kKinds];
        std::atomic<bool> (&aboveLatched)[kKinds];
        std::atomic<float> (&outOfRangeSeconds)[kKinds];
        std::atomic<float> (&restartProgress)[kKinds];
        std::atomic<bool> (&restartedAfterOverflow)[kKinds];
        std::atomic<bool> (&restartedAfterUnderflow)[kKinds];
        std::atomic<float> (&appliedBufferSize)[kKinds];
    };

    // Framework B's own record, with watchdog arrays of its own: every switch off, every
    // watchdog at its reset values and idle, no buffer size applied yet (-1.0), no decimation,
    // tilt display scale 1.0. Not on an audio thread (it allocates the arrays).
    OutputHubState();
    OutputHubState(const OutputHubState&) = delete;
    OutputHubState& operator=(const OutputHubState&) = delete;

private:
    // Framework B's own arrays (null in the I/O hub, which keeps them in its record).
    std::unique_ptr<WatchFields> ownFields_;
    explicit OutputHubState(std::unique_ptr<WatchFields> own);

protected:
    // The I/O hub's part: linked to the hub's own arrays, which the hub's init gives their values
    // (they are not yet built while this part is). The switches start off.
    explicit OutputHubState(const WatchLinks& links);

public:
    // The output is on.
    std::atomic<bool> enabled[kKinds];
    // The instance's hold of the normal output: while set, the collect step delivers nothing to
    // it (the streaming output goes on). The settings commit copies it from the processor.
    std::atomic<bool> normalOutputHeld {false};

    // Watchdog settings (the settings tree's page pass writes kind 4; kind 0 keeps its reset
    // values): the watchdog runs; lower and upper thresholds of the doubled fill (1.0 = 100 %);
    // the upper one counts only below 1.9995.
    std::atomic<bool> (&autoRestart)[kKinds];
    std::atomic<float> (&restartBelow)[kKinds];
    std::atomic<float> (&restartAbove)[kKinds];
    // Watchdog state, the restart statistics (the output stage): the current out-of-range
    // stretch began too empty / too full (latched on its first block); audio seconds out of range
    // in this stretch; the published ratio of that time to appliedBufferSize + 10 s; whether the
    // last requested restart ended a stretch that began too empty (underflow) / too full
    // (overflow).
    std::atomic<bool> (&belowLatched)[kKinds];
    std::atomic<bool> (&aboveLatched)[kKinds];
    std::atomic<float> (&outOfRangeSeconds)[kKinds];
    std::atomic<float> (&restartProgress)[kKinds];
    std::atomic<bool> (&restartedAfterOverflow)[kKinds];
    std::atomic<bool> (&restartedAfterUnderflow)[kKinds];
    // Seconds of the output's buffer as the engine applied it (-1.0 until it has).
    std::atomic<float> (&appliedBufferSize)[kKinds];

    // The instance's slot table in the sound-card engine: the output devices the watchdogs, the
    // block driver's status history and the input drift step measure, and the restarts the
    // watchdogs request (null: nothing is measured). The hub's init clears it. The engine's
    // record lists behind it exist only from the engine's attach of the instance on, which comes
    // after the processor's construction, so the audio road sets it at that attach and clears it
    // before the detach (AudioRoad::start and stop), not the processor's constructor.
    std::atomic<IoSlotTable*> slotTable{nullptr};

    // Thin the FM output block to the normal output's rate (the block preparation sets it). The
    // per-block set-up's flag of a raised FM output (BlockPlan::fmOutputRaised) is this byte: the
    // set-up writes it here and the output stage reads it, one field under two names.
    std::atomic<bool> fmDecimation{false};
    // Factor of the samples written to the tilt stage's two display buffers: the FM output's
    // delivery gain, entry 0 of the hub's gains (0.707 after a connection reset), which the block
    // preparation copies here before every block; 1.0 until the first block.
    std::atomic<float> tiltDisplayScale{1.0f};

    // The connection reset: every watchdog off, thresholds 0.0 and 2.0. The restart statistics
    // stay: a second reset of the connections (the processing defaults run one while the instance
    // is built) leaves what the watchdogs counted, as it leaves every other value the running side
    // keeps.
    void resetConnections();
    // The restart statistics of every kind cleared (no latched flag, no time out of range, no
    // progress, no restart flag): the hub's init, and the construction of a record of this type.
    void clearRestartStatistics();
    // The output's stream started again (a device reopened, the watchdog's own restart among
    // them): its latched flags, time and progress cleared. Mend of a fault: the restart flags
    // stay. The watchdog's own restart comes through this same reset, so clearing them here
    // would wipe the cause the moment the device runs again, and the status text would never
    // show "Stream restarted after BUFFER OVERFLOW" or "Stream restarted after BUFFER UNDERFLOW"
    // for the restart it is about; the next restart request or a changed configuration replaces
    // them.
    void clearAfterRestart(int kind);
    // The output's connection configuration changed: its time and restart flags cleared.
    void clearAfterReconfiguration(int kind);
    // The restart part of the output's status text: the overflow text when the last restart came
    // after an overflow, else the underflow text when it came after an underflow, else null.
    const char* restartText(int kind) const;
};
