#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/TextLabel.h"

#include <string>

class SettingsItem;

// The latency read-out of the ASIO buffer information item (TYPE_ASIOBUFFERINFO): "ASIO
// Granularity" with the buffer granularity in samples, and "Latency" with the total latency in
// milliseconds and its processing and buffering parts ("24.0 ms (21.3 processing + 2.6
// buffering)"). The inactive look follows the item's enabled state. GUI thread only.
class LatencyReadout : public BoxContainer {
public:
    // Looks of the two rows (the meter panel's) and of their values.
    static constexpr int kRowStyle = 15;
    static constexpr int kValueStyle = 43;

    // The two value texts of the item's figures (single precision, as the item keeps them).
    static std::string granularityText(int32_t granularity);
    static std::string latencyText(float secondsPerSample, int32_t processingSamples, float bufferingSamples);

    LatencyReadout(const GuiContext& context, SettingsItem* item);
    ~LatencyReadout() override;

    TextLabel& granularityValue() { return granularityValue_; }
    TextLabel& latencyValue() { return latencyValue_; }
    BoxContainer& granularityRow() { return granularityRow_; }
    BoxContainer& latencyRow() { return latencyRow_; }

    void update() override;
    void childrenChanged() override;
    void setEnabled(bool enabled) override { (void)enabled; }

private:
    SettingsItem* boundItem() const;

    // Each value is formatted into its own buffer, which any 32-bit figure fits.
    char granularityText_[24] {};
    TextLabel granularityTitle_;
    TextLabel granularityValue_;
    PanelWidget granularityCell_;
    BoxContainer granularityRow_;
    char latencyText_[256] {};
    TextLabel latencyTitle_;
    TextLabel latencyValue_;
    PanelWidget latencyCell_;
    BoxContainer latencyRow_;
    KindItemBinding binding_;
};
