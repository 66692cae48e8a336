#pragma once

#include "audio_io/DeviceInput.h"
#include "audio_io/EngineLayout.h"
#include "audio_io/EngineLocks.h"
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
        SoundCardDevice::resetChannelValues();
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

    // The overseer's part of the drift set-up: the resamplers that the set-ups asked for.
    void buildWantedResamplers()
    {
        AudioMutex deviceMutex;
        AudioMutex serviceMutex;
        std::atomic<bool> workPending {false};
        createWantedResamplers({deviceMutex, serviceMutex, workPending}, kEngineMutexWaitMs);
    }
    // A set-up of a reader with resampling, its resampler built, and the set-up again, as the
    // service steps before and after an overseer pass make them.
    void setUpResampling(int instance, int slot, int record, float fillA = 1.0f, float fillB = 1.0f,
                         float fillC = 0.0f, double ratio = 1.0)
    {
        setupReaderResampler(instance, slot, record, 1, fillA, fillB, fillC, ratio);
        buildWantedResamplers();
        setupReaderResampler(instance, slot, record, 1, fillA, fillB, fillC, ratio);
    }

    double measuredRatio = 1.0;
};
