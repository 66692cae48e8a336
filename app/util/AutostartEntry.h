#pragma once

#include <string>

// The program's start with the user's desktop session: a desktop entry in the user's
// autostart folder whose command is the quoted program path, " -DELAY" and the delay in
// seconds with one decimal ("\"/usr/bin/zorvikrurez\" -DELAY5.0"). The entry is named after
// the data name, so two copies under different names keep separate entries.
class AutostartEntry {
public:
    // An entry kept in folder (normally defaultFolder()).
    explicit AutostartEntry(std::string folder);

    // The user's autostart folder: $XDG_CONFIG_HOME/autostart, else ~/.config/autostart;
    // empty when the user has no home folder.
    static std::string defaultFolder();

    // File name of the entry for a data name: the data name in lower case and ".desktop".
    static std::string fileNameFor(const std::string& dataName);

    // The command as the entry's readers run it: the quoted program path, " -DELAY" and the
    // delay formatted with "%.1f". A negative or not finite delay counts as 0.
    static std::string commandText(const std::string& programPath, double delaySeconds);

    // The whole entry file for the program path and delay; empty when the path cannot be
    // written into an entry (empty, or holding a control character).
    static std::string entryText(const std::string& programPath, double delaySeconds);

    // Reads the program path and delay back from an entry file's text; false when the text
    // holds no command of the form entryText writes.
    static bool parseEntry(const std::string& text, std::string& programPath,
                           double& delaySeconds);
    // Reads the program an entry file's text starts (the first word of its command), whether the
    // path stands quoted, as entryText writes it, or unquoted, as an entry written by hand may
    // have it, and whatever words follow; false when the text holds no command.
    static bool parseProgram(const std::string& text, std::string& programPath);

    // Writes the entry for the data name; does nothing and answers false unless both the
    // data name and the program path are set, or when the file cannot be written.
    bool write(const std::string& dataName, const std::string& programPath,
               double delaySeconds) const;
    // Reads the entry of the data name back; false when there is none or it cannot be read.
    bool read(const std::string& dataName, std::string& programPath, double& delaySeconds) const;
    // Reads the program the entry of the data name starts (parseProgram); false when there is no
    // entry or it cannot be read.
    bool readProgram(const std::string& dataName, std::string& programPath) const;
    // Removes the entry of the data name; true when there is none afterwards.
    bool remove(const std::string& dataName) const;

    // Full path of the entry of the data name.
    std::string pathFor(const std::string& dataName) const;

private:
    std::string folder_;
};
