#pragma once

#include <atomic>
#include <cstddef>
#include <string>

class OperatorLines;

// The program's persistent trouble record, a plain text file that is only ever appended to.
// Each entry is opened, written with one write and closed again, so the log is complete even
// when the process ends right after. It lives in the user data folder (never in a shared
// world-writable folder, where a planted symbolic link could redirect it) and is opened
// without following a symbolic link.
//
// Two forms of entry:
//  - check lines of failed run-time checks: "Zorvik Rurez: ASSERT failed: <text>\n";
//  - report entries (crash reports, the main loop's message reports, restart notes):
//    "<sep><text>\n", where <sep> is "---\n" for the first report entry of the process and
//    empty afterwards. Check lines take no part in that rule.
//
// When an entry cannot be written (a link or a folder in the log's place, a full disk, the
// file-size limit), the operator is told once per process where the log could not be written and
// why; the later failures are silent.
class ExceptionsLog {
public:
    // File name of the log inside its folder.
    static constexpr const char* kFileName = "Quellotone_Exceptions_Log.txt";
    // Longest path the log accepts.
    static constexpr std::size_t kMaxPath = 4096;

    // A log whose write failure is told to told (null: to nobody).
    explicit ExceptionsLog(OperatorLines* told = nullptr) : told_(told) {}

    // The log of the process; its write failure is told to the process's operator lines.
    static ExceptionsLog& process();

    // Places the log in folder (the file name is added); an empty folder turns the log off.
    // Set once at start-up, before other threads write.
    void setFolder(const std::string& folder);
    // Full path of the log file; empty while the log is off. The text is stored in a fixed
    // buffer, so a signal handler may read it.
    const char* path() const { return path_; }
    // The path as a report shows it (control characters, line feeds and tabs escaped); a fixed
    // buffer as well.
    const char* shownPath() const { return shownPath_; }

    // Longest text a check line keeps (a longer one is cut), and the bytes its line needs.
    static constexpr std::size_t kCheckTextChars = 1023;
    static constexpr std::size_t kCheckLineBytes = 1088;
    // Writes "Zorvik Rurez: ASSERT failed: <text>\n" into out (kCheckLineBytes bytes), the text
    // taken as data (never as a format) and cut at kCheckTextChars; returns the line's length.
    // Copies bytes only: safe inside a signal handler.
    static std::size_t formatCheckLine(const char* text, char* out);

    // Appends a check line; false (and nothing written, nobody told) only when the log cannot be
    // opened. Takes
    // no heap (but for the one notice of a failed write), so an audio thread may write one.
    bool appendCheckLine(const char* text);
    // Appends a report entry, with the separator before the first one of the process; false
    // when the log cannot be opened (the separator then stays pending).
    bool appendReportEntry(const std::string& text);

    // Takes the separator for a report entry about to be written: true for the first entry of
    // the process. The entry that took it is the first in the file: while it is being written,
    // another writer waits for it (up to kSeparatorWaitMs, for a writer that never finishes,
    // as one a crash stopped), so that no entry of the process lands ahead of the separator.
    // The taker settles it once its write is done. Safe inside a signal handler.
    bool takeSeparator();
    // The entry that took the separator is written, or could not be (written false: the
    // separator is pending again, for the next entry).
    void settleSeparator(bool written);
    // Longest wait for the entry that holds the separator.
    static constexpr int kSeparatorWaitMs = 200;

    // Takes the one notice of a failed write: true exactly once per process, for the first
    // writer that could not write (the crash handler's own writes among them). Safe inside a
    // signal handler.
    bool takeFailureNotice() { return !failureTold_.exchange(true); }

private:
    // Tells the operator, the first time, that the log could not be written; error is errno of
    // the failed step.
    void noteFailure(int error);

    OperatorLines* told_ = nullptr;
    char path_[kMaxPath] = {};
    char shownPath_[kMaxPath * 4] = {};
    // The separator: pending, taken by the entry being written, written.
    enum : int { kSeparatorPending, kSeparatorTaken, kSeparatorWritten };
    std::atomic<int> separator_ {kSeparatorPending};
    std::atomic<bool> failureTold_ {false};
};
