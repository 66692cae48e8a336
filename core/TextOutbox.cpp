#include "core/TextOutbox.h"

#include "core/ExceptionsLog.h"
#include "core/MessageChannel.h"
#include "platform/OsFiles.h"

#include <chrono>
#include <thread>

static_assert((TextOutbox::kSlots & (TextOutbox::kSlots - 1)) == 0, "the ring wraps by masking");

TextOutbox::TextOutbox(ExceptionsLog& log, MessageChannel& channel, std::FILE* console)
    : log_(log), channel_(channel), console_(console)
{
    for (int i = 0; i < kSlots; ++i)
        slots_[i].sequence.store(static_cast<uint64_t>(i), std::memory_order_relaxed);
}

TextOutbox::~TextOutbox()
{
    stop();
}

TextOutbox& TextOutbox::process()
{
    static TextOutbox outbox(ExceptionsLog::process(), MessageChannel::process(), stdout);
    return outbox;
}

bool TextOutbox::post(Kind kind, const char* text)
{
    // A bounded ring with a sequence number per slot: a poster claims a position by moving the
    // head on, fills the slot and then publishes it; the flushing thread takes the slots in
    // position order and hands each back for the position one round later.
    uint64_t position = head_.load(std::memory_order_relaxed);
    Slot* slot = nullptr;
    std::chrono::steady_clock::time_point giveUp {};
    for (;;) {
        slot = &slots_[position & (kSlots - 1)];
        const uint64_t sequence = slot->sequence.load(std::memory_order_acquire);
        if (sequence == position) {
            if (head_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                break;
        } else if (sequence < position) {
            // The slot still holds the text of the round before: the ring is full. A console note
            // goes; a check line is the log's record, so this thread makes room itself.
            if (kind != Kind::CheckLine) {
                dropped_.fetch_add(1, std::memory_order_relaxed);
                return false;
            }
            if (tryTakeWriting()) {
                writeOut(false);
                releaseWriting();
            } else {
                // Another thread writes the ring out now and frees slot by slot.
                const auto now = std::chrono::steady_clock::now();
                if (giveUp == std::chrono::steady_clock::time_point {})
                    giveUp = now + std::chrono::milliseconds(kFullRingWaitMs);
                else if (now >= giveUp) {
                    dropped_.fetch_add(1, std::memory_order_relaxed);
                    return false;
                }
                std::this_thread::yield();
            }
            position = head_.load(std::memory_order_relaxed);
        } else {
            position = head_.load(std::memory_order_relaxed);
        }
    }
    slot->kind = kind;
    std::size_t n = 0;
    if (text != nullptr) {
        for (; n + 1 < kTextSize && text[n] != '\0'; ++n)
            slot->text[n] = text[n];
    }
    slot->text[n] = '\0';
    slot->sequence.store(position + 1, std::memory_order_release);
    return true;
}

int TextOutbox::flush()
{
    // The right is held only while texts are written out (a poster that found the ring full, the
    // crash path): short, so the wait for it is a poll.
    while (!tryTakeWriting())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int written = writeOut(false);
    releaseWriting();
    return written;
}

int TextOutbox::writeOut(bool crash)
{
    int written = 0;
    for (;;) {
        Slot& slot = slots_[tail_ & (kSlots - 1)];
        // A slot claimed but not yet filled holds the texts after it back: the order stays.
        if (slot.sequence.load(std::memory_order_acquire) != tail_ + 1)
            return written;
        if (!crash) {
            write(slot.kind, slot.text);
            ++written;
        } else if (slot.kind == Kind::CheckLine && log_.path()[0] != '\0') {
            const std::size_t length = ExceptionsLog::formatCheckLine(slot.text, crashLine_);
            if (os_appendToFile(log_.path(), crashLine_, length))
                ++written;
        }
        slot.sequence.store(tail_ + kSlots, std::memory_order_release);
        ++tail_;
    }
}

int TextOutbox::writeOutForCrash()
{
    // A write-out under way (the writer thread's) ends within milliseconds; one that does not
    // (the crash came inside it) keeps its texts.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFullRingWaitMs);
    while (!tryTakeWriting()) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int written = writeOut(true);
    releaseWriting();
    return written;
}

void TextOutbox::write(Kind kind, const char* text)
{
    switch (kind) {
    case Kind::CheckLine:
        // A log that cannot be opened makes the failed check silent, the channel included.
        if (log_.appendCheckLine(text))
            channel_.postWarning(text);
        break;
    case Kind::Console:
        if (console_ != nullptr) {
            std::fputs(text, console_);
            std::fflush(console_);
        }
        break;
    }
}

bool TextOutbox::start()
{
    std::lock_guard<std::mutex> lock(runMutex_);
    if (writer_.isStarted())
        return true;
    stopEvent_.reset();
    return writer_.start([this] { run(); }, "TextOutbox", THREAD_PRIORITY_BELOW_NORMAL);
}

void TextOutbox::stop()
{
    {
        std::lock_guard<std::mutex> lock(runMutex_);
        if (writer_.isStarted()) {
            stopEvent_.set();
            writer_.join();
        }
    }
    flush();
}

void TextOutbox::run()
{
    // The posters never wake the writer (that would be a system call on the audio path): it looks
    // for texts at a steady pace instead.
    while (!stopEvent_.wait(kWriteIntervalMs))
        flush();
}
