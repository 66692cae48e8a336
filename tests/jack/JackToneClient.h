#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

// A small JACK client for the end-to-end test: two output ports that play a tone (half of full
// scale, 1000 Hz unless set otherwise) or silence, and two input ports whose peak it measures and
// whose first port it records on request. It talks to the server that JACK_DEFAULT_SERVER names
// and never starts one itself, and follows the server's rate when it changes.
class JackToneClient {
public:
    JackToneClient() = default;
    ~JackToneClient();
    JackToneClient(const JackToneClient&) = delete;
    JackToneClient& operator=(const JackToneClient&) = delete;

    // Opens and activates the client; false (with the reason in error()) when no server answers.
    bool open(const std::string& name);
    void close();
    // Connects the tone ports to the input ports of `program` and its output ports to the
    // measuring ports; false while the program has no such ports yet or the server refuses a
    // connection (a client not yet active).
    bool connectTo(const std::string& program);
    // open() tried again until it works, `within` has passed or serverRuns() answers false (a
    // server that is still starting, or starting again).
    bool openWhen(const std::string& name, const std::function<bool()>& serverRuns,
                  std::chrono::milliseconds within = std::chrono::seconds(15));
    // connectTo() tried again until the program's ports are there or `within` has passed.
    bool connectWhen(const std::string& program, std::chrono::milliseconds within = std::chrono::seconds(60));
    // The full names ("client:port") of the ports connected to a port, sorted; empty when it has
    // none or does not exist.
    std::vector<std::string> connectionsOf(const std::string& port) const;
    // Whether the server has a port of the full name ("client:port").
    bool hasPort(const std::string& port) const;
    // The full names of all the server's ports, in the server's order.
    std::vector<std::string> ports() const;
    // Removes the connection of two ports, as an operator's patchbay does; false when there was none.
    bool disconnect(const std::string& source, const std::string& destination);
    // Connects two ports of any clients, as an operator's patchbay does; false when the server
    // refused (an existing connection is no failure).
    bool connect(const std::string& source, const std::string& destination);
    // The tone on or off (from the next period on), and its frequency (before it is switched on).
    void setTone(bool on) { toneOn_.store(on, std::memory_order_relaxed); }
    void setToneFrequency(double hz) { frequency_.store(hz, std::memory_order_relaxed); }
    // Records the next `frames` frames of the first measuring port (at most kRecordFrames) and
    // returns them; empty when they did not come within timeoutMs.
    std::vector<float> record(std::size_t frames, int timeoutMs);
    // The same in two steps, so that the test acts while the recording runs: the recording of
    // the next `frames` frames (at most kRecordFrames) starts, and finishRecording waits for it.
    void startRecording(std::size_t frames);
    std::vector<float> finishRecording(int timeoutMs);
    // The longest recording, in frames: twenty seconds at 48 kHz.
    static constexpr std::size_t kRecordFrames = 20 * 48000;
    // The largest magnitude on the measuring ports since the last call (which resets it).
    float takeInputPeak() { return inputPeak_.exchange(0.0f, std::memory_order_relaxed); }
    // The server's rate as it told it last.
    int sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    // What the server showed this client of a loaded machine: the xruns it told (of whichever
    // client was late), the periods this client's own calls missed on the server's frame clock,
    // and when the last of them came (the clock's epoch when none did). A loaded machine makes
    // every client of the server late, so the program's own losses come with these.
    struct Trouble {
        long xruns = 0;
        long skipped = 0;
        std::chrono::steady_clock::time_point last;
    };
    // The trouble that began at `from` or later: an xrun when it was told, missed periods at the
    // call before them (so a gap that a stall of another client held this client in, which began
    // before `from`, is not counted).
    Trouble troubleSince(std::chrono::steady_clock::time_point from) const;
    const std::string& error() const { return error_; }

private:
    static int process(unsigned frames, void* self);
    static int rateChanged(unsigned rate, void* self);
    static int xrun(void* self);
    int run(unsigned frames);
    // Notes an xrun (periods 0) or missed periods that began at `at` (steady clock nanoseconds).
    void noteTrouble(int64_t at, long periods);

    jack_client_t* client_ = nullptr;
    jack_port_t* out_[2] = {};
    jack_port_t* in_[2] = {};
    std::atomic<int> sampleRate_{48000};
    double phase_ = 0.0;
    std::atomic<bool> toneOn_{false};
    std::atomic<double> frequency_{1000.0};
    // The recording: the process callback appends while wanted_ is above written_.
    std::vector<float> recorded_ = std::vector<float>(kRecordFrames);
    std::atomic<std::size_t> wanted_{0};
    std::atomic<std::size_t> written_{0};
    std::atomic<float> inputPeak_{0.0f};
    // The trouble seen, one entry each, written by the server's threads (a slot is claimed with
    // the count, and its time, written last, marks it done); what no longer fits is not noted.
    struct TroubleEntry {
        std::atomic<int64_t> at{0};
        std::atomic<long> periods{0};
    };
    static constexpr std::size_t kTroubleEntries = 8192;
    std::unique_ptr<TroubleEntry[]> trouble_ = std::make_unique<TroubleEntry[]>(kTroubleEntries);
    std::atomic<std::size_t> troubleCount_{0};
    // The frame time and steady time of the last call's period (frame 0: no call since the open).
    uint32_t lastFrame_ = 0;
    int64_t lastCallAt_ = 0;
    std::string error_;
};
