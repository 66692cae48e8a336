#pragma once

#include "gui/host/TimedEvents.h"

// Timers whose passes a test drives on its own thread: the stop flag, raised from construction
// until a thread starts, is cleared as the start would, so a due slot posts.
class PassDrivenTimers : public TimedEvents {
public:
    using TimedEvents::TimedEvents;
    void clearStop() { stopFlag.store(false); }
};
