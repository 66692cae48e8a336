#pragma once

// The processing side's value sources as the pages see them, written by a test or a benchmark:
// the pages' meters read them as they read the running program's.

#include "params/MeterHistory.h"
#include "params/MeterReadout.h"
#include "settings/PageLinks.h"

#include <cstdio>
#include <string>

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
    // The read-outs' rings; show() puts a reading in one.
    MeterHistory cpu[9];
    MeterHistory buffers[5];
    MeterHistory mpx;
    FakeTextSource texts;
    // Input channels 1 and 2, output channels 1 and 2 (newest entry only: no time base).
    MeterHistory histories[4];

    MeterHistory* cpuUsage(int which) override { return which >= 0 && which < 9 ? &cpu[which] : nullptr; }
    MeterHistory* bufferUsage(int io) override { return io >= 0 && io < 5 ? &buffers[io] : nullptr; }
    MeterTextSource* ioTexts() override { return &texts; }
    MeterHistory* levels(int which) override { return which >= 0 && which < 4 ? &histories[which] : nullptr; }
    MeterHistory* mpxPower() override { return &mpx; }

    // A read-out's ring without a time base, so that its read-out shows this one entry (a, g, bl,
    // bg; -1: no value) and no held extreme.
    static void show(MeterHistory& ring, float a, float g = -1.0f, float bl = -1.0f, float bg = -1.0f)
    {
        ring.append(a, g, bl, bg, -1.0f);
    }

    // One new entry of the four level histories: input channels, output channels.
    void pushLevels(float in1, float in2, float out1, float out2)
    {
        const float v[4] = {in1, in2, out1, out2};
        for (int i = 0; i < 4; ++i) {
            histories[i].append(v[i], v[i], -1.0f, -1.0f, -1.0f);
        }
    }
};
