#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// What the main loop takes out of the message channel in one read-and-clear.
struct MessageSnapshot {
    // The kind that was pending (1 notice, 2 message, 3 error).
    int kind = 0;
    // Whether the error flag was set.
    bool errorFlag = false;
    // The message count at the time of the read.
    int count = 0;
    // The pending text (at most 1023 characters).
    std::string text;
};

// The process-wide slot through which any thread hands a text to the user: one text, its
// kind, an error flag and a count of messages. There is no queue: the last text written
// replaces any earlier one. Writers run on every thread, the audio threads among them, so no
// writer takes a lock or waits: each text goes into a slot of a small ring that its writer
// claims for itself, guarded by a sequence stamp, and the reader retries when it catches a
// slot being rewritten. A reader therefore never sees a text mixed from two writes.
class MessageChannel {
public:
    // Size of the text buffer; texts keep at most kTextSize - 1 characters.
    static constexpr std::size_t kTextSize = 1024;

    // Kinds of pending messages.
    enum Kind : int {
        KIND_NONE = 0,    // nothing pending
        KIND_NOTICE = 1,  // a notice written directly by its producer; not counted
        KIND_MESSAGE = 2, // a counted message
        KIND_ERROR = 3,   // an error (exception report, start-up failure)
    };

    MessageChannel();

    // The channel of the process.
    static MessageChannel& process();

    // Stores a counted message: the text (cut at 1023 characters), kind 2, count + 1. Every text
    // goes to the one slot: no text is set aside in a second buffer, as nothing would read one.
    void postWarning(const char* text);
    // Stores a notice: the text, kind 1; count and error flag unchanged.
    void postNotice(const char* text);
    // Stores an error: the text, kind 3 and the error flag.
    void postError(const char* text);
    // Sets kind 2 and counts one more message; the text is left as it is.
    void markWarning();
    // Sets kind 3 and the error flag; the text is left as it is.
    void markError();
    // Replaces the text only (kind, flag and count unchanged); the stage guards write their
    // report this way before they mark the channel.
    void writeText(const char* text);

    // The pending kind (0 when nothing is pending).
    int kind() const { return kind_.load(std::memory_order_acquire); }
    // Whether the error flag is set.
    bool errorFlag() const { return errorFlag_.load(std::memory_order_acquire); }
    // Number of counted messages since the process started; never reset.
    int count() const { return count_.load(std::memory_order_acquire); }
    // The text the channel holds now (empty after a read-and-clear).
    std::string text() const;

    // The main loop's read-and-clear: when a message is pending, fills snapshot, sets the
    // kind to 0, clears the error flag and empties the text, and returns true.
    bool take(MessageSnapshot& snapshot);

    // Start-up: clears kind, error flag and text; the count is kept.
    void clearPending();

private:
    static constexpr int kSlots = 16;
    static constexpr std::size_t kWords = kTextSize / 8;

    struct Slot {
        // 2n while slot holds the completed text of write n, odd while a write is under way.
        std::atomic<std::uint64_t> stamp {0};
        std::atomic<std::uint64_t> words[kWords] {};
    };

    void storeText(const char* text);
    // Copies the newest completed text into out; returns the write number it belongs to.
    std::uint64_t readText(char* out) const;

    Slot slots_[kSlots];
    std::atomic<std::uint64_t> nextWrite_ {0};
    std::atomic<std::uint64_t> latest_ {0};
    std::atomic<std::uint64_t> cleared_ {0};
    std::atomic<int> kind_ {0};
    std::atomic<bool> errorFlag_ {false};
    std::atomic<std::int32_t> count_ {0};
};

// The message sink of the process: stores a counted message (kind 2).
void post_warning_message(const char* text);
// Stores a notice (kind 1) in the process's channel.
void post_notice_message(const char* text);
// Stores an error (kind 3 and the error flag) in the process's channel.
void post_error_message(const char* text);
// Marks the process's channel with kind 2 and counts one more message.
void mark_warning_message();
// Marks the process's channel with kind 3 and the error flag.
void mark_error_message();
