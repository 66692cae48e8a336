#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The owner of a device channel or of an output ring: engine instance, I/O slot and target index.
// All three are -1 while the channel is free.
struct ChannelAssignment {
    int32_t instance = -1;
    int32_t slot = -1;
    int32_t target = -1;

    static constexpr ChannelAssignment unassigned() { return {}; }
    bool isAssigned() const { return instance >= 0; }
    friend bool operator==(const ChannelAssignment&, const ChannelAssignment&) = default;
};

namespace device_interface_detail {

// One copy of a tracked value, read and written whole by several threads (relaxed: the copies are
// values, and the engine's mutexes order the changes that matter).
template <class T>
class Cell {
public:
    explicit Cell(T value = T {}) : value_(value) {}
    T load() const { return value_.load(std::memory_order_relaxed); }
    void store(T value) { value_.store(value, std::memory_order_relaxed); }

private:
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
    std::atomic<T> value_;
};

// The three integers of an assignment are stored one by one; a reader that races a change may see
// a mix, which the engine prevents by changing assignments only under its device mutex.
template <>
class Cell<ChannelAssignment> {
public:
    explicit Cell(ChannelAssignment value = {}) { store(value); }
    ChannelAssignment load() const
    {
        return {instance_.load(std::memory_order_relaxed), slot_.load(std::memory_order_relaxed),
                target_.load(std::memory_order_relaxed)};
    }
    void store(ChannelAssignment value)
    {
        instance_.store(value.instance, std::memory_order_relaxed);
        slot_.store(value.slot, std::memory_order_relaxed);
        target_.store(value.target, std::memory_order_relaxed);
    }

private:
    std::atomic<int32_t> instance_ {-1};
    std::atomic<int32_t> slot_ {-1};
    std::atomic<int32_t> target_ {-1};
};

// The value both copies of a new tracked value hold: 0, and (0, 0, 0) for an assignment. The
// owners of assignments (the output channel banks) set them free, (-1, -1, -1), as they build them.
template <class T>
constexpr T builtValue()
{
    return T {};
}
template <>
constexpr ChannelAssignment builtValue<ChannelAssignment>()
{
    return {0, 0, 0};
}

} // namespace device_interface_detail

template <class T = void>
class DeviceInterface;

// What every device value holder offers whatever its kind: a value held twice, as the value in
// effect (current) and the value requested (committed), and the four operations on the two
// copies. Owners that only keep, commit or drop requests go through this interface; the
// concrete holders below add typed access to the copies. No operation allocates or waits.
template <>
class DeviceInterface<void> {
public:
    // The address of a value of the holder's own kind (for a text, its first character; null
    // counts as empty), as the untyped set takes it.
    struct Value {
        const void* address = nullptr;
    };

    virtual ~DeviceInterface() = default;
    // The copies differ.
    virtual bool isChanged() const = 0;
    // The request takes effect: committed into current.
    virtual void revert() = 0;
    // The value in effect becomes the request: current into committed.
    virtual void commit() = 0;
    // Stores one value into both copies.
    virtual void set(Value value) = 0;

protected:
    DeviceInterface() = default;
    DeviceInterface(const DeviceInterface&) = delete;
    DeviceInterface& operator=(const DeviceInterface&) = delete;
};

// A device value held twice: the current copy is the value in effect (what the audio side reads),
// the committed copy the value requested (written by the settings side and the claim code). A
// request takes effect when the committed copy is copied into the current one (revert). Any
// thread may read either copy; writers keep to the engine's locking rules.
template <class T>
class DeviceInterface final : public DeviceInterface<void> {
public:
    // Both copies hold value (0 unless given).
    explicit DeviceInterface(T value = device_interface_detail::builtValue<T>()) : current_(value), committed_(value) {}

    T current() const { return current_.load(); }
    T committed() const { return committed_.load(); }
    void setCurrent(T value) { current_.store(value); }
    void setCommitted(T value) { committed_.store(value); }

    // The copies differ (floats compared as floats, so a NaN always counts as a change).
    bool isChanged() const override { return !(current_.load() == committed_.load()); }
    void revert() override { current_.store(committed_.load()); }
    void commit() override { committed_.store(current_.load()); }
    void set(Value value) override { set(*static_cast<const T*>(value.address)); }
    // Stores one value into both copies.
    void set(T value)
    {
        current_.store(value);
        committed_.store(value);
    }

private:
    device_interface_detail::Cell<T> current_;
    device_interface_detail::Cell<T> committed_;
};

// A text of at most Capacity characters, the type argument of a text holder.
template <std::size_t Capacity>
struct DeviceTextField {
    static constexpr std::size_t kCapacity = Capacity;
};

// A text held twice, each copy a field of Capacity characters and a terminator. Comparisons look
// at the first Capacity characters at most; every copy takes at most Capacity characters, fills
// the rest of the field with zeros and ends it with a terminator, so a longer text is cut.
// Not shared between threads: its owner builds and reads it on one thread.
template <std::size_t Capacity>
class DeviceInterface<DeviceTextField<Capacity>> final : public DeviceInterface<void> {
public:
    static constexpr std::size_t kCapacity = Capacity;

    // Both copies empty, their whole fields zeroed.
    DeviceInterface() = default;

    const char* current() const { return current_; }
    const char* committed() const { return committed_; }

    bool isChanged() const override { return std::strncmp(current_, committed_, Capacity) != 0; }
    void revert() override { copyText(current_, committed_); }
    void commit() override { copyText(committed_, current_); }
    void set(Value value) override { set(static_cast<const char*>(value.address)); }
    // Stores one text into both copies; a null text counts as empty.
    void set(const char* text)
    {
        copyText(current_, text != nullptr ? text : "");
        copyText(committed_, text != nullptr ? text : "");
    }

private:
    static void copyText(char (&target)[Capacity + 1], const char* source)
    {
        std::size_t i = 0;
        for (; i < Capacity && source[i] != '\0'; ++i)
            target[i] = source[i];
        for (; i <= Capacity; ++i)
            target[i] = '\0';
    }

    char current_[Capacity + 1] = {};
    char committed_[Capacity + 1] = {};
};
