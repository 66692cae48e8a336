#pragma once

class TimingStats;

// The load of a thread from its timing ring, as the CPU read-outs show it. The ring is walked
// from its newest run backwards with both sums starting at 1.0 (so an empty ring reads 0.5);
// each time the runs walked cover one more second (frequency ticks), the busy share so far is
// recorded as a window, at most five. The history load is the busy share where the walk ended;
// the shown load is the fifth window's share (the history load with fewer windows) while every
// window lies within 15 % (less 2 % per window) of it, else the last second's share, so the
// read-out settles on the long view but follows a sudden change at once.
struct ThreadLoad {
    float shown = 0.5f;
    float history = 0.5f;

    // Reads the ring without a lock (it is written while read); frequency in ticks per second.
    static ThreadLoad measure(const TimingStats& ring, double frequency);
};
