#pragma once

#include <array>
#include <cstdint>
#include <string>

// The names of the self-test's steps, by step number (0 to 12): what the report writes after
// "Step <n>: " when the checking side enters a step. The numbers are those of the script's
// entries, whose identification tones announce them; steps 10 and 11 carry the same name.
// Read-only; built before main runs.
extern const std::array<std::string, 13> testSignalNames;

// The name of step, or an empty text for a number outside the table.
const std::string& testSignalName(int32_t step);
