#include "dsp/spectral/TestSignalNames.h"

const char* const testSignalNames[kTestSignalCount] = {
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

std::string testSignalStepLine(int step)
{
    const char* name = step >= 0 && step < kTestSignalCount ? testSignalNames[step] : "";
    return "\nStep " + std::to_string(step) + ": " + name + "\n";
}
