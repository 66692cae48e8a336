#pragma once

#include "app/util/AutostartEntry.h"

#include <mutex>
#include <string>

// Keeps the program's entry in the desktop's autostart folder in line with the auto-start
// switch and its delay: while the switch is on, the entry starts the program (its module file)
// with "-DELAY" and the delay when the user's desktop session starts; switched off, the entry
// goes. The settings commits tell what they want (any thread that commits, under the tree lock:
// no file work there); the main loop brings the entry in line. Before the first commit the
// switch counts as off with no delay, so a program whose settings leave it off touches no entry.
class AutostartRegistration {
public:
    // entry: the folder the entry is kept in; dataName names it, programPath is what it starts.
    // With either empty nothing is ever registered.
    AutostartRegistration(AutostartEntry entry, std::string dataName, std::string programPath);

    // What the settings want (the committing thread).
    void want(bool on, float delaySeconds);
    // Writes or removes the entry when the settings want another one than the last brought in
    // line (the main loop). Empty when nothing failed, else what could not be done; a failed
    // change is tried again at the next change of the settings.
    std::string apply();

private:
    AutostartEntry entry_;
    std::string dataName_;
    std::string programPath_;
    std::mutex mutex_;
    bool wantedOn_ = false;
    float wantedDelay_ = 0.0f;
    // The state the entry was last brought to, as its command ("" for none).
    std::string applied_;
};
