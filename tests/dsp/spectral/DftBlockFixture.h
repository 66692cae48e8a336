#pragma once

// A chain slot's surroundings for the FFT-domain block: its context, frame areas and frame
// formats with their window sets.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "SpectralTestSupport.h"
#include "dsp/chain/FftContext.h"
#include "dsp/spectral/DftBlock.h"
#include "dsp/spectral/SpectralBigfBlock.h"
#include "dsp/spectral/StftGeometry.h"
#include "platform/AlignedAlloc.h"

// 64-byte aligned floats, zero-filled.
class AlignedFloats {
public:
    explicit AlignedFloats(size_t count) : data_(static_cast<float*>(malloc_aligned(count * sizeof(float))))
    {
        std::memset(data_, 0, count * sizeof(float));
    }
    ~AlignedFloats() { free_aligned(data_); }
    AlignedFloats(const AlignedFloats&) = delete;
    AlignedFloats& operator=(const AlignedFloats&) = delete;
    float* data() const { return data_; }
    float& operator[](size_t i) const { return data_[i]; }

private:
    float* data_;
};

// A frame format with its window set, built with the slot's pool.
class Format {
public:
    Format(int32_t N, int32_t overlap, int32_t order, float rate, BigFloatSource& pool)
        : block_(std::max(N, 256))
    {
        geometry.frameLength = N;
        geometry.overlapLength = overlap;
        geometry.tailLength = overlap;
        geometry.fftOrder = order;
        geometry.sampleRate = rate;
        geometry.pool = &pool;
        geometry.block = &block_;
        geometry.apply();
    }
    const float* analysis() const { return block_.analysisWindow(); }
    const float* synthesis() const { return block_.synthesisWindow(); }

    StftGeometry geometry;

private:
    SpectralBigfBlock block_;
};

// A plain output conversion of the given formats: no filters, gain 1, two channels.
inline OutputConversion plainConversion(const Format& chain, const Format& middle, const Format& scaled,
                                        const Format& output, const float* input, float* work)
{
    OutputConversion job;
    job.chain = &chain.geometry;
    job.middle = &middle.geometry;
    job.scaledChain = &scaled.geometry;
    job.output = &output.geometry;
    job.input = input;
    job.work = work;
    return job;
}

class DftBlockFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { transforms = new TransformTables(); }
    static void TearDownTestSuite()
    {
        delete transforms;
        transforms = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(block.bind(context)); }

    // Fills channel k of an area of the given stride with samples.
    static void fill(float* area, int32_t stride, int32_t k, const std::vector<float>& samples)
    {
        std::copy(samples.begin(), samples.end(), area + static_cast<size_t>(k) * stride);
    }
    // The largest difference between a channel and an expectation over count samples.
    static double worst(const float* channel, const std::vector<double>& expected)
    {
        double w = 0.0;
        for (size_t i = 0; i < expected.size(); ++i)
            w = std::max(w, std::fabs(channel[i] - expected[i]));
        return w;
    }

    static TransformTables* transforms;
    AlignedFloats scratchArea{FftContext::kScratchBytes / sizeof(float)};
    AlignedFloats transformWork{maxFftWorkBytes / sizeof(float)};
    FftContext context{reinterpret_cast<uint8_t*>(scratchArea.data()), transformWork.data()};
    TestBigFloatSource pool;
    AlignedFloats frames{2 * DftBlock::kFrameStride};
    AlignedFloats chainFrames{2 * DftBlock::kChainStride};
    AlignedFloats work{2 * DftBlock::kFrameStride};
    AlignedFloats filtered{2 * DftBlock::kFrameStride};
    DftBlock block;
};

inline TransformTables* DftBlockFixture::transforms = nullptr;
