#pragma once

#include "app/util/AutostartEntry.h"

#include <mutex>
#include <string>

// Keeps the program's entry in the desktop's autostart folder in line with the auto-start
// switch and its delay: while the switch is on, the entry starts the program (its module file)
// with "-DELAY" and the delay when the user's desktop session starts; switched off, the entry
// goes when it is the program's own (one that starts this program: an entry of that name that
// the user made for another command is left alone). The settings commits tell what they want
// (any thread that commits, under the tree lock: no file work there); the main loop brings the
// entry in line: at the first apply after the first commit whatever the entry is (the switch may
// have been changed in the settings file while the program was stopped), then at each change.
// Nothing is done before the first commit.
class AutostartRegistration {
public:
    // entry: the folder the entry is kept in; dataName names it, programPath is what it starts.
    // With either empty nothing is ever registered.
    AutostartRegistration(AutostartEntry entry, std::string dataName, std::string programPath);

    // What the settings want (the committing thread).
    void want(bool on, float delaySeconds);
    // Writes or removes the entry when the settings want another one than the last brought in
    // line, or for the first time (the main loop). Empty when nothing failed, else what could not
    // be done; a failed change is tried again at the next change of the settings.
    std::string apply();

private:
    AutostartEntry entry_;
    std::string dataName_;
    std::string programPath_;
    std::mutex mutex_;
    bool wanted_ = false;
    bool wantedOn_ = false;
    float wantedDelay_ = 0.0f;
    // The state the entry was last brought to, as its command ("" for none); none yet before the
    // first apply.
    bool appliedOnce_ = false;
    std::string applied_;

    // Whether the entry of the data name starts this program (whatever its delay).
    bool entryStartsThisProgram() const;
};
