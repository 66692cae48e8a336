#include "dsp/spectral/TestSignalNames.h"

#include <gtest/gtest.h>

TEST(TestSignalNames, StepLinesCarryTheStepName)
{
    EXPECT_EQ(testSignalStepLine(0), "\nStep 0: OFF\n");
    EXPECT_EQ(testSignalStepLine(11), "\nStep 11: Sine wave - FFT noise measurement ca. 5000 Hz\n");
    EXPECT_STREQ(testSignalNames[10], testSignalNames[11]);
    EXPECT_STREQ(testSignalNames[2], "Sweep -18 dB");
    EXPECT_STREQ(testSignalNames[9], "Square wave sweep 0 dB");
    EXPECT_STREQ(testSignalNames[12], "EXPORTRESULTS");
    EXPECT_EQ(testSignalStepLine(13), "\nStep 13: \n");
}
