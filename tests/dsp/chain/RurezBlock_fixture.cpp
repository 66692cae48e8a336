#include "RurezBlockFixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/RealFft.h"

namespace {

float* alignedFloats(size_t count)
{
    const size_t bytes = 64 * ((sizeof(float) * count + 63) / 64);
    auto* p = static_cast<float*>(std::aligned_alloc(64, bytes));
    std::memset(p, 0, bytes);
    return p;
}

}  // namespace

RurezBlockTest::RurezBlockTest()
{
    EXPECT_TRUE(RealFft::acquireTables().ok());
    block_ = alignedFloats(2 * kBlockChannelStride);
    work_ = alignedFloats(maxFftWorkBytes / sizeof(float));
    context_.transformWork = work_;
    setGeometry(12, 2048, 48000.0f);

    EXPECT_EQ(receiver_.open(), 0);
    EXPECT_EQ(receiver_.bind({UdpSocket::kLoopback, 0}), 0);
    receiverPort_ = receiver_.localEndpoint().port;
    const int port = receiverPort_;
    settings_.update([port](RurezSettings& s) { s.port = port; });
}

RurezBlockTest::~RurezBlockTest()
{
    std::free(block_);
    std::free(work_);
    RealFft::releaseTables();
}

void RurezBlockTest::setGeometry(int order, int hop, float sampleRate)
{
    const int frames = 1 << order;
    window_.assign(static_cast<size_t>(frames), 1.0f);
    desc_.frames = frames;
    desc_.order = order;
    desc_.hop = hop;
    desc_.overlap = frames - hop;
    desc_.overlapCopy = desc_.overlap;
    desc_.overlapRatio = 2.0f * static_cast<float>(desc_.overlap) / static_cast<float>(frames);
    desc_.overlapsHalf = desc_.overlap > frames / 2;
    desc_.sampleRate = sampleRate;
    windows_.outputWindow = window_.data();
    windows_.captureWindow = window_.data();
    desc_.windowSet = &windows_;
}

std::unique_ptr<VazurAzeRovede> RurezBlockTest::makeSender(VazurAzeRovede::NetworkHooks hooks)
{
    return std::make_unique<VazurAzeRovede>(settings_, std::move(hooks));
}

void RurezBlockTest::fillSilence()
{
    std::memset(block_, 0, sizeof(float) * 2 * kBlockChannelStride);
}

void RurezBlockTest::fillCosineOnBin(int bin, float amplitude)
{
    const int n = desc_.frames;
    for (int t = 0; t < n; ++t) {
        const long long phase = (static_cast<long long>(bin) * t) % n;
        channel0()[t] = static_cast<float>(amplitude * std::cos(2.0 * M_PI * static_cast<double>(phase) / n));
    }
}

void RurezBlockTest::run(VazurAzeRovede& sender)
{
    sender.processBlock(context_, desc_, block_);
}

void RurezBlockTest::runSilent(VazurAzeRovede& sender, int count)
{
    for (int i = 0; i < count; ++i) {
        fillSilence();
        run(sender);
    }
}

std::optional<std::string> RurezBlockTest::receive(int timeoutMs)
{
    char buffer[4096];
    const long got = receiver_.receive(buffer, sizeof buffer, timeoutMs);
    if (got < 0)
        return std::nullopt;
    return std::string(buffer, static_cast<size_t>(got));
}

bool RurezBlockTest::nothingReceived()
{
    return !receive(0).has_value();
}
