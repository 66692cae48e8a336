#pragma once

#include <string>

// Turns the I/O connections' status into the lines the user is told, one per real change: a
// new failure text when an I/O fails (or fails differently), and "Device working again" when
// an I/O that failed is served again. A text that clears for a moment between two attempts of
// the same failure is no change; neither is a failure that repeats the text already told. An I/O
// without a device to use ("No sound cards found") is no failure and is not told.
//
// Threads: one caller (the main loop), which reads the I/O's status through the engine's
// thread-safe read-outs.
class IoStatusReport {
public:
    // The line of an I/O that is served again after a failure.
    static constexpr const char* kWorkingAgainText = "Device working again";
    // I/O kinds 0 .. kKinds - 1.
    static constexpr int kKinds = 6;

    // Given what an I/O kind shows now (its status text, whether it is served): the line to
    // tell the user when its state changed since the last call, else false.
    bool update(int kind, const std::string& text, bool served, std::string& line);
    // Forgets what was told (a new start of the instance).
    void reset();

private:
    std::string told_[kKinds];
    bool failing_[kKinds] = {};
};
