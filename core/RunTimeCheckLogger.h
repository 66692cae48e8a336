#pragma once

class TextOutbox;

// Records failed run-time consistency checks of the processing code without stopping it: a
// failed check hands its text to the text outbox, whose writer thread appends one check line to
// the exceptions log and passes the text to the message channel as a counted message; the caller
// simply goes on. A check that holds costs one test; one that fails costs a copy of its text
// into the outbox, with no lock, allocation or file access on the checking thread, so checks may
// fail on the audio threads. Every failed check gets its line: only while checks fail faster than
// the outbox's writer keeps up does the checking thread write the queued lines out itself, and a
// crash writes them before its report.
class RunTimeCheckLogger {
public:
    // A logger handing its texts to the given outbox.
    explicit RunTimeCheckLogger(TextOutbox& outbox);

    // The logger of the process (the process's outbox).
    static RunTimeCheckLogger& process();

    // When condition does not hold: queues text, which the outbox's writer appends to the log as
    // "Zorvik Rurez: ASSERT failed: <text>\n" and then posts to the channel (when the log cannot
    // be opened nothing is recorded and nothing is posted). Never allocates; waits only when
    // the outbox is full (see TextOutbox::post).
    void check(bool condition, const char* text);

private:
    TextOutbox& outbox_;
};

// The process's run-time check: see RunTimeCheckLogger::check.
void assert_log(bool condition, const char* text);
