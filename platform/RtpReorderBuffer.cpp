#include "platform/RtpReorderBuffer.h"

#include <chrono>
#include <thread>
#include <utility>

RtpReorderBuffer::~RtpReorderBuffer()
{
    // The thread polls this session: it must end before any of the session goes.
    stopReceiveThread();
}

ThreadHandle RtpReorderBuffer::startReceiveThread()
{
    receiveRunning.store(true);
    if (!receiveThread_.isStarted())
        receiveThread_.start([this] { receiveThread(); }, "RTP receive");
    return receiveThread_.handle();
}

void RtpReorderBuffer::stopReceiveThread()
{
    receiveRunning.store(false);
    if (receiveThread_.isStarted())
        receiveThread_.join();
}

void RtpReorderBuffer::receiveThread()
{
    while (receiveRunning.load()) {
        if (poll() < 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollPauseMs));
    }
}

int64_t RtpReorderBuffer::extendedIndex(uint16_t sequence)
{
    if (!ordered_) {
        ordered_ = true;
        reference_ = sequence;
        return reference_;
    }
    // The nearer of the two ways round the 16-bit circle: a step of up to half the circle forward
    // is a later packet, anything else an earlier one.
    const auto step = static_cast<int16_t>(static_cast<uint16_t>(sequence - static_cast<uint16_t>(reference_)));
    const int64_t index = reference_ + step;
    if (index > reference_)
        reference_ = index;
    return index;
}

bool RtpReorderBuffer::insertPacket(RtpPacket packet)
{
    const std::lock_guard<std::mutex> lock(packetMutex_);
    const int64_t index = extendedIndex(packet.sequence);
    if (taken_ && index <= lastTaken_)
        return false;
    return held_.try_emplace(index, std::move(packet)).second;
}

bool RtpReorderBuffer::takeNextPacket(RtpPacket& out)
{
    const std::lock_guard<std::mutex> lock(packetMutex_);
    if (held_.empty())
        return false;
    auto first = held_.begin();
    lastTaken_ = first->first;
    taken_ = true;
    out = std::move(first->second);
    held_.erase(first);
    return true;
}

void RtpReorderBuffer::resetOrder()
{
    const std::lock_guard<std::mutex> lock(packetMutex_);
    held_.clear();
    ordered_ = false;
    taken_ = false;
    reference_ = 0;
    lastTaken_ = 0;
}

std::size_t RtpReorderBuffer::heldPacketCount() const
{
    const std::lock_guard<std::mutex> lock(packetMutex_);
    return held_.size();
}
