#include "audio_io/InputStreamArea.h"

InputStreamArea::InputStreamArea(DeviceInput* side, int32_t index) : owner(side), deviceIndex(index) {}

std::string InputStreamArea::shownError() const
{
    return flowing.load(std::memory_order_acquire) ? std::string() : errorText.get();
}
