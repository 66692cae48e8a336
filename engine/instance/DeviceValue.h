#pragma once

#include <cstddef>
#include <cstring>

// A value with a current and a committed copy, as the access protection stores its settings: the
// settings pages edit the current copy, a commit makes it the committed one, a revert goes back.
template <class T>
class DeviceValue {
public:
    // Both copies differ.
    bool isChanged() const { return current_ != committed_; }
    // current := committed.
    void revert() { current_ = committed_; }
    // committed := current.
    void commit() { committed_ = current_; }
    // Both copies := value.
    void set(const T& value) { current_ = committed_ = value; }
    // The current copy and an edit of it alone.
    const T& value() const { return current_; }
    void edit(const T& value) { current_ = value; }

private:
    T current_{};
    T committed_{};
};

// A text of at most Capacity characters with a current and a committed copy. A copy takes at
// most Capacity characters and always ends with a terminator.
template <std::size_t Capacity>
class DeviceText {
public:
    static constexpr std::size_t kCapacity = Capacity;

    bool isChanged() const { return std::strncmp(current_, committed_, Capacity) != 0; }
    void revert() { std::memcpy(current_, committed_, sizeof current_); }
    void commit() { std::memcpy(committed_, current_, sizeof current_); }
    void set(const char* text)
    {
        copy(current_, text);
        copy(committed_, text);
    }
    void edit(const char* text) { copy(current_, text); }
    const char* text() const { return current_; }
    bool empty() const { return current_[0] == '\0'; }

protected:
    // Overwrites both copies with zeros in a way the compiler keeps (for texts that must not
    // linger in memory).
    void wipe()
    {
        volatile char* a = current_;
        volatile char* b = committed_;
        for (std::size_t i = 0; i < sizeof current_; ++i) {
            a[i] = 0;
            b[i] = 0;
        }
    }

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

// A DeviceText that holds an access name or a password: it never hands its text out, so no
// log, message or page can show it in the clear. It can only be compared, and it is wiped when
// it goes.
template <std::size_t Capacity>
class SecretText : private DeviceText<Capacity> {
    using Base = DeviceText<Capacity>;

public:
    static constexpr std::size_t kCapacity = Capacity;
    // What a description of the value shows instead of the value.
    static constexpr const char* kShown = "(hidden)";

    SecretText() = default;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText() { Base::wipe(); }

    using Base::commit;
    using Base::empty;
    using Base::isChanged;
    using Base::revert;
    using Base::set;
    using Base::edit;
    // Whether the current copy equals text (compared over the capacity).
    bool matches(const char* text) const { return text != nullptr && std::strncmp(Base::text(), text, Capacity) == 0; }
    // The text a description shows: never the value itself.
    const char* shown() const { return kShown; }
};
