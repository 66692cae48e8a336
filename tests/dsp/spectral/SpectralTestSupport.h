#pragma once

// Helpers of the spectral tests: a stand-in for the sample-set pool's big-float buffers, the
// process-wide transforms, the run-time check log and test signals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/ExceptionsLog.h"
#include "core/TextOutbox.h"
#include "dsp/spectral/BigFloatSource.h"
#include "platform/RealFft.h"
#include "tests/settings/ScratchFolder.h"

// Three big-float buffers with in-use flags and guards, recording every claim and release as
// "c0", "r2" and so on. A claim of a buffer in use or a release with a damaged guard or of a
// free buffer counts as a fault.
class TestBigFloatSource : public BigFloatSource {
public:
    // Room for the calls of many rebuilds, so that recording them does not allocate.
    TestBigFloatSource() : data_(3 * static_cast<size_t>(kFloats), -1.0f) { calls.reserve(1024); }

    float* claimbigf(int32_t b) override
    {
        calls.push_back("c" + std::to_string(b));
        if (inUse_[b])
            ++faults;
        inUse_[b] = true;
        buffer(b)[kUsableFloats] = kGuard;
        return buffer(b);
    }
    void releasebigf(int32_t b) override
    {
        calls.push_back("r" + std::to_string(b));
        if (!(buffer(b)[kUsableFloats] == kGuard) || !inUse_[b])
            ++faults;
        inUse_[b] = false;
    }

    // Buffer b's floats, also after its release (a release keeps the data).
    float* buffer(int32_t b) { return data_.data() + static_cast<size_t>(b) * kFloats; }
    // The calls so far, joined by blanks.
    std::string callText() const
    {
        std::string text;
        for (const std::string& c : calls)
            text += (text.empty() ? "" : " ") + c;
        return text;
    }
    bool anyInUse() const { return inUse_[0] || inUse_[1] || inUse_[2]; }

    std::vector<std::string> calls;
    int faults = 0;

private:
    std::vector<float> data_;
    bool inUse_[3] = {false, false, false};
};

// Makes the process-wide transforms for a test suite.
class TransformTables {
public:
    TransformTables() { RealFft::acquireTables(); }
    ~TransformTables() { RealFft::releaseTables(); }
};

// Sends the process's run-time checks to a log file of the test's own and reads it back. The
// checks reach the log through the process's text outbox, which the reads flush (texts queued
// before the object are written where they belonged).
class CheckLog {
public:
    CheckLog()
    {
        TextOutbox::process().flush();
        ExceptionsLog::process().setFolder(folder_.path());
    }
    ~CheckLog()
    {
        TextOutbox::process().flush();
        ExceptionsLog::process().setFolder("");
    }
    // Check lines logged so far that carry text.
    int count(const std::string& text) const
    {
        TextOutbox::process().flush();
        std::ifstream in(folder_.file(ExceptionsLog::kFileName));
        std::string line;
        int n = 0;
        while (std::getline(in, line))
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    ScratchFolder folder_;
};

// A reproducible random signal of count samples in -amplitude .. amplitude.
inline std::vector<float> randomSignal(size_t count, float amplitude, uint32_t seed = 1234)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    std::vector<float> signal(count);
    for (float& s : signal)
        s = distribution(generator);
    return signal;
}

// amplitude x sin(2 pi f n / rate + phase) for n = 0 .. count - 1.
inline std::vector<float> sine(size_t count, double f, double rate, double amplitude, double phase = 0.0)
{
    std::vector<float> s(count);
    for (size_t n = 0; n < count; ++n)
        s[n] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * f * static_cast<double>(n) / rate + phase));
    return s;
}
