#pragma once

#include "platform/JackPeriodWatch.h"
#include "platform/JackConnectionRule.h"
#include "platform/PipeWireGraph.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One client of a JACK server (or of PipeWire's JACK), through the JACK library: its input and
// output ports, its process callback and the server's shutdown. A server is never started by the
// client; when none answers, open() fails.
//
// Ports are only ever added while the client lives and all go together at deactivate(), so the
// process callback reads a port table that only grows. The process callback runs on the server's
// real-time thread: the function it calls must not allocate, block or wait on a lock.
//
// At activation the client's ports are connected to the server's physical ports by
// JackConnectionRule; physical ports that appear in the kJoinMs after it (a session manager such
// as PipeWire's makes the ports of its devices a moment after a client joins) get theirs as they
// come, once. The server tells of new ports on its notification thread; the connections are made
// on a thread of the client's own, which lives for that time.
//
// The server may change its rate and period while the client runs (PipeWire does, when a desktop
// forces another rate): the client takes them as the server tells them, so that whoever runs at
// the rate sees that it moved, and the cycles after a new rate start afresh.
//
// Under PipeWire the outputs are never joined to the playback side of a loopback whose capture
// side the inputs hear (JackConnectionRule): the ports left unjoined for that are told through
// heldBackTold, once per join. While PipeWire has not answered which ports those are, no output
// is joined; the join watch asks again, and when the join's time ends without an answer that is
// told through graphUnreadTold and the outputs stay for the operator to join.
//
// Threads: open, close, addPorts, activate and deactivate on one control thread; the process
// function on the server's thread; lost(), sampleRate() and bufferFrames() from any thread.
class JackClient {
public:
    // Ports per direction.
    static constexpr int kMaxPorts = JackConnectionRule::kMaxPorts;
    // How long after an activation physical ports that appear are still connected by the rule.
    static constexpr int kJoinMs = 10000;
    // The longest server name (JACK_DEFAULT_SERVER) the JACK library takes: JACK2 copies it into
    // a buffer of its own of 256 bytes and overruns its stack with a longer one.
    static constexpr std::size_t kMaxServerName = 255;

    // The process function: planar buffers of `frames` frames, inputCount input ports (read only)
    // and outputCount output ports (to be written). user is the pointer given to activate().
    using ProcessFn = void (*)(const float* const* inputs, int inputCount, float* const* outputs, int outputCount,
                               int frames, void* user);

    JackClient() = default;
    ~JackClient();
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    // Opens the client under name (the server may append a number when the name is taken); false
    // with the reason in error when no server answers, or when the environment names a server
    // that the library cannot take (serverNameRefusal(); the library is then not asked).
    bool open(const std::string& name, std::string& error);
    // Why the server name in the environment is not asked for (one line), empty when it is.
    static std::string serverNameRefusal();
    // Deactivates and closes the client; safe after the server went away.
    void close();
    bool isOpen() const { return client_ != nullptr; }
    // The server's sample rate and period in frames, as it told them last (0 while closed).
    int sampleRate() const { return sampleRate_.load(std::memory_order_acquire); }
    int bufferFrames() const { return bufferFrames_.load(std::memory_order_acquire); }
    // The name the server gave the client.
    const std::string& name() const { return name_; }
    // The server's physical capture (input = true) or playback ports that the rule connects to.
    int physicalPorts(bool input) const;

    // Adds ports until there are count of the direction ("in_1", "in_2", ... / "out_1", ...);
    // while the client is active, new ports are connected by the rule. False when a port could
    // not be registered.
    bool ensurePorts(bool input, int count);
    int portCount(bool input) const { return (input ? inputCount_ : outputCount_).load(std::memory_order_acquire); }
    // Starts the process callback and connects the ports by the rule (a new join); false when
    // the server refused.
    bool activate(ProcessFn fn, void* user);
    // Stops the process callback (it has returned for good afterwards) and removes every port.
    void deactivate();
    bool active() const { return active_; }

    // Told the playback ports (full names) that the outputs were not joined to because they feed
    // what the inputs hear, on the thread that made the join (the control thread or the join
    // watch); set by the client's owner before the first activation. Null: told to nobody.
    using HeldBackFn = void (*)(void* context, const std::vector<std::string>& ports);
    HeldBackFn heldBackTold = nullptr;
    void* heldBackContext = nullptr;
    // Told, on the join watch, when a join's time ended with the outputs unjoined because
    // PipeWire never answered which playback ports feed what the inputs hear; once per join,
    // with heldBackContext. Null: told to nobody.
    using GraphUnreadFn = void (*)(void* context);
    GraphUnreadFn graphUnreadTold = nullptr;

    // The server shut down or dropped the client: it will not call back again.
    bool lost() const { return lost_.load(std::memory_order_acquire); }
    // What the road lost since the program started (xruns the server reported, periods without a
    // process call), across reopens of the client.
    const JackPeriodWatch& periodWatch() const { return periodWatch_; }

private:
    static int processThunk(unsigned frames, void* self);
    static void shutdownThunk(void* self);
    static int xrunThunk(void* self);
    static void registrationThunk(unsigned port, int registered, void* self);
    static int sampleRateThunk(unsigned rate, void* self);
    static int bufferSizeThunk(unsigned frames, void* self);
    // The server's callbacks, which a test drives without a server.
    friend struct JackClientProbe;
    // Makes the connections that the rule has due now.
    void connectDue();
    // Of the server's playback ports (null-terminated), those of a loopback whose capture side
    // the inputs hear (joined: the capture ports the inputs were joined to since the
    // activation), in feeding; while the inputs hear nothing yet and one of them is still to be
    // joined (inputsDue), those of every loopback, in waiting; false when PipeWire did not
    // answer, so that it is not known. Under connectMutex_.
    bool feedingLoopbacks(const char* const* playback, const std::vector<std::string>& joined, bool inputsDue,
                          std::vector<std::string>& feeding, std::vector<std::string>& waiting);
    // Reads PipeWire's graph (PipeWireGraph::loopbackPorts; a test gives its own answers).
    using LoopbackReader = PipeWireGraph::LoopbackReading (*)();
    static PipeWireGraph::LoopbackReading readGraph();
    LoopbackReader readLoopbacks_ = &JackClient::readGraph;
    // The thread that connects the physical ports that appear after an activation.
    void startJoinWatch();
    void stopJoinWatch();
    void joinWatchMain(std::chrono::steady_clock::time_point until);
    // After the server told of new ports, how long and how often the join watch reads the list.
    static constexpr int kLookForMs = 1000;
    static constexpr int kLookAgainMs = 50;

    void* client_ = nullptr;
    std::string name_;
    std::atomic<int> sampleRate_ {0};
    std::atomic<int> bufferFrames_ {0};
    bool active_ = false;
    ProcessFn fn_ = nullptr;
    void* user_ = nullptr;
    std::atomic<void*> inputs_[kMaxPorts] = {};
    std::atomic<void*> outputs_[kMaxPorts] = {};
    std::atomic<int> inputCount_ {0};
    std::atomic<int> outputCount_ {0};
    std::atomic<bool> lost_ {false};
    JackPeriodWatch periodWatch_;

    // Orders the connecting (control thread and join watch); never held by a server callback.
    std::mutex connectMutex_;
    JackConnectionRule rule_;
    // The ports told as held back in this join; the ports of the last look at PipeWire's graph
    // (heard and playback ports, one name a line) and what it found.
    std::vector<std::string> heldBackTold_;
    // The capture ports the inputs were joined to since the activation.
    std::vector<std::string> inputJoins_;
    std::string lookedAt_;
    std::vector<std::string> feeding_;
    std::vector<std::string> waiting_;
    // The last look at the graph had no answer: the outputs wait, the join watch asks again.
    std::atomic<bool> graphUnread_ {false};
    // The join watch's wake-up: new physical ports, or the end. Held only to change the flags.
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool portsAppeared_ = false;
    bool stopWatch_ = false;
    std::thread joinWatch_;
};
