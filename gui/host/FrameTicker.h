#pragma once

#include <chrono>

// The interval rule of the frames (intervalMs), which the runner's frame ticker thread waits
// between its frame messages, and the GUI thread's own record of the pace and the rest. With the
// ticker thread running, the GUI thread takes its frames from the ticker's messages and uses
// this record for the rest only. A host without the ticker thread (one driven step by step)
// paces its frames by this record: one frame per frame interval, the GUI thread sleeping in its
// event wait until the next frame is due or an event comes. A frame that comes late starts the
// next interval from its own time: a slow frame never queues frames up behind it.
//
// A window whose frames have shown nothing new for a while rests: its next frame is due only a
// rest interval later, so an idle window wakes a few times a second rather than at the frame
// rate. Anything that may show something new (an event, a change that another thread queued)
// ends the rest, and the frames keep their pace from the last frame's time on.
class FrameTicker {
public:
    using Clock = std::chrono::steady_clock;

    // The interval while no instance is there to give a screen update rate.
    static constexpr int kNoInstanceIntervalMs = 30;
    // The interval for an instance's screen update rate in frames per second:
    // 1000 / clamp(rate, 0.5, 250) ms, truncated (0 or less gives 2000, 250 or more 4). A rate that
    // is not a number counts as the lowest, 0.5: it must not reach the truncation.
    static int intervalMs(float rate);

    // Without a rate (no instance): kNoInstanceIntervalMs. The first frame is due at start.
    explicit FrameTicker(Clock::time_point start = Clock::now());

    void setRate(float rate) { intervalMs_ = intervalMs(rate); }
    // An interval worked out elsewhere (the runner's, from its instance's display capture rate).
    void setInterval(int ms) { intervalMs_ = ms; }
    // No instance gives a rate any more.
    void clearRate() { intervalMs_ = kNoInstanceIntervalMs; }
    int interval() const { return intervalMs_; }
    // Whole milliseconds until the next frame is due, rounded up; 0 when it is due.
    int msUntilDue(Clock::time_point now) const;
    // Whether a frame is due at now; when it is, the next one is due an interval later.
    bool takeDue(Clock::time_point now);

    // Rests: the next frame is due no sooner than restMs after now (a longer wait stays).
    void rest(Clock::time_point now, int restMs);
    // Ends a rest: the next frame is due an interval after the last one (at once when that time
    // has passed). Harmless when not resting.
    void resume();
    bool resting() const { return resting_; }

private:
    int intervalMs_;
    Clock::time_point due_;
    Clock::time_point last_;
    bool resting_ = false;
};
