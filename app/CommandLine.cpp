#include "app/CommandLine.h"

#include "core/ProductInfo.h"
#include "core/TerminalText.h"
#include "app/util/ServiceDescription.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

std::string upper(const std::string& word)
{
    std::string u = word;
    for (char& c : u) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return u;
}

// Reads a delay in seconds; false for anything but a plain non-negative finite number, and for
// one above the longest delay (tooLong then set): a start that waits longer than asked for, or
// shorter, would be no answer to the word.
bool parseDelay(const std::string& text, double& seconds, bool& tooLong)
{
    tooLong = false;
    if (text.empty())
        return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    double value = 0.0;
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ec != std::errc() || end != last || !std::isfinite(value) || value < 0.0)
        return false;
    if (value > kMaxDelaySeconds) {
        tooLong = true;
        return false;
    }
    seconds = value;
    return true;
}

struct ModeWord {
    const char* word;
    CommandMode mode;
};

constexpr ModeWord kModeWords[] = {
    {"GUI", CommandMode::Gui},
    {"RUN", CommandMode::ConsoleRun},
    {"-RUN", CommandMode::ConsoleRun},
    {"SERVICERUN", CommandMode::ServiceRun},
    {"-I", CommandMode::Install},
    {"-U", CommandMode::Uninstall},
    {"-H", CommandMode::Help},
    {"-?", CommandMode::Help},
    {"-HELP", CommandMode::Help},
    {"--HELP", CommandMode::Help},
};

} // namespace

CommandLineOptions parseCommandLine(const std::vector<std::string>& words, const ServiceDescription& service)
{
    CommandLineOptions options;
    bool modeGiven = false;
    bool delayGiven = false;
    std::string modeWord;

    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        std::string u = upper(word);

        bool isMode = false;
        for (const ModeWord& m : kModeWords) {
            // A word the service description does not allow is no command of this program.
            const bool allowed = (m.mode != CommandMode::ConsoleRun || service.allowRunCommand)
                && (m.mode != CommandMode::Gui || service.allowGuiCommand);
            if (u == m.word && allowed) {
                if (modeGiven) {
                    options.error = "Only one command may be given, not both \"" + modeWord
                        + "\" and \"" + word + "\".";
                    return options;
                }
                modeGiven = true;
                modeWord = word;
                options.mode = m.mode;
                isMode = true;
                break;
            }
        }
        if (isMode)
            continue;

        // A word given twice is refused as a second command is: which of two delays was meant?
        if (u == "ERROR") {
            if (options.crashTest) {
                options.error = "\"ERROR\" may be given only once.";
                return options;
            }
            options.crashTest = true;
            continue;
        }
        if (u.compare(0, 6, "-DELAY") == 0) {
            if (delayGiven) {
                options.error = "\"-DELAY\" may be given only once.";
                return options;
            }
            std::string number = word.substr(6);
            if (number.empty()) {
                if (i + 1 >= words.size()) {
                    options.error = "\"-DELAY\" needs a number of seconds, for example -DELAY5.0.";
                    return options;
                }
                number = words[++i];
            }
            bool tooLong = false;
            if (!parseDelay(number, options.delaySeconds, tooLong)) {
                // Built by appending: GCC 12 takes "\"" + a temporary string for an overlapping
                // copy and warns (-Wrestrict), and the build counts a warning as an error.
                std::string refusal(1, '"');
                refusal += quotedWord(number);
                refusal += tooLong ? "\" seconds is too long a delay" : "\" is not a delay in seconds";
                refusal += "; -DELAY needs a number from 0 to 30, for example -DELAY5.0.";
                options.error = std::move(refusal);
                return options;
            }
            delayGiven = true;
            continue;
        }
        options.error = "Unknown command line word \"" + quotedWord(word) + "\".";
        return options;
    }

    bool runs = options.mode == CommandMode::Gui || options.mode == CommandMode::ConsoleRun
        || options.mode == CommandMode::ServiceRun;
    if (!runs && (options.crashTest || delayGiven)) {
        options.error = "\"" + modeWord + "\" cannot be combined with \"ERROR\" or \"-DELAY\".";
        return options;
    }
    return options;
}

std::string commandLineHelp(const ServiceDescription& service, const std::string& programName)
{
    std::string text;
    text += std::string(kProductName) + " " + kProductVersion + "\n\n";
    text += "Usage: " + programName + " [command] [ERROR] [-DELAY<seconds>]\n";
    text += "Commands (letter case does not matter):\n";
    text += "  (none), GUI              run normally\n";
    text += "  -RUN, RUN                run as-if service in the foreground\n";
    text += "  SERVICERUN               run as the service (the service manager starts it so)\n";
    text += "  -I                       install the service and start it (needs root)\n";
    text += "  -U                       stop the service and remove it (needs root)\n";
    text += "  -H, -?, -HELP, --HELP    show this help\n";
    text += "Options of the running modes:\n";
    text += "  -DELAY<seconds>          wait before starting, at most 30 seconds (-DELAY5.0)\n";
    text += "  ERROR                    make the program fail after 5 seconds, to test the\n";
    text += "                           crash handling\n";

    char line[1024];
    if (service.allowRunCommand) {
        std::snprintf(line, sizeof(line), "\nTo run as-if service from command line:       %s run %s\n",
                      programName.c_str(), service.extraArguments.c_str());
        text += line;
    }
    if (service.allowGuiCommand) {
        std::snprintf(line, sizeof(line), "To run with GUI (normally) from command line: %s\n",
                      programName.c_str());
        text += line;
    }
    for (const std::string& h : service.helpLines)
        text += h + "\n";
    return text;
}
