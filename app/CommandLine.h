#pragma once

#include <string>
#include <vector>

struct ServiceDescription;

// What the command line asks the program to do.
enum class CommandMode {
    Gui,        // run normally (no word, or "GUI")
    ConsoleRun, // run as-if service in the foreground ("RUN", "-RUN")
    ServiceRun, // run as the service ("SERVICERUN", the service manager's command)
    Install,    // install and start the service ("-I")
    Uninstall,  // stop and remove the service ("-U")
    Help,       // print the console help ("-H", "-?", "-HELP", "--HELP")
};

// The command line, read.
struct CommandLineOptions {
    // The mode asked for.
    CommandMode mode = CommandMode::Gui;
    // "ERROR": make the process fail after 5 seconds, to exercise the crash handling.
    bool crashTest = false;
    // Seconds to wait before starting ("-DELAY<seconds>"), at most kMaxDelaySeconds (a longer
    // delay is refused).
    double delaySeconds = 0.0;
    // Empty when the command line is valid; otherwise what is wrong with it.
    std::string error;

    // True when the command line could be read.
    bool valid() const { return error.empty(); }
};

// Longest wait before starting, in seconds; longer delays are cut to it.
inline constexpr double kMaxDelaySeconds = 30.0;

// Reads the command line words (without the program name). Words are compared without
// regard to letter case. "-DELAY" takes its number directly ("-DELAY5.0") or as the next word
// ("-DELAY 5"). A word that is not known, a second mode word, a second "ERROR" or "-DELAY", a bad
// delay or "ERROR" / "-DELAY" with a service-manager command or the help make the result invalid.
// The words "RUN" (and "-RUN") and "GUI" are known only while the service description allows
// them (allowRunCommand, allowGuiCommand); no word at all still runs the program normally.
CommandLineOptions parseCommandLine(const std::vector<std::string>& words, const ServiceDescription& service);

// The console help: the command summary, the run and GUI lines of the service description
// (when it allows them) and its help lines.
std::string commandLineHelp(const ServiceDescription& service, const std::string& programName);
