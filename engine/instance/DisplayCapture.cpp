#include "engine/instance/DisplayCapture.h"

#include <cstring>

DisplayCapture::DisplayCapture(const FftContext* pairs) : bank_(std::make_unique<DelayBank>(pairs)) {}

DisplayCapture::~DisplayCapture() = default;

void DisplayCapture::releaseIdleBuffers(int view)
{
    bank_->releaseIdleBuffers(view);
}

void DisplayCapture::setTitleExtraText(const char* text)
{
    std::memset(titleExtraText, 0, sizeof titleExtraText);
    if (text != nullptr)
        std::strncpy(titleExtraText, text, sizeof titleExtraText - 1);
}
