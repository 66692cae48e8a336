#include "audio_io/OutputStreamArea.h"

OutputStreamArea::OutputStreamArea(OutputChannelBank* side, int32_t index) : deviceIndex(index), owner(side) {}

std::string OutputStreamArea::shownError() const
{
    return flowing.load(std::memory_order_acquire) ? std::string() : errorText.get();
}
