#include "dsp/spectral/TestSignalNames.h"

const std::array<std::string, 13> testSignalNames = {
    "OFF",
    "CLEARRESULTS",
    "Sweep -18 dB",
    "Sweep -12 dB",
    "Sweep -6 dB",
    "Sweep 0 dB",
    "Left sweep",
    "Right sweep",
    "Square wave sweep -18 dB",
    "Square wave sweep 0 dB",
    "Sine wave - FFT noise measurement ca. 5000 Hz",
    "Sine wave - FFT noise measurement ca. 5000 Hz",
    "EXPORTRESULTS",
};

const std::string& testSignalName(int32_t step)
{
    static const std::string none;
    if (step < 0 || step >= static_cast<int32_t>(testSignalNames.size()))
        return none;
    return testSignalNames[static_cast<std::size_t>(step)];
}
