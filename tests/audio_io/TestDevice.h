#pragma once

#include "audio_io/DeviceInput.h"
#include "audio_io/OutputChannelBank.h"

// A sound-card device with both sides and no driver behind it: the tests play its callbacks.
class TestDevice final : public DeviceInput, public OutputChannelBank {
public:
    TestDevice() = default;

    DeviceInput* capturePart() override { return this; }
    OutputChannelBank* streamTable() override { return this; }
    bool hasRequestedChannels() const override { return hasRequestedInputs() || hasRequestedOutputs(); }
    void resetChannelValues() override
    {
        DeviceInput::resetChannelValues();
        resetOutputChannelRecords();
    }
    double rateRatio() override { return measuredRatio; }

    // Marks the device open and started, as the overseer leaves a device that runs.
    void markRunning()
    {
        openFlag.set(true);
        startedFlag.set(true);
        errorText.clear();
    }

    double measuredRatio = 1.0;
};
