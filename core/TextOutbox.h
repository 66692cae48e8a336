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
// as it is and is flushed. A text longer than a slot is cut; a text that finds the ring full is
// dropped and counted.
//
// Threads: post from any thread; flush from one thread at a time (the writer thread, or a caller
// that needs the texts out now: the end of the program, a test); start and stop from the thread
// that runs the program.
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

    // An outbox writing check lines to log and channel, console texts to console.
    TextOutbox(ExceptionsLog& log, MessageChannel& channel, std::FILE* console);
    // Stops the writer thread; the texts still queued are written.
    ~TextOutbox();
    TextOutbox(const TextOutbox&) = delete;
    TextOutbox& operator=(const TextOutbox&) = delete;

    // The outbox of the process (the process's log and channel, standard output).
    static TextOutbox& process();

    // Queues a copy of text (null: an empty text). False, with the text dropped and counted,
    // when the ring is full. Any thread; never waits, never allocates.
    bool post(Kind kind, const char* text);
    // Writes every text queued so far, in order, in the calling thread; returns how many.
    int flush();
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

    ExceptionsLog& log_;
    MessageChannel& channel_;
    std::FILE* console_;
    Slot slots_[kSlots];
    // The next position to claim (posters), the next position to write (the flushing thread).
    std::atomic<uint64_t> head_{0};
    uint64_t tail_ = 0;
    std::atomic<uint64_t> dropped_{0};
    std::mutex flushMutex_;
    std::mutex runMutex_;
    Event stopEvent_{Event::Reset::Manual};
    CSimpleThread writer_;
};
