#pragma once

#include "TestDevice.h"
#include "audio_io/EngineInputList.h"

#include <vector>

// An input list whose record 0 is enabled and open on a test device that captures channels 0 and
// 1, synchronised for instance 0.
struct OpenInput {
    explicit OpenInput(int slot, int rate = 48000, int ringFrames = 8192) : list(slot)
    {
        list.buildRecords(); // as the instance's attach does
        list.resetRecords(true, false); // as the instance's start does: gains 1.0
        device.channelValues[0].set(1);
        device.channelValues[1].set(1);
        device.prepareCapture(2, ringFrames);
        device.markRunning();
        device.captureFrames(nullptr, 0, 2);
        DeviceSlot& slot0 = list.record(0).deviceSlot;
        slot0.enabled.set(true);
        slot0.sampleRate.set(rate);
        slot0.leftChannel.set(0);
        slot0.rightChannel.set(1);
        slot0.device = &device;
        slot0.open = true;
    }
    // Captures count frames of a constant (left, right) in sample units.
    void capture(float left, float right, int count)
    {
        std::vector<float> frames(2 * std::size_t(count));
        for (int f = 0; f < count; ++f) {
            frames[std::size_t(2 * f)] = left / 32768.0f;
            frames[std::size_t(2 * f + 1)] = right / 32768.0f;
        }
        device.captureFrames(frames.data(), count, 2);
    }
    // Moves the reader of record 0 on by n frames, as the service step does after a block.
    void consume(int n)
    {
        CaptureReader& reader = device.reader(0, list.ioSlot, 0);
        reader.readPosition = (reader.readPosition.load() + n) % device.ringLength();
    }

    TestDevice device;
    EngineInputList list;
};
