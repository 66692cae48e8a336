#include "platform/RtpReorderBuffer.h"

#include <chrono>
#include <thread>

RtpReorderBuffer::~RtpReorderBuffer()
{
    // The thread polls this session: it must end before any of the session goes.
    stopReceiveThread();
}

bool RtpReorderBuffer::startReceiveThread()
{
    receiveRunning.store(true);
    return receiveThread_.start([this] { receiveThread(); }, "RTP receive");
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
