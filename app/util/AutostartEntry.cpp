#include "app/util/AutostartEntry.h"

#include "core/ProductInfo.h"
#include "core/UserPaths.h"
#include "platform/FileSync.h"
#include "platform/OsFiles.h"
#include "platform/OsProcess.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

constexpr std::size_t kMaxEntryBytes = 64 * 1024;

double cleanDelay(double delaySeconds)
{
    return (std::isfinite(delaySeconds) && delaySeconds > 0.0) ? delaySeconds : 0.0;
}

// The Exec key's rules: inside double quotes '"', '`', '$' and '\' take a backslash, a
// literal '%' is written "%%", and the value as a whole escapes its backslashes once more.
std::string escapeExecPath(const std::string& path)
{
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

// Undoes the value-level escapes (\s, \n, \t, \r, \\).
std::string unescapeValue(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            char n = value[++i];
            switch (n) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            default: out += n; break;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// The Exec key of the entry's main group, its value-level escapes undone; false when there is
// none.
bool execOf(const std::string& text, std::string& exec)
{
    std::istringstream lines(text);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inMainGroup = (line == "[Desktop Entry]");
            continue;
        }
        if (inMainGroup && line.compare(0, 5, "Exec=") == 0) {
            exec = unescapeValue(line.substr(5));
            return true;
        }
    }
    return false;
}

// The first word of an Exec command, the program, from its start: quoted ("\"/opt/a b/zr\"", its
// '"', '`', '$' and '\' after a backslash) or as it stands up to the first blank; "%%" is '%'
// either way. end is where the word ended. False for no word or an unclosed quote.
bool firstWord(const std::string& exec, std::string& word, std::size_t& end)
{
    word.clear();
    std::size_t i = 0;
    const bool quoted = !exec.empty() && exec[0] == '"';
    if (quoted)
        ++i;
    for (; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (quoted && c == '"') {
            end = i + 1;
            return !word.empty();
        } else if (!quoted && (c == ' ' || c == '\t')) {
            break;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            word += '%';
            ++i;
        } else {
            word += c;
        }
    }
    end = i;
    return !quoted && !word.empty();
}

} // namespace

AutostartEntry::AutostartEntry(std::string folder) : folder_(std::move(folder))
{
}

std::string AutostartEntry::defaultFolder()
{
    // The configuration folder the user data folder is in, by the same rules (a relative HOME or
    // XDG_CONFIG_HOME is not used).
    const std::string config = UserPathSources::configFolder();
    return config.empty() ? std::string() : config + "/autostart";
}

std::string AutostartEntry::fileNameFor(const std::string& dataName)
{
    std::string name;
    for (char c : dataName)
        name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return name + ".desktop";
}

std::string AutostartEntry::commandText(const std::string& programPath, double delaySeconds)
{
    char delay[64];
    std::snprintf(delay, sizeof(delay), "%.1f", cleanDelay(delaySeconds));
    return "\"" + programPath + "\" -DELAY" + delay;
}

std::string AutostartEntry::entryText(const std::string& programPath, double delaySeconds)
{
    if (programPath.empty())
        return {};
    for (char c : programPath) {
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return {};
    }
    char delay[64];
    std::snprintf(delay, sizeof(delay), "%.1f", cleanDelay(delaySeconds));
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += std::string("Name=") + kProductName + "\n";
    text += "Exec=" + escapeExecPath(programPath) + " -DELAY" + delay + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

bool AutostartEntry::parseEntry(const std::string& text, std::string& programPath,
                                double& delaySeconds)
{
    std::string exec;
    if (!execOf(text, exec) || exec.empty() || exec[0] != '"')
        return false;
    std::string path;
    std::size_t i = 0;
    static const std::string kDelay = " -DELAY";
    if (!firstWord(exec, path, i) || exec.compare(i, kDelay.size(), kDelay) != 0)
        return false;
    const char* first = exec.data() + i + kDelay.size();
    const char* last = exec.data() + exec.size();
    double delay = 0.0;
    auto [end, ec] = std::from_chars(first, last, delay);
    if (ec != std::errc() || end != last)
        return false;
    programPath = path;
    delaySeconds = delay;
    return true;
}

bool AutostartEntry::parseProgram(const std::string& text, std::string& programPath)
{
    std::string exec;
    std::size_t end = 0;
    return execOf(text, exec) && firstWord(exec, programPath, end);
}

std::string AutostartEntry::pathFor(const std::string& dataName) const
{
    return folder_ + "/" + fileNameFor(dataName);
}

bool AutostartEntry::write(const std::string& dataName, const std::string& programPath,
                           double delaySeconds) const
{
    if (dataName.empty() || programPath.empty() || folder_.empty())
        return false;
    std::string text = entryText(programPath, delaySeconds);
    if (text.empty())
        return false;
    if (!os_makeDirectories(folder_, 0700))
        return false;
    return file_replaceSynced(pathFor(dataName), text, 0644);
}

bool AutostartEntry::read(const std::string& dataName, std::string& programPath,
                          double& delaySeconds) const
{
    if (dataName.empty() || folder_.empty())
        return false;
    std::string text;
    OsFileStatus status;
    if (!os_readFile(pathFor(dataName), kMaxEntryBytes, text, status))
        return false;
    return parseEntry(text, programPath, delaySeconds);
}

bool AutostartEntry::readProgram(const std::string& dataName, std::string& programPath) const
{
    if (dataName.empty() || folder_.empty())
        return false;
    std::string text;
    OsFileStatus status;
    if (!os_readFile(pathFor(dataName), kMaxEntryBytes, text, status))
        return false;
    return parseProgram(text, programPath);
}

bool AutostartEntry::remove(const std::string& dataName) const
{
    if (dataName.empty() || folder_.empty())
        return false;
    std::string path = pathFor(dataName);
    os_removeFile(path);
    return !os_pathExists(path);
}
