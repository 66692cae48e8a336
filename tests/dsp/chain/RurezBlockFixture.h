#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/FftContext.h"
#include "dsp/chain/SharedRurezSettings.h"
#include "dsp/chain/VazurAzeRovede.h"
#include "platform/UdpSocket.h"

// What the rurez tests share: the process-wide FFT tables, one chain block with its descriptor
// and transform work buffer, the instance's settings, and a UDP receiver on a loopback port that
// the settings point at.
class RurezBlockTest : public ::testing::Test {
protected:
    RurezBlockTest();
    ~RurezBlockTest() override;

    // Geometry of the block: frames 2^order, hop, sample rate; the output window is all ones.
    void setGeometry(int order, int hop, float sampleRate);
    // A sender on the shared settings, with the given network hooks.
    std::unique_ptr<VazurAzeRovede> makeSender(VazurAzeRovede::NetworkHooks hooks = {});
    // Changes the published settings.
    template <class Edit>
    void editSettings(Edit&& edit)
    {
        settings_.update(std::forward<Edit>(edit));
    }

    // Channel 0 and channel 1 of the block.
    float* channel0() { return block_; }
    float* channel1() { return block_ + kBlockChannelStride; }
    // Fills channel 0 with silence, or with amplitude x cos(2 pi bin t / N).
    void fillSilence();
    void fillCosineOnBin(int bin, float amplitude);
    // Runs one block through the sender.
    void run(VazurAzeRovede& sender);
    // Runs count silent blocks.
    void runSilent(VazurAzeRovede& sender, int count);

    // The next datagram at the receiver, waiting at most timeoutMs; nothing when none came.
    std::optional<std::string> receive(int timeoutMs = 2000);
    // True when no datagram waits at the receiver. A send on loopback is queued before sendto
    // returns, so this needs no waiting.
    bool nothingReceived();

    SharedRurezSettings settings_;
    BlockDescriptor desc_;
    // The descriptor's window set: both windows are the fixture's flat window until a test
    // points them elsewhere.
    BlockWindowSet windows_;
    FftContext context_;
    UdpSocket receiver_;
    uint16_t receiverPort_ = 0;

private:
    float* block_ = nullptr;
    float* work_ = nullptr;
    std::vector<float> window_;
};
