#include "engine/instance/DisplayCapture.h"

#include <cstring>
#include <new>

DisplayCapture::DisplayCapture(const FftContext* pairs)
{
    DelayBank::buildMembers(captureSlots, pairs);
    try {
        captureSet = new CaptureBlockSet(DelayBank::contextPair(pairs, DelayBank::kChainContextPair));
    } catch (const std::bad_alloc&) {
        // The set's own storage: the allocation message has been written; the record goes on
        // without a set, as its readers go on without any empty slot.
        captureSet = nullptr;
    }
    sliderPartsShown = false;
}

DisplayCapture::~DisplayCapture()
{
    DelayBank::freeMembers(captureSlots);
    delete captureSet;
    captureSet = nullptr;
}

void DisplayCapture::releaseIdleBuffers(int view)
{
    bank_.releaseIdleBuffers(view);
}

void DisplayCapture::setTitleExtraText(const char* text)
{
    std::memset(titleExtraText, 0, sizeof titleExtraText);
    if (text != nullptr)
        std::strncpy(titleExtraText, text, sizeof titleExtraText - 1);
}
