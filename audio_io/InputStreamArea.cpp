#include "audio_io/InputStreamArea.h"

#include <new>

InputStreamArea::InputStreamArea(DeviceInput* side, int32_t index) : owner(side), deviceIndex(index)
{
    // The rate window, the other fields and the empty error text are built by now; the three
    // events come after them.
    for (Event& event : events)
        new (&event) Event(Event::Reset::Auto);
}

InputStreamArea::~InputStreamArea()
{
    for (Event& event : events)
        event.~Event();
}

std::string InputStreamArea::shownError() const
{
    return flowing.load(std::memory_order_acquire) ? std::string() : errorText.get();
}
