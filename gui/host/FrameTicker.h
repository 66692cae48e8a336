#pragma once

#include "platform/Event.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <functional>

// The frame ticker: once per frame interval it asks for a frame (the tick function wakes the GUI
// thread, which builds the frame). A tick is skipped while the previous frame is still being
// built, so a slow frame never queues up frames behind it.
class FrameTicker : public WorkerThread {
public:
    // The interval for a screen update rate in frames per second: 1000 / clamp(rate, 0.5, 250)
    // ms, truncated; 30 ms without a rate (rate <= 0 or not a number).
    static int intervalMs(float rate);

    explicit FrameTicker(std::function<void()> tick);
    ~FrameTicker() override;

    bool startTicking(float rate);
    void stop();
    void setRate(float rate) { intervalMs_.store(intervalMs(rate)); }
    // The GUI thread marks the frame it builds; ticks are skipped meanwhile.
    void setFrameInProgress(bool on) { frameInProgress_.store(on); }
    bool frameInProgress() const { return frameInProgress_.load(); }

    void run() override;

private:
    std::function<void()> tick_;
    std::atomic<int> intervalMs_ {30};
    std::atomic<bool> frameInProgress_ {false};
    Event wake_;
};
