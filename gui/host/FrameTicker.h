#pragma once

#include <chrono>

// The pace of the window's frames: one frame per frame interval, the interval following the
// screen update rate (the Framerate setting). The GUI thread sleeps in its event wait until the
// next frame is due, or until an event comes, and builds the frame once it is due, so no thread
// has to wake it for every frame. A frame that comes late starts the next interval from its own
// time: a slow frame never queues frames up behind it.
class FrameTicker {
public:
    using Clock = std::chrono::steady_clock;

    // The interval for a screen update rate in frames per second: 1000 / clamp(rate, 0.5, 250)
    // ms, truncated; 30 ms without a rate (rate <= 0 or not a number).
    static int intervalMs(float rate);

    // The first frame is due at start.
    explicit FrameTicker(float rate = 0.0f, Clock::time_point start = Clock::now());

    void setRate(float rate) { intervalMs_ = intervalMs(rate); }
    int interval() const { return intervalMs_; }
    // Whole milliseconds until the next frame is due, rounded up; 0 when it is due.
    int msUntilDue(Clock::time_point now) const;
    // Whether a frame is due at now; when it is, the next one is due an interval later.
    bool takeDue(Clock::time_point now);

private:
    int intervalMs_;
    Clock::time_point due_;
};
