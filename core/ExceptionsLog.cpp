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

std::size_t ExceptionsLog::formatCheckLine(const char* text, char* out)
{
    static constexpr char kPrefix[] = "Zorvik Rurez: ASSERT failed: ";
    static_assert(sizeof(kPrefix) - 1 + kCheckTextChars + 1 < kCheckLineBytes, "a whole line fits");
    std::size_t n = 0;
    for (const char* p = kPrefix; *p != '\0'; ++p)
        out[n++] = *p;
    for (std::size_t i = 0; text != nullptr && i < kCheckTextChars && text[i] != '\0'; ++i)
        out[n++] = text[i];
    out[n++] = '\n';
    out[n] = '\0';
    return n;
}

bool ExceptionsLog::appendCheckLine(const char* text)
{
    OsAppendFile file;
    if (!file.open(path_)) {
        noteFailure(errno);
        return false;
    }
    char line[kCheckLineBytes];
    const std::size_t length = formatCheckLine(text, line);
    // Like a buffered print, a failed write leaves the check counted as logged; the operator
    // is told about the log once.
    if (!file.write(line, length))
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
    // The entry is made up before the separator is taken: between the two only the write
    // remains, so neither a failed allocation nor a crash (whose report goes in with the
    // separator when none has been written) takes the separator for an entry never written.
    std::string entry = "---\n";
    entry += text;
    entry += '\n';
    const bool separator = takeSeparator();
    const std::size_t skip = separator ? 0 : 4;
    if (!file.write(entry.data() + skip, entry.size() - skip)) {
        noteFailure(errno);
        if (separator)
            restoreSeparator();
        return false;
    }
    return true;
}
