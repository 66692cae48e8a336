#pragma once

// The processing side's value sources as the pages see them, written by a test or a benchmark:
// the pages' meters read them as they read the running program's.

#include "params/MeterHistory.h"
#include "params/MeterReadout.h"
#include "settings/PageLinks.h"

#include <cstdio>
#include <string>

// A one-value source: the values the test set, the same for every view.
class FakeReadoutSource : public MeterReadoutSource {
public:
    float a = -1.0f, g = -1.0f, bl = -1.0f, bg = -1.0f, current = -1.0f;
    float held = -1.0f;
    float lastDelay = -1.0f;

    void fetch(int, uint8_t, float& outA, float& outG, float& outBl, float& outBg, float& outHeld) override
    {
        outA = a;
        outG = g;
        outBl = bl;
        outBg = bg;
        outHeld = held;
    }
    void fetchAt(int view, float delay, uint8_t flag, float& outA, float& outG, float& outBl, float& outBg,
                 float& outHeld) override
    {
        lastDelay = delay;
        fetch(view, flag, outA, outG, outBl, outBg, outHeld);
    }
    float currentReading(uint8_t) override { return current; }
};

// The I/O hub's status texts by connection.
class FakeTextSource : public MeterTextSource {
public:
    bool on = true;
    std::string texts[6];
    bool active() const override { return on; }
    bool fetchText(int32_t key, char (&text)[kTextSize]) override
    {
        if (key < 0 || key >= 6 || texts[key].empty())
            return false;
        std::snprintf(text, kTextSize, "%s", texts[key].c_str());
        return true;
    }
};

// The processing side as the pages see it: value sources the test writes.
class FakeMeterLinks : public PageLinks {
public:
    FakeReadoutSource cpu[9];
    FakeReadoutSource buffers[5];
    FakeReadoutSource mpx;
    FakeTextSource texts;
    // Input channels 1 and 2, output channels 1 and 2 (newest entry only: no time base).
    MeterHistory histories[4];

    MeterReadoutSource* cpuUsage(int which) override { return which >= 0 && which < 9 ? &cpu[which] : nullptr; }
    MeterReadoutSource* bufferUsage(int io) override { return io >= 0 && io < 5 ? &buffers[io] : nullptr; }
    MeterTextSource* ioTexts() override { return &texts; }
    MeterHistory* levels(int which) override { return which >= 0 && which < 4 ? &histories[which] : nullptr; }
    MeterReadoutSource* mpxPower() override { return &mpx; }

    // One new entry of the four level histories: input channels, output channels.
    void pushLevels(float in1, float in2, float out1, float out2)
    {
        const float v[4] = {in1, in2, out1, out2};
        for (int i = 0; i < 4; ++i) {
            histories[i].append(v[i], v[i], -1.0f, -1.0f, -1.0f);
        }
    }
};
