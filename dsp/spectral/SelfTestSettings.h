#pragma once

#include <atomic>
#include <cstdint>

// The self-test settings in effect, written by the settings side and read by the audio threads
// on every block without a lock.
struct SelfTestSettings {
    // Test types.
    static constexpr int32_t kStandard = 0;
    static constexpr int32_t kGlitch = 1;

    // "Send self test audio": the outputs play the test sequence.
    std::atomic<bool> send{false};
    // "Check self test audio": the input is measured and reported.
    std::atomic<bool> check{false};
    // 0 "Standard" (the test sequence), any other value "Glitch" (a steady tone).
    std::atomic<int32_t> testType{kStandard};
    // Log a report line for every measured block whose distortion exceeds the threshold.
    std::atomic<bool> logLines{true};
    // Distortion threshold in percent; a line needs strictly more.
    std::atomic<float> thresholdPercent{1.0f};
    // Lines logged so far.
    std::atomic<int32_t> loggedLines{0};
    // Not 0: every path plays the identification tone of step 10 instead of its script.
    std::atomic<int32_t> stepValue{0};
};
