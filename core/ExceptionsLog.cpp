#include "core/ExceptionsLog.h"

#include "core/TerminalText.h"
#include "platform/FileSync.h"
#include "platform/OperatorLines.h"
#include "platform/OsFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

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
    // A log that cannot be opened makes the failed check silent: no notice either, which stays
    // for the report entries.
    if (!file.open(path_))
        return false;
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
    // remains, so a failed allocation takes the separator for no entry, and a crash report
    // waits for this write alone.
    std::string entry = "---\n";
    entry += text;
    entry += '\n';
    const bool separator = takeSeparator();
    const std::size_t skip = separator ? 0 : 4;
    const bool written = file.write(entry.data() + skip, entry.size() - skip);
    if (separator)
        settleSeparator(written);
    if (!written) {
        noteFailure(errno);
        return false;
    }
    return true;
}

bool ExceptionsLog::takeSeparator()
{
    timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        int state = kSeparatorPending;
        if (separator_.compare_exchange_strong(state, kSeparatorTaken))
            return true;
        if (state == kSeparatorWritten)
            return false;
        // Taken by an entry being written: its write is a matter of microseconds.
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long long waitedMs = (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (waitedMs >= kSeparatorWaitMs) {
            // Its writer is stuck or gone: this entry goes in with the separator.
            separator_.store(kSeparatorTaken);
            return true;
        }
        const timespec pause {0, 200000};
        ::nanosleep(&pause, nullptr);
    }
}

void ExceptionsLog::settleSeparator(bool written)
{
    separator_.store(written ? kSeparatorWritten : kSeparatorPending);
}
