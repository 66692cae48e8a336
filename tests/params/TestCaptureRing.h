#pragma once

#include "core/CaptureRing.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A capture ring for the readers under test: as long as the samples it is given and holding
// them, at a rate and an oversampling, with display slot 0's view position where a writer and
// the view's redraw preparation would have left it.
struct TestCaptureRing : CaptureRing {
    TestCaptureRing(const std::vector<float>& samples, float rate, int32_t step = 1)
        : CaptureRing(static_cast<int32_t>(samples.size()))
    {
        load(samples);
        setRingRate(rate);
        oversampling.store(step);
    }
    void load(const std::vector<float>& samples)
    {
        std::copy(samples.begin(), samples.end(), storage.load()->samples);
    }
    // Display slot 0's view position, brought into the ring.
    void viewAt(int64_t position) { viewPosition[0].store(wrap(position)); }
};
