#pragma once

#include "platform/JackPeriodWatch.h"

#include <atomic>
#include <string>

// One client of a JACK server (or of PipeWire's JACK), through the JACK library: its input and
// output ports, its process callback and the server's shutdown. A server is never started by the
// client; when none answers, open() fails.
//
// Ports are only ever added while the client lives and all go together at deactivate(), so the
// process callback reads a port table that only grows. The process callback runs on the server's
// real-time thread: the function it calls must not allocate, block or wait on a lock.
//
// Threads: open, close, addPorts, activate and deactivate on one control thread; the process
// function on the server's thread; lost() from any thread.
class JackClient {
public:
    // Ports per direction.
    static constexpr int kMaxPorts = 64;

    // The process function: planar buffers of `frames` frames, inputCount input ports (read only)
    // and outputCount output ports (to be written). user is the pointer given to activate().
    using ProcessFn = void (*)(const float* const* inputs, int inputCount, float* const* outputs, int outputCount,
                               int frames, void* user);

    JackClient() = default;
    ~JackClient();
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    // Opens the client under name (the server may append a number when the name is taken); false
    // with the reason in error when no server answers.
    bool open(const std::string& name, std::string& error);
    // Deactivates and closes the client; safe after the server went away.
    void close();
    bool isOpen() const { return client_ != nullptr; }
    // The server's sample rate and period in frames (0 while closed).
    int sampleRate() const { return sampleRate_; }
    int bufferFrames() const { return bufferFrames_; }
    // The name the server gave the client.
    const std::string& name() const { return name_; }
    // The server's physical capture (input = true) or playback ports.
    int physicalPorts(bool input) const;

    // Adds ports until there are count of the direction ("in_1", "in_2", ... / "out_1", ...);
    // while the client is active, new ports are connected to the physical ports of their number.
    // False when a port could not be registered.
    bool ensurePorts(bool input, int count);
    int portCount(bool input) const { return (input ? inputCount_ : outputCount_).load(std::memory_order_acquire); }
    // Starts the process callback, connecting every port to the physical port of its number;
    // false when the server refused.
    bool activate(ProcessFn fn, void* user);
    // Stops the process callback (it has returned for good afterwards) and removes every port.
    void deactivate();
    bool active() const { return active_; }

    // The server shut down or dropped the client: it will not call back again.
    bool lost() const { return lost_.load(std::memory_order_acquire); }
    // What the road lost since the program started (xruns the server reported, periods without a
    // process call), across reopens of the client.
    const JackPeriodWatch& periodWatch() const { return periodWatch_; }

private:
    static int processThunk(unsigned frames, void* self);
    static void shutdownThunk(void* self);
    static int xrunThunk(void* self);
    void connectPort(bool input, int index);

    void* client_ = nullptr;
    std::string name_;
    int sampleRate_ = 0;
    int bufferFrames_ = 0;
    bool active_ = false;
    ProcessFn fn_ = nullptr;
    void* user_ = nullptr;
    std::atomic<void*> inputs_[kMaxPorts] = {};
    std::atomic<void*> outputs_[kMaxPorts] = {};
    std::atomic<int> inputCount_ {0};
    std::atomic<int> outputCount_ {0};
    std::atomic<bool> lost_ {false};
    JackPeriodWatch periodWatch_;
};
