#include "app/AutostartRegistration.h"

#include <filesystem>
#include <system_error>

AutostartRegistration::AutostartRegistration(AutostartEntry entry, std::string dataName, std::string programPath)
    : entry_(std::move(entry)), dataName_(std::move(dataName)), programPath_(std::move(programPath))
{
}

void AutostartRegistration::want(bool on, float delaySeconds)
{
    std::lock_guard<std::mutex> lock(mutex_);
    wanted_ = true;
    wantedOn_ = on;
    wantedDelay_ = delaySeconds;
}

std::string AutostartRegistration::apply()
{
    bool on = false;
    float delay = 0.0f;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!wanted_)
            return {};
        on = wantedOn_;
        delay = wantedDelay_;
    }
    if (dataName_.empty() || programPath_.empty())
        return {};
    // The delay counts as the entry writes it (one decimal): a slider's tiny moves rewrite nothing.
    const std::string wanted = on ? AutostartEntry::commandText(programPath_, delay) : std::string();
    if (appliedOnce_ && wanted == applied_)
        return {};
    appliedOnce_ = true;
    applied_ = wanted;
    if (on) {
        // An entry that already starts the program as wanted (a start with the switch kept on) is
        // left as it is, with whatever the user added to it.
        std::string path;
        double seconds = 0.0;
        if (entry_.read(dataName_, path, seconds) && AutostartEntry::commandText(path, seconds) == wanted)
            return {};
        if (!entry_.write(dataName_, programPath_, delay))
            return "The desktop autostart entry " + entry_.pathFor(dataName_)
                + " could not be written: the program does not start with the desktop session.";
    } else if (entryStartsThisProgram() && !entry_.remove(dataName_)) {
        return "The desktop autostart entry " + entry_.pathFor(dataName_)
            + " could not be removed: the program still starts with the desktop session.";
    }
    return {};
}

bool AutostartRegistration::entryStartsThisProgram() const
{
    // The program the entry starts, however its command is written: an entry for this program
    // written by hand (its path unquoted, other words after it) is as much the program's own.
    std::string path;
    if (!entry_.readProgram(dataName_, path))
        return false;
    if (path == programPath_)
        return true;
    // The same program under another name (a link to it, or the link it was started through).
    std::error_code ec;
    return std::filesystem::equivalent(path, programPath_, ec);
}
