#pragma once

#include <atomic>
#include <functional>
#include <string>

class ExceptionsLog;
class MessageChannel;
struct MessageSnapshot;

// What the main loop calls on the parts of the program that plug into it. Every hook may be
// left empty; the loop then skips that step.
struct MainLoopHooks {
    // Applies pending show or hide requests of the GUI.
    std::function<void()> applyGuiRequests;
    // Shows a message to the user (the error-text parameter and the warning popup; the
    // console program prints it).
    std::function<void(const std::string& text)> showErrorText;
    // Takes the changed error text of I/O connection kind (0 .. 5); false when it has not
    // changed since the last call.
    std::function<bool(int kind, std::string& text)> takeIoError;
    // Reports an I/O error line ("<name>: <text>\n\n"; the console prints it).
    std::function<void(const std::string& line)> addIoErrorMessage;
    // Shows a line that the console has had already (an I/O's changed status "<name>: <text>",
    // a line told to the operator; no line end) where the window shows the program's messages;
    // the console program leaves it empty.
    std::function<void(const std::string& text)> showToldLine;
    // Shows a line told as a report (OperatorLines::tellReport) where the window shows the
    // program's reports, with them; empty: showToldLine shows it.
    std::function<void(const std::string& text)> showReportLine;
    // Takes the oldest line told to the operator since the last call (OperatorLines::take) and
    // whether it was told as a report; false when there is none. The terminal and the TCP
    // console had it when it was told; the loop shows it in the window, appends it to the
    // exceptions log and counts it in the error list.
    std::function<bool(std::string& line, bool& report)> takeOperatorLine;
    // Counts a text in the error list of the run (the error-text item): every message the loop
    // shows and every I/O error line it reports.
    std::function<void(const std::string& text)> addToErrorList;
    // Handles the window messages of the process; true when there were any (otherwise the
    // loop sleeps before its next pass).
    std::function<bool()> pumpWindowMessages;
    // Whether "Restart on crashes" is on (it chooses the restart advice).
    std::function<bool()> restartOnCrashes;
    // Whether something asked the program to quit (the runner's quit request).
    std::function<bool()> quitRequested;
    // Whether the instance is still attached to the sound-card engine (a runner attached); the
    // loop ends, as on a quit request, once it is not. Empty: the loop does not ask.
    std::function<bool()> instanceAttached;
    // Stops the instance on the way out.
    std::function<void()> stopInstance;
    // The idle wait: waits at most the given milliseconds (0 after a busy pass: only looks) and
    // returns a termination signal's number when one arrived (the loop then quits), else 0.
    std::function<int(int milliseconds)> idleWait;
};

// The main loop of the process, in the main thread, for as long as the instance runs: on each
// pass it applies the GUI's show and hide requests, turns a pending message of the message
// channel into the text shown to the user (control characters escaped, terminalText) and
// appends it to the exceptions log, reports changed I/O connection errors by connection name
// (escaped alike; on the console, in the window and in the exceptions log), passes the lines told
// to the operator to the window and the exceptions log, counts each of these texts in the run's
// error list, handles the window
// messages (sleeping 5 ms when there are none), looks for a termination signal after every pass
// and, on a quit request, a signal or once the instance is no longer attached to the sound-card
// engine, stops the instance.
class MainLoop {
public:
    // The idle sleep between passes without window messages.
    static constexpr int kIdleSleepMs = 5;
    // Number of I/O connections whose errors are reported.
    static constexpr int kIoConnectionCount = 6;
    // Longest text taken from the channel (restart advice not counted).
    static constexpr std::size_t kMaxShownText = 510;
    // Longest I/O error line.
    static constexpr std::size_t kMaxIoErrorLine = 127;

    // A loop over the given channel and log.
    MainLoop(MessageChannel& channel, ExceptionsLog& log, MainLoopHooks hooks);

    // One pass without the wait: GUI requests, message channel, I/O errors.
    void pass();
    // Runs passes until a quit request, a termination signal or the instance's leaving the
    // sound-card engine, then stops the instance and
    // reports what the channel still holds. Returns the termination signal's number, or 0.
    int run();
    // Asks the loop to end after its current pass; safe from any thread.
    void requestQuit() { quit_.store(true, std::memory_order_release); }

    // The text shown for a message: "An exception occurred in:\n" before an error's text, the
    // whole cut to 510 characters, and - when the error flag is set or more than 256 messages
    // were counted - the restart advice that fits the "Restart on crashes" setting.
    static std::string shownText(const MessageSnapshot& message, bool restartOnCrashes);
    // Name of an I/O connection kind; "Unknown I/O" outside 0 .. 5.
    static const char* ioConnectionName(int kind);
    // The error line of an I/O connection: "<name>: <text>\n", the text escaped for the terminal
    // (terminalText), at most 127 characters with its line end; a longer text is cut after a
    // whole word and ends in " ...".
    static std::string ioErrorLine(int kind, const std::string& text);
    // The run's error list takes an I/O error as "<name>: <text>\n\n", at most 127 characters,
    // escaped and cut as the line.
    static std::string ioErrorListEntry(int kind, const std::string& text);

private:
    // "<name>: <text><end>" in at most kMaxIoErrorLine characters.
    static std::string fittedIoText(int kind, const std::string& text, const std::string& end);
    void reportPendingMessage();
    void reportIoErrors();
    void reportOperatorLines();

    MessageChannel& channel_;
    ExceptionsLog& log_;
    MainLoopHooks hooks_;
    std::atomic<bool> quit_ {false};
};
