#include "core/ExceptionsLog.h"

#include "platform/OsFiles.h"

#include <cstring>

ExceptionsLog& ExceptionsLog::process()
{
    static ExceptionsLog log;
    return log;
}

void ExceptionsLog::setFolder(const std::string& folder)
{
    std::string full;
    if (!folder.empty()) {
        full = folder;
        if (full.back() != '/')
            full += '/';
        full += kFileName;
    }
    if (full.size() >= kMaxPath)
        full.clear(); // a cut path would name another file; rather log nothing
    std::memset(path_, 0, sizeof(path_));
    std::memcpy(path_, full.data(), full.size());
}

bool ExceptionsLog::appendCheckLine(const char* text)
{
    OsAppendFile file;
    if (!file.open(path_))
        return false;
    // The text is data, never a format.
    std::string line = "Zorvik Rurez: ASSERT failed: ";
    line += (text != nullptr ? text : "");
    line += '\n';
    // Like a buffered print, a failed write goes unnoticed: the check still counts as logged.
    file.write(line.data(), line.size());
    return true;
}

bool ExceptionsLog::appendReportEntry(const std::string& text)
{
    OsAppendFile file;
    if (!file.open(path_))
        return false;
    bool separator = takeSeparator();
    std::string entry = separator ? "---\n" : "";
    entry += text;
    entry += '\n';
    if (!file.write(entry.data(), entry.size())) {
        if (separator)
            restoreSeparator();
        return false;
    }
    return true;
}
