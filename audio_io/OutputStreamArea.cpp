#include "audio_io/OutputStreamArea.h"

#include <new>

OutputStreamArea::OutputStreamArea(OutputChannelBank* side, int32_t index) : deviceIndex(index), owner(side)
{
    // Every field is built by now, the free mutex among them; the events come after it.
    for (Event& event : events)
        new (&event) Event(Event::Reset::Auto);
}

OutputStreamArea::~OutputStreamArea()
{
    for (Event& event : events)
        event.~Event();
}

std::string OutputStreamArea::shownError() const
{
    return flowing.load(std::memory_order_acquire) ? std::string() : errorText.get();
}
