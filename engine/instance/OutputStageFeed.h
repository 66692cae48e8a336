#pragma once

class BlockPlan;
class InstanceProcessor;

// What the instance hands framework B's output stage before every block: the display capture's
// delay bank with its five rates and the processing state, the output tilt filter and its switch,
// the meter switches (setup B's pre-emphasis choosing the measured feed) and the meter's rate, and the I/O hub's FM decimation switch. Framework B's fields stay valid between blocks, so a
// block that starts before the first set-up simply runs without history rings or tilt stage.
//
// Threads: the processing thread, in the block set-up. Allocates nothing, takes no lock.
class OutputStageFeed {
public:
    // plan: the block plan just prepared for the block (its stage rates go to the delay bank).
    static void publish(InstanceProcessor& processor, const BlockPlan& plan);
    // The meter's rate: the high-path rate, or the scaled rate while the stage's latch of the
    // alternative-rate switch is set, divided by the processor's rate divisor (below 1 counts as 1).
    static float meterRate(float highPathRate, float scaledRate, bool alternative, int divisor);
};
