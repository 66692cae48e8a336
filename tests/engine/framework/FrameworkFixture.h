#pragma once

#include "core/ExceptionsLog.h"
#include "core/TextOutbox.h"
#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/BlockDelivery.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/FrameworkB.h"
#include "tests/engine/framework/WaitForTransforms.h"
#include "tests/support/TempFolder.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The process's exceptions log moved into a temporary folder for the life of the object, so that
// the run-time checks a test provokes can be read back line by line.
class ScopedCheckLog {
public:
    // The checks reach the log through the process's text outbox: texts queued before the object
    // are written where they belonged, those queued during its life into its folder.
    ScopedCheckLog()
    {
        TextOutbox::process().flush();
        ExceptionsLog::process().setFolder(folder_.path());
    }
    ~ScopedCheckLog()
    {
        TextOutbox::process().flush();
        ExceptionsLog::process().setFolder("");
    }
    // The check lines written so far, the ones still in the process's outbox included.
    std::vector<std::string> lines() const
    {
        TextOutbox::process().flush();
        std::vector<std::string> out;
        std::istringstream in(readWholeFile(folder_ / ExceptionsLog::kFileName));
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

private:
    TempFolder folder_;
};

// The check line of a failed run-time check.
inline std::string checkLine(const char* text)
{
    return std::string("Zorvik Rurez: ASSERT failed: ") + text;
}

// A small block configuration the pass-through chain reproduces exactly: `block` frames per block,
// half of them overlap, one stage rate, two channels.
inline BlockConfiguration smallBlocks(int32_t block = 256, int32_t channels = 2)
{
    BlockConfiguration c;
    c.order = 8;
    c.inputBlockFrames = block;
    c.inputOverlapFrames = block / 2;
    c.blockFrames = block;
    c.overlapFrames = block / 2;
    c.outputBlockFrames = block;
    c.outputOverlapFrames = block / 2;
    c.inputRate = c.firstStageRate = c.secondStageRate = c.thirdStageRate = 48000.0f;
    c.decimation = 1;
    c.outputFactor = 1;
    c.samplesPerFrame = channels;
    return c;
}

// Records the normal-output blocks a collect step delivers, in order, into storage made up front
// (the collect thread must not allocate).
class RecordingDelivery : public BlockDelivery {
public:
    // kind: the I/O kind recorded (4: the normal output, 1: the low latency output).
    explicit RecordingDelivery(std::size_t capacityFrames = 1 << 20, int32_t kind = 4)
        : left_(capacityFrames), right_(capacityFrames), kind_(kind)
    {
    }
    void deliverBlock(int32_t kind, int32_t channels, float* block, int32_t commitFrames, int32_t,
                      int32_t, int32_t, int32_t) override
    {
        if (kind != kind_ || channels != 2)
            return;
        const std::size_t at = frames_.load(std::memory_order_relaxed);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(commitFrames), left_.size() - at);
        std::memcpy(&left_[at], block, n * sizeof(float));
        std::memcpy(&right_[at], block + 25088, n * sizeof(float));
        frames_.store(at + n, std::memory_order_release);
        blocks_.fetch_add(1, std::memory_order_acq_rel);
    }
    std::size_t frames() const { return frames_.load(std::memory_order_acquire); }
    int blocks() const { return blocks_.load(std::memory_order_acquire); }
    const std::vector<float>& left() const { return left_; }
    const std::vector<float>& right() const { return right_; }

private:
    std::vector<float> left_;
    std::vector<float> right_;
    int32_t kind_;
    std::atomic<std::size_t> frames_{0};
    std::atomic<int> blocks_{0};
};

// Framework B with its own chain context, linked to the given body and delivery.
struct FrameworkRig {
    explicit FrameworkRig(ChainBody* body = nullptr, BlockDelivery* delivery = nullptr,
                          CollectOutputs* outputs = nullptr)
        : context(ChainContext::forFrameworkB(nullptr))
    {
        Framework::Links links;
        links.context = context.get();
        links.body = body;
        links.outputs = outputs;
        framework = std::make_unique<FrameworkB>(links);
        framework->ioHubLink.store(delivery);
        framework->outputGain.store(1.0f);
        framework->outputHub.enabled[OutputHubState::kNormalOutput].store(true);
    }
    // Submits frames of a ramp (left = n, right = -n) starting at `first`; the returned frames
    // go to `returned` (two values per frame) when given.
    bool feedRamp(int64_t first, int64_t count, std::vector<float>* returned = nullptr)
    {
        for (int64_t n = first; n < first + count; ++n) {
            float frame[2] = {static_cast<float>(n), -static_cast<float>(n)};
            const float side[2] = {0.5f, 0.5f};
            if (framework->submitFrames(frame, side))
                return false;
            if (returned != nullptr) {
                returned->push_back(frame[0]);
                returned->push_back(frame[1]);
            }
        }
        return true;
    }

    std::unique_ptr<ChainContext> context;
    std::unique_ptr<FrameworkB> framework;
};
