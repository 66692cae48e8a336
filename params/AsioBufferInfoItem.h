#pragma once

#include "params/SettingsItem.h"

// The read-out of the ASIO path's timing (TYPE_ASIOBUFFERINFO): sample rate, buffer granularity,
// processing and buffering latency, formatted into the item's caption. Holds no setting.
class AsioBufferInfoItem : public SettingsItem {
public:
    // Sample rate 1, 1.0 s per sample, granularity 1, no latencies.
    AsioBufferInfoItem(ItemHost* model, ItemData* itemData, int32_t id, const ItemLabels& labels);

    int32_t sampleRate() const { return sampleRate_; }
    float secondsPerSample() const { return secondsPerSample_; }
    int32_t granularity() const { return granularity_; }
    int32_t processingLatency() const { return processingLatency_; }
    float extraLatencySeconds() const { return extraLatencySeconds_; }
    float bufferingLatency() const { return bufferingLatency_; }

    // New figures: nothing when all four equal the stored ones (the rate compared before it is
    // raised to at least 1; a NaN further latency never equals); otherwise stores them, computes
    // the buffering latency (further latency x rate cut toward zero, + 3 x granularity - 1) and
    // marks every slot (forced).
    void setRateInfo(int32_t rate, int32_t granularity, int32_t processingLatency,
                     float extraLatencySeconds) override;
    // Label n printed with the granularity and the three latencies in seconds; empty while the
    // granularity is 0 or below; null past the label count.
    char* labelText(int slot, int n) override;

private:
    int32_t sampleRate_ = 1;
    float secondsPerSample_ = 1.0f;
    int32_t granularity_ = 1;
    int32_t processingLatency_ = 0;
    float extraLatencySeconds_ = 0.0f;
    float bufferingLatency_ = 0.0f;
};
