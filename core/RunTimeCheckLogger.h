#pragma once

class ExceptionsLog;
class MessageChannel;

// Records failed run-time consistency checks of the processing code without stopping it: a
// failed check appends one check line to the exceptions log and passes its text to the
// message channel as a counted message; the caller then simply goes on. A check that holds
// costs one test and touches no file.
class RunTimeCheckLogger {
public:
    // A logger writing to the given log and channel.
    RunTimeCheckLogger(ExceptionsLog& log, MessageChannel& channel);

    // The logger of the process (the process's log and channel).
    static RunTimeCheckLogger& process();

    // When condition does not hold: appends "Zorvik Rurez: ASSERT failed: <text>\n" and posts
    // text to the channel. When the log cannot be opened nothing is recorded and nothing is
    // posted.
    void check(bool condition, const char* text);

private:
    ExceptionsLog& log_;
    MessageChannel& channel_;
};

// The process's run-time check: see RunTimeCheckLogger::check.
void assert_log(bool condition, const char* text);
