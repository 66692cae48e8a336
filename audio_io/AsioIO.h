#pragma once

#include "audio_io/AsioDriver.h"
#include "audio_io/AsioDriverCatalog.h"
#include "audio_io/AsioDriverRegistry.h"
#include "audio_io/AsioTimingLog.h"
#include "audio_io/AudioMutex.h"
#include "audio_io/AudioWakeEvent.h"
#include "audio_io/DeviceText.h"
#include "audio_io/PlacementSetting.h"
#include "audio_io/PeriodMeter.h"
#include "audio_io/RateHistory.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AsioDevice;

// The host side of ASIO for the process: the catalogue of installed drivers, the loaded-driver
// list with its current driver, what the device's open prepares for the driver (channel counts,
// the ordered channel list, the block size), the records handed to the driver, the error text of
// the last failing step, and the buffer switch with its rate measurement.
//
// Threads: the open, set-up, start and stop run on the engine's overseer thread while no driver
// runs; the buffer switch runs on the driver's thread while connected is set; the control panel
// and the glitch counts are the settings page's (the model's actions and the refresh passes).
class AsioIO {
public:
    static constexpr int kMaxBuffers = 128;
    static constexpr int kMeterWindow = 16384;

    // Builds the host over a registry and reads its catalogue. placementApi makes the system
    // calls of the driver thread's placement (tests record them instead).
    explicit AsioIO(AsioDriverRegistry& registry, ThreadPlacementApi& placementApi = systemThreadPlacementApi());
    ~AsioIO();
    AsioIO(const AsioIO&) = delete;
    AsioIO& operator=(const AsioIO&) = delete;

    // The process's ASIO host over the system's registry (empty on Linux), built before main.
    static AsioIO& instance();

    // The host record, member by member in its order.

    // Open every channel of the driver, requested or not. The I/O page's page-state pass hands
    // its switch over (through the page links) on every pass; the device's open reads it.
    std::atomic<bool> openAllChannels {false};
    // Channels the driver reports, and channels opened.
    int32_t driverInputCount = -1;
    int32_t driverOutputCount = -1;
    int32_t inputBufferCount = 0;
    int32_t outputBufferCount = 0;
    // The buffer records handed to the driver, and the driver's facts about each buffer's channel.
    AsioBufferInfo bufferInfos[kMaxBuffers];
    AsioChannelInfo channelInfos[kMaxBuffers];
    // Block size in samples, and how many sizes above it (one sample apart) the buffer creation
    // may try.
    int32_t blockSize = -1;
    int32_t blockSizeRetrySpan = 0;
    // Call the driver's outputReady after each switch (cleared when it fails).
    std::atomic<bool> useOutputReady {false};
    // A driver is running.
    std::atomic<bool> connected {false};
    bool inputChannelOpen[64] = {};
    bool outputChannelOpen[64] = {};
    // Driver channel of each buffer: the opened inputs ascending, then the opened outputs
    // ascending; -1 marks a free entry.
    int32_t bufferChannels[kMaxBuffers] = {};
    // The driver asked for a reset, a resync, or reported changed latencies.
    std::atomic<bool> resetRequested {false};
    // The buffer switch feeds timingLog while this is set (and a log is named). Nothing on this
    // system turns it on, so it stays false and the switch writes no log.
    bool timingLogEnabled = false;
    // The ASIO timing log the buffer switch feeds; none after construction.
    AsioTimingLog* timingLog = nullptr;
    // Signalled at the end of every buffer switch.
    AudioWakeEvent switchEvent;
    // The buffer switch's workaround setting: the I/O page's page-state pass hands the
    // workaround item's value over on every pass.
    std::atomic<int32_t> switchSetting {0};
    // Measures the switch period against the system clock; it keeps the rate query's last result.
    PeriodMeter<kMeterWindow> periodMeter;
    // Averages the measured rate ratios of periodMeter for the device's clock ratio.
    RateHistory<kMeterWindow> rateHistory;
    // The rate the channel set-up asks the driver for.
    float sampleRate = -1.0f;
    bool bufferFlags[64] = {};
    // Glitch counts of the buffer switch: recovered, not recovered. The ASIO page shows them and
    // its reset button clears them; nothing counts into them on this system (there are no ASIO
    // drivers).
    std::atomic<int32_t> glitchCounters[2] = {0, 0};
    // What the driver tells about itself.
    struct DriverInfo {
        int32_t asioVersion = 0;
        int32_t driverVersion = 0;
        char name[32] = {};
        char errorMessage[124] = {};
        void* systemReference = nullptr;
    } driverInfo;
    // The callback record handed to the driver: none until the channel set-up fills it
    // (fillCallbacks).
    AsioCallbacks callbacks;
    // The catalogue of installed drivers (driverNames.count() of them, by index), read once
    // when the host is built.
    const AsioDriverCatalog driverNames;
    // Text of the last failing ASIO step.
    DeviceText errorText;

    // Members of this system, after the host record's own.

    // The block size of the last buffers the driver created: 0 until ASIO is first opened, then
    // kept through a disconnect (read by the I/O page while the open may be under way).
    std::atomic<int32_t> blockSizeInUse {0};
    // The device the driver's channels serve (set by the engine's own device).
    AsioDevice* device = nullptr;

    const AsioDriverCatalog& catalog() const { return driverNames; }

    // The loaded-driver list: loads the driver of a display name (created on first use), makes it
    // current (removing the previous one, and loading it again when the new one fails). False
    // when no entry has the name or the driver could not be created.
    bool loadDriver(const std::string& displayName);
    // The current driver, or null; and its display name (empty when none).
    AsioDriver* currentDriver() const;
    std::string currentDriverName() const;
    // Releases the current driver; no driver is current afterwards.
    void removeCurrentDriver();
    // Whether the loaded-driver list exists.
    bool driverListCreated() const { return listCreated_; }
    // Shows the current driver's own settings dialog: the driver's answer, or kAsioNotPresent
    // when no driver is loaded.
    int32_t openControlPanel();

    // The CPU placement setting that the driver's thread follows: every buffer switch applies it
    // to the thread it runs on (the system is called only when the placement changed). No table:
    // the thread is placed no more and keeps what it applied last. Not on the driver's thread: it
    // waits until no switch reads the setting it replaces, so a table may go once it is no longer
    // named here.
    void setThreadPlacement(const PlacementSetting& setting);

    // Fills callbacks with the host's four callbacks and makes this host the one they reach
    // (overseer thread, before the buffer creation).
    void fillCallbacks();

    // The driver's period: plays the output rings into the driver's output buffers, captures its
    // inputs, completes the device period, measures it, feeds the timing log while it is enabled
    // and signals switchEvent. While not connected it only posts "AsioIO: BufferSwitch called
    // with connected == false (driver error?)." to the message channel. Real-time safe.
    void bufferSwitch(int32_t index, bool directProcess);
    // The period of a driver that hands its time information along: the same period as
    // bufferSwitch; the time information goes back to the driver unread.
    AsioTime* bufferSwitchTimeInfo(AsioTime* time, int32_t index, bool directProcess);
    void sampleRateDidChange(double) {}
    // Reset and resync requests and changed latencies (selectors 3, 5, 6) set resetRequested.
    int32_t asioMessage(int32_t selector, int32_t value);

    // Sizes the input conversion for the open channels (overseer thread, before the start).
    void prepareInputScratch();

private:
    // The process's host (static storage, see instance()).
    static AsioIO process_;
    // The host the callback addresses reach: the one whose channel set-up filled them last.
    static inline std::atomic<AsioIO*> callbackHost_ {nullptr};
    static void callbackBufferSwitch(int32_t index, int32_t directProcess);
    static void callbackSampleRateDidChange(double rate);
    static int32_t callbackAsioMessage(int32_t selector, int32_t value);
    static AsioTime* callbackBufferSwitchTimeInfo(AsioTime* time, int32_t index, int32_t directProcess);

    struct LoadedEntry {
        std::string name;
        std::unique_ptr<AsioDriver> driver;
    };
    bool openEntry(int index);
    // The switch's placement step; never waits: a switch that finds the setting being replaced
    // applies it at its next call.
    void applyThreadPlacement();

    // The loaded-driver list (created at the first open, kept until the process ends) and the
    // current driver: process-wide next to the host record, kept here with the host they serve.
    AsioDriverRegistry& registry_;
    bool listCreated_ = false;
    std::vector<LoadedEntry> loaded_;
    int currentIndex_ = -1;
    std::vector<float> inputScratch_;
    int inputStride_ = 0;
    ThreadPlacementApi& placementApi_;
    AudioMutex placementMutex_;
    PlacementSetting placement_;
    CpuPlacementState placementState_;
};
