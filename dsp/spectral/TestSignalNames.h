#pragma once

#include <string>

// Number of self-test steps (0 .. 12).
inline constexpr int kTestSignalCount = 13;

// The name of every self-test step, indexed by step number ("OFF", "CLEARRESULTS",
// "Sweep -18 dB", ...). Read-only.
extern const char* const testSignalNames[kTestSignalCount];

// The log text of entering step n: "\nStep n: " followed by the step's name and a line break;
// a number outside 0 .. 12 gets an empty name.
std::string testSignalStepLine(int step);
