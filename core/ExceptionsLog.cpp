#include "core/ExceptionsLog.h"

#include "core/TerminalText.h"
#include "platform/FileSync.h"
#include "platform/OperatorLines.h"
#include "platform/OsFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

ExceptionsLog& ExceptionsLog::process()
{
    static ExceptionsLog log(&OperatorLines::process());
    return log;
}

void ExceptionsLog::noteFailure(int error)
{
    if (path_[0] == '\0' || !takeFailureNotice() || told_ == nullptr)
        return;
    told_->tell(std::string("The exceptions log ") + shownPath_ + " could not be written ("
                + file_writeFailure(path_, error)
                + "); crash reports and messages are not logged until it can be.");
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
    const std::string shown = quotedWord(full);
    std::memset(shownPath_, 0, sizeof(shownPath_));
    std::memcpy(shownPath_, shown.data(), std::min(shown.size(), sizeof(shownPath_) - 1));
}

bool ExceptionsLog::appendCheckLine(const char* text)
{
    OsAppendFile file;
    if (!file.open(path_)) {
        noteFailure(errno);
        return false;
    }
    // The text is data, never a format.
    std::string line = "Zorvik Rurez: ASSERT failed: ";
    line += (text != nullptr ? text : "");
    line += '\n';
    // Like a buffered print, a failed write leaves the check counted as logged; the operator
    // is told about the log once.
    if (!file.write(line.data(), line.size()))
        noteFailure(errno);
    return true;
}

bool ExceptionsLog::appendReportEntry(const std::string& text)
{
    OsAppendFile file;
    if (!file.open(path_)) {
        noteFailure(errno);
        return false;
    }
    bool separator = takeSeparator();
    std::string entry = separator ? "---\n" : "";
    entry += text;
    entry += '\n';
    if (!file.write(entry.data(), entry.size())) {
        noteFailure(errno);
        if (separator)
            restoreSeparator();
        return false;
    }
    return true;
}
