#pragma once

#include "platform/CSimpleThread.h"
#include "platform/Event.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>

class ExceptionsLog;
class MessageChannel;

// The slow half of the texts that threads on the audio path report: the line of a failed run-time
// check for the exceptions log (with its message for the user), and notes for the console. post
// copies a text into a slot of a fixed ring, without a lock, an allocation or a system call; the
// outbox's writer thread ("TextOutbox", started with the program) writes the texts in the order
// they were posted: a check line is appended to the log and then posted to the message channel
// (a log that cannot be opened leaves the channel alone), a console text goes to the console
// as it is and is flushed. A text longer than a slot is cut.
//
// The log keeps a line for every failed check. A check line that finds the ring full is not
// dropped: the checking thread writes the queued texts out itself (in their order, then its own),
// which puts file writes on that thread only while checks fail faster than the writer keeps up;
// should another thread be writing out just then and not make room within kFullRingWaitMs, the
// line is dropped and counted after all. A console note that finds the ring full is dropped and
// counted at once. A crash writes the queued check lines into the log before its report
// (writeOutForCrash), so a check that fails right before a fault is on record ahead of the
// fault's report; only a process that ends without its exit path or its crash handler (killed,
// or _exit) loses the lines of its last writer interval.
//
// Threads: post from any thread; flush from one thread at a time (the writer thread, or a caller
// that needs the texts out now: the end of the program, a test); start and stop from the thread
// that runs the program; writeOutForCrash from the crash handler.
class TextOutbox {
public:
    enum class Kind : uint8_t {
        // "Zorvik Rurez: ASSERT failed: <text>\n" to the exceptions log, then <text> to the channel.
        CheckLine = 1,
        // <text> to the console as it is.
        Console = 2,
    };

    // Slots of the ring (a power of two) and the longest text a slot keeps (one less than this).
    static constexpr int kSlots = 64;
    static constexpr std::size_t kTextSize = 1024;
    // How often the writer thread looks for texts.
    static constexpr int kWriteIntervalMs = 50;
    // How long a check line that finds the ring full waits for another thread's write-out to make
    // room, and how long the crash path waits for a write-out under way to end.
    static constexpr int kFullRingWaitMs = 250;

    // An outbox writing check lines to log and channel, console texts to console.
    TextOutbox(ExceptionsLog& log, MessageChannel& channel, std::FILE* console);
    // Stops the writer thread; the texts still queued are written.
    ~TextOutbox();
    TextOutbox(const TextOutbox&) = delete;
    TextOutbox& operator=(const TextOutbox&) = delete;

    // The outbox of the process (the process's log and channel, standard output).
    static TextOutbox& process();

    // Queues a copy of text (null: an empty text). Any thread; never allocates. A console note
    // that finds the ring full is dropped and counted (false) without waiting; a check line then
    // writes the queue out in the calling thread and takes a slot after all (false, dropped and
    // counted, only when another thread's write-out leaves no room within kFullRingWaitMs).
    bool post(Kind kind, const char* text);
    // Writes every text queued so far, in order, in the calling thread; returns how many.
    int flush();
    // The crash handler's write-out: appends every queued check line to the log (console notes
    // are passed over) and tells nobody. Safe inside a signal handler: waits at most
    // kFullRingWaitMs for a write-out under way, then writes with open, write and close only.
    // Returns how many check lines it wrote.
    int writeOutForCrash();
    // Starts the writer thread (false when it cannot be had: the texts then wait for a flush).
    // Does nothing while it runs.
    bool start();
    // Stops the writer thread and writes what is still queued.
    void stop();

    // Texts dropped on a full ring since construction.
    uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    struct Slot {
        // pos + 1 once the text of position pos is in; pos + kSlots once it was written out and
        // the slot may take the text of that position.
        std::atomic<uint64_t> sequence{0};
        Kind kind = Kind::Console;
        char text[kTextSize] = {};
    };

    void write(Kind kind, const char* text);
    void run();
    // The right to write the ring out (one thread at a time): taken without waiting, or false.
    bool tryTakeWriting() { return !writing_.exchange(true, std::memory_order_acquire); }
    void releaseWriting() { writing_.store(false, std::memory_order_release); }
    // Writes the queued texts; the caller holds the right. crash: check lines only, signal-safe.
    int writeOut(bool crash);

    ExceptionsLog& log_;
    MessageChannel& channel_;
    std::FILE* console_;
    Slot slots_[kSlots];
    // The next position to claim (posters), the next position to write (the flushing thread).
    std::atomic<uint64_t> head_{0};
    uint64_t tail_ = 0;
    std::atomic<uint64_t> dropped_{0};
    std::atomic<bool> writing_{false};
    // The crash path's check line (a signal handler builds it here, not on its stack).
    char crashLine_[kTextSize + 64] = {};
    std::mutex runMutex_;
    Event stopEvent_{Event::Reset::Manual};
    CSimpleThread writer_;
};
