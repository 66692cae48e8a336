#include "core/MessageChannel.h"

#include <cstring>

MessageChannel::MessageChannel() = default;

MessageChannel& MessageChannel::process()
{
    static MessageChannel channel;
    return channel;
}

void MessageChannel::storeText(const char* text)
{
    if (text == nullptr)
        text = "";
    std::size_t length = ::strnlen(text, kTextSize - 1);

    // Claim a slot that no other writer is filling (a writer preempted in the middle of its
    // copy keeps its slot); a busy slot is skipped for the next write number.
    std::uint64_t n = 0;
    Slot* claimed = nullptr;
    while (claimed == nullptr) {
        n = nextWrite_.fetch_add(1, std::memory_order_relaxed) + 1;
        Slot& slot = slots_[n % kSlots];
        std::uint64_t stamp = slot.stamp.load(std::memory_order_relaxed);
        if ((stamp & 1) == 0
            && slot.stamp.compare_exchange_strong(stamp, 2 * n - 1, std::memory_order_relaxed))
            claimed = &slot;
    }
    Slot& slot = *claimed;
    // Each word is stored with release: a reader that sees any new word therefore also sees the
    // odd stamp claimed before it and drops the copy. (A release fence would say the same, but
    // stand-alone fences are opaque to the thread checker; per-word release costs nothing on
    // x86.)
    for (std::size_t w = 0; w < kWords; ++w) {
        std::uint64_t word = 0;
        std::size_t base = w * 8;
        for (std::size_t b = 0; b < 8; ++b) {
            std::size_t i = base + b;
            // Bytes past the text are zero; so is the very last byte of the buffer.
            unsigned char c = (i < length) ? static_cast<unsigned char>(text[i]) : 0;
            word |= static_cast<std::uint64_t>(c) << (8 * b);
        }
        slot.words[w].store(word, std::memory_order_release);
    }
    slot.stamp.store(2 * n, std::memory_order_release);

    // The newest write wins; an older write finishing late does not replace it.
    std::uint64_t current = latest_.load(std::memory_order_relaxed);
    while (current < n
           && !latest_.compare_exchange_weak(current, n, std::memory_order_release,
                                             std::memory_order_relaxed)) {
    }
}

std::uint64_t MessageChannel::readText(char* out) const
{
    // A few attempts are enough: a slot is only rewritten after kSlots newer writes.
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::uint64_t n = latest_.load(std::memory_order_acquire);
        if (n == 0) {
            out[0] = '\0';
            return 0;
        }
        const Slot& slot = slots_[n % kSlots];
        std::uint64_t before = slot.stamp.load(std::memory_order_acquire);
        if (before != 2 * n)
            continue;
        // Acquire loads keep the stamp's second read after the copy.
        for (std::size_t w = 0; w < kWords; ++w) {
            std::uint64_t word = slot.words[w].load(std::memory_order_acquire);
            for (std::size_t b = 0; b < 8; ++b)
                out[w * 8 + b] = static_cast<char>((word >> (8 * b)) & 0xff);
        }
        if (slot.stamp.load(std::memory_order_relaxed) == before) {
            out[kTextSize - 1] = '\0';
            return n;
        }
    }
    out[0] = '\0';
    return 0;
}

void MessageChannel::postWarning(const char* text)
{
    storeText(text);
    count_.fetch_add(1, std::memory_order_acq_rel);
    kind_.store(KIND_MESSAGE, std::memory_order_release);
}

void MessageChannel::postNotice(const char* text)
{
    storeText(text);
    kind_.store(KIND_NOTICE, std::memory_order_release);
}

void MessageChannel::postError(const char* text)
{
    storeText(text);
    errorFlag_.store(true, std::memory_order_release);
    kind_.store(KIND_ERROR, std::memory_order_release);
}

void MessageChannel::markWarning()
{
    count_.fetch_add(1, std::memory_order_acq_rel);
    kind_.store(KIND_MESSAGE, std::memory_order_release);
}

void MessageChannel::markError()
{
    errorFlag_.store(true, std::memory_order_release);
    kind_.store(KIND_ERROR, std::memory_order_release);
}

void MessageChannel::writeText(const char* text)
{
    storeText(text);
}

std::string MessageChannel::text() const
{
    char buffer[kTextSize];
    std::uint64_t n = readText(buffer);
    if (n == 0 || n == cleared_.load(std::memory_order_acquire))
        return {};
    return std::string(buffer);
}

bool MessageChannel::take(MessageSnapshot& snapshot)
{
    int k = kind_.exchange(KIND_NONE, std::memory_order_acq_rel);
    if (k == KIND_NONE)
        return false;
    snapshot.kind = k;
    snapshot.errorFlag = errorFlag_.exchange(false, std::memory_order_acq_rel);
    snapshot.count = count_.load(std::memory_order_acquire);
    char buffer[kTextSize];
    std::uint64_t n = readText(buffer);
    bool empty = (n == 0 || n == cleared_.load(std::memory_order_acquire));
    snapshot.text = empty ? std::string() : std::string(buffer);
    // Empty the text; a newer write published after this read stays visible.
    cleared_.store(n, std::memory_order_release);
    return true;
}

void MessageChannel::clearPending()
{
    kind_.store(KIND_NONE, std::memory_order_release);
    errorFlag_.store(false, std::memory_order_release);
    cleared_.store(latest_.load(std::memory_order_acquire), std::memory_order_release);
}

void post_warning_message(const char* text)
{
    MessageChannel::process().postWarning(text);
}

void post_notice_message(const char* text)
{
    MessageChannel::process().postNotice(text);
}

void post_error_message(const char* text)
{
    MessageChannel::process().postError(text);
}

void mark_warning_message()
{
    MessageChannel::process().markWarning();
}

void mark_error_message()
{
    MessageChannel::process().markError();
}
