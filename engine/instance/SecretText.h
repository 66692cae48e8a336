#pragma once

#include "audio_io/DeviceInterface.h"

#include <cstddef>
#include <cstring>

// An access name or a password of at most Capacity characters, with a current and a committed
// copy as the access protection's settings keep them (the pages edit the current copy, a commit
// makes it the committed one, a revert goes back). It never hands its text out, so no log,
// message or page can show it in the clear: it can only be compared, and it is wiped when it
// goes. A copy takes at most Capacity characters and always ends with a terminator.
template <std::size_t Capacity>
class SecretText final : public DeviceInterface<> {
public:
    static constexpr std::size_t kCapacity = Capacity;
    // What a description of the value shows instead of the value.
    static constexpr const char* kShown = "(hidden)";

    SecretText() = default;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText() override
    {
        // Overwritten in a way the compiler keeps: the text must not linger in freed memory.
        volatile char* a = current_;
        volatile char* b = committed_;
        for (std::size_t i = 0; i < sizeof current_; ++i) {
            a[i] = 0;
            b[i] = 0;
        }
    }

    bool isChanged() const override { return std::strncmp(current_, committed_, Capacity) != 0; }
    void revert() override { std::memcpy(current_, committed_, sizeof current_); }
    void commit() override { std::memcpy(committed_, current_, sizeof current_); }
    void set(Value value) override { set(static_cast<const char*>(value.address)); }
    // Both copies := text.
    void set(const char* text)
    {
        copy(current_, text);
        copy(committed_, text);
    }
    void edit(const char* text) { copy(current_, text); }
    bool empty() const { return current_[0] == '\0'; }
    // Whether the current copy equals text (compared over the capacity).
    bool matches(const char* text) const { return text != nullptr && std::strncmp(current_, text, Capacity) == 0; }
    // The text a description shows: never the value itself.
    const char* shown() const { return kShown; }

private:
    static void copy(char (&to)[Capacity + 1], const char* text)
    {
        std::memset(to, 0, sizeof to);
        if (text != nullptr)
            std::strncpy(to, text, Capacity);
    }

    char current_[Capacity + 1] = {};
    char committed_[Capacity + 1] = {};
};
