#pragma once

#include <cstdint>

// The length a scope item's value stands for, in samples of its linked capture counted over all
// of the capture's channels: a negative value is a sample count (-value, truncated); any other
// value is seconds, times the capture's rate-times-channels (truncated); without a linked capture
// a time gives 0. ScopeItem::lengthInSamples answers with it; the value widget then limits it to
// 7,680,000.
int32_t scopeLengthInSamples(float value, const float* captureRateTimesChannels);
