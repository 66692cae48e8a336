#pragma once

#include "audio_io/AsioIO.h"
#include "audio_io/DeviceInput.h"
#include "audio_io/OutputChannelBank.h"
#include "audio_io/RateMeter.h"

// The engine's own device: the sound card reached through an ASIO driver instead of PortAudio.
// The engine creates exactly one. Its open, channel set-up, start and stop run on the overseer
// thread; the driver's buffer switch serves its channels.
class AsioDevice final : public DeviceInput, public OutputChannelBank {
public:
    // The block sizes of the block-size choice, in samples; a size of 0 or less means the driver's
    // preferred size. The choice is held to 0 .. kHighestBlockSizeChoice before the lookup, so the
    // three trailing -1 entries are reached by no choice: the table is the host's whole table,
    // while the block-size setting offers the choices 0 .. 22 only.
    static constexpr int kBlockSizeTableLength = 26;
    static constexpr int kHighestBlockSizeChoice = 22;
    static constexpr int32_t kBlockSizes[kBlockSizeTableLength] = {
        0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 240, 256, 384, 480, 512, 720, 960, 1024, 2048, 4096,
        -1, -1, -1};
    // The size a block-size choice opens the driver with (0 or less: the driver's preferred
    // size): values above 22 count as 22, negative ones as 0.
    static constexpr int32_t blockSizeForChoice(int32_t choice)
    {
        return kBlockSizes[choice < 0 ? 0 : (choice > kHighestBlockSizeChoice ? kHighestBlockSizeChoice : choice)];
    }

    explicit AsioDevice(AsioIO& host);
    ~AsioDevice() override;

    // The chosen driver (index into the catalogue; -1 none) and block-size choice.
    DeviceInterface<int32_t> driverSelection {-1};
    DeviceInterface<int32_t> blockSizeChoice {0};
    // Per side, inputs first: the requested channel count (committed: what the recount found
    // requested; current: what the channel set-up put in effect), and what the open found: the
    // driver's channel count, whether a requested channel is missing, and which channels are open.
    DeviceInterface<int32_t> requestedInputs {0};
    int32_t driverInputChannels = 0;
    bool inputMissing = false;
    bool inputOpen[kDeviceChannels] = {};
    DeviceInterface<int32_t> requestedOutputs {0};
    int32_t driverOutputChannels = 0;
    bool outputMissing = false;
    bool outputOpen[kDeviceChannels] = {};

    AsioIO& host() { return host_; }

    DeviceInput* capturePart() override { return this; }
    OutputChannelBank* streamTable() override { return this; }
    bool isEngineOwnDevice() const override { return true; }
    // The driver period's measured clock ratio (-1 until the measurement is complete).
    double rateRatio() override
    {
        return RateMeter<AsioIO::kMeterWindow>::measure(host_.periodMeter, host_.rateHistory);
    }
    bool hasRequestedChannels() const override { return hasRequestedInputs() || hasRequestedOutputs(); }

    // Loads and initialises the chosen driver, learns its channels and sizes, chooses the block
    // size and lists the channels to open (inputs first). Failures leave their text in the host's
    // error text and the device's, and the failure marks.
    bool open() override;
    // Creates the driver's buffers for the listed channels at the rate ("Error: Input channel %d is
    // used twice!", "Error: Output channel %d is used twice!", "ASIO channel not available (does
    // not exist or is in use; creating buffer failed)").
    bool setupChannels(int rate) override;
    // Starts the driver ("Starting ASIO processing failed (settings were set correctly)").
    bool start() override;
    // Stops and releases the driver.
    bool stop() override;
    // Copies the host's error text into the device's; true when the device now shows an error.
    bool takeOverError();
    // The host's status text is the device's.
    bool updateStatusText() override { return takeOverError(); }
    // The recount: sets the committed requested count of each side to the channels requested on
    // it now (input channels with users, output channels with an owner). Overseer thread.
    void recountRequested();
    void resetChannelValues() override;

private:
    bool failOpen(bool fromRunningCheck);
    bool failSetup(const char* text);
    int requestedInputCount() const;
    int requestedOutputCount() const;
    // Whether any input or output channel is in use by the values in effect.
    bool channelsInEffect() const;

    AsioIO& host_;
};
