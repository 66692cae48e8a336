#pragma once

#include "audio_io/LibraryGate.h"
#include "audio_io/PortAudioApi.h"
#include "platform/JackClient.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The JACK server as one sound-card device, served by a JACK client of the program's own
// ("zorvikrurez") and offered through the same interface as PortAudio's devices, so that the
// engine opens, starts, stops and reopens it like any other device. Unlike PortAudio's JACK host
// API it survives the server going away: the client's streams stop calling back, every call on
// them stays safe, and a server started or restarted later is found by lookForReturnedHost(),
// which the engine's device recovery asks every second while the device is away.
//
// The device is the server's "system" device with input and output ports "in_N" / "out_N",
// connected to the physical ports of their number when they are made. The client and its ports
// live from the first join for as long as the server runs (a termination and initialisation of
// the library, which a new reading of the devices makes, keeps them; only a server that goes,
// or the end of this object, takes them), so that closing and reopening the streams keeps every
// connection the operator made or removed. The name the server gave at the first join is asked
// for at every later one, and a join that got another name says it ("JACK client name: ...").
// It runs at the server's rate: a stream opened at another rate still opens, at the server's
// rate (streamRate() tells which). A server at a rate the program cannot use (none of the rates
// the devices are probed at) is there but offers no stream: none opens, and one open when the
// server moved to such a rate no longer carries audio and counts as lost, so that the device
// waits for a usable rate as for a server that went. The device is listed again when the rate
// moves (lookForReturnedHost), so that a return to a usable rate is found at once.
//
// A server that stops answering without going away (a hung driver, a server stopped with SIGSTOP)
// takes requests and never replies: every call that asks the server something runs on a thread of
// its own and is waited for at most kServerAnswerMs. A call that is not answered in time leaves
// the device away ("The JACK server does not answer ...", said once until a join works) and the
// client alone until the call returns; the device then comes back as after the server's return.
// At the end a client whose server does not answer is left to that call.
//
// Threads: any thread but the audio path (the option lists read the devices while the overseer
// opens streams and re-reads the server; one mutex orders them); the stream callbacks run on the
// server's real-time thread (de-interleaving and interleaving into buffers made at
// initialisation: nothing allocates, blocks or takes the mutex there).
class JackStreams final : public PortAudioApi {
public:
    // The device name and host-API name the device is listed under.
    static constexpr const char* kDeviceName = "system";
    static constexpr const char* kHostApiName = "JACK Audio Connection Kit";
    // Channels the device offers per direction at least and at most.
    static constexpr int kMinChannels = 2;
    static constexpr int kMaxChannels = 16;
    // Frames per callback of the engine's streams; longer server periods are split.
    static constexpr int kChunkFrames = 4096;
    // How long a stop waits for a running process callback to return.
    static constexpr int kStopWaitMs = 1000;
    // How long a request to the server (a join, its ports, an activation, the close) is waited for:
    // well within the engine's wait for its first device scan at the start.
    static constexpr int kServerAnswerMs = 5000;
    static constexpr const char* kNoAnswerText =
        "The JACK server does not answer: the program goes on without it and joins it once it answers";

    explicit JackStreams(std::string clientName);
    ~JackStreams() override;

    int initialize() override;
    int terminate() override;
    bool initialized() const override { return initialized_.load(std::memory_order_acquire); }
    int deviceCount() const override;
    bool deviceFacts(int device, DeviceFacts& facts) const override;
    bool isFormatSupported(const StreamRequest& request) const override;
    int openStream(const StreamRequest& request, Callback callback, void* user, void*& stream) override;
    int startStream(void* stream) override;
    int stopStream(void* stream) override;
    int closeStream(void* stream) override;
    void abandonStream(void* stream) override;
    std::string errorText(int code) const override;
    std::string hostErrorText() const override;
    int streamRate(void* stream) const override;
    bool streamLost(void* stream) const override;
    bool closesWithoutHost(void* stream) const override { return stream != nullptr; }
    // While no server is there (none answered, or the client's went away), or the one joined runs
    // at another rate than at the last listing, and no stream is open: one attempt to join a
    // server; true when one answers now and the device is listed again.
    bool lookForReturnedHost() override;
    // The server answers at a rate the program does not run at (none of the rates the devices
    // are probed at): what the program waits for.
    std::string unusableHostText() const override;
    // Whether the program runs at a server rate: one of the rates the devices are probed at.
    // Any thread; real-time safe.
    static bool usableRate(int rate);

    // The client's counts, kept across the server's returns.
    LostPeriods lostPeriods() const override { return client_->periodWatch().totals(); }

    // The server dropped the client since the last initialisation.
    bool serverLost() const { return client_->lost(); }
    // The name the server gave the client at its last join (empty before the first).
    std::string clientName() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return toldName_;
    }

private:
    // The callback test drives run() with ports of its own, without a server.
    friend struct JackStreamsProbe;

    // Requests are made under the mutex, one at a time: the gate is free unless one is unanswered.
    static constexpr int kGateAcquireMs = 100;

    struct Side {
        std::atomic<bool> running {false};
        bool open = false;
        int channels = 0;
        // The server's rate when the stream was opened.
        std::atomic<int> rate {0};
        Callback callback = nullptr;
        void* user = nullptr;
    };

    static void process(const float* const* inputs, int inputCount, float* const* outputs, int outputCount,
                        int frames, void* self);
    void run(const float* const* inputs, int inputCount, float* const* outputs, int outputCount, int frames);
    Side* sideOf(void* stream) const;
    int stopLocked(Side& side);
    // Waits (bounded) until a process callback that is under way has returned.
    void waitForCallback() const;
    int channelsOffered(bool input) const;
    // Under the mutex: joins the server (or keeps the client that is still joined) and reads its
    // ports; says the client's name when it is new. False when no server answers.
    bool joinLocked();
    // Whether a request ran (result not LibraryGate::kBusy); when the server did not answer, says
    // so (once until a join works) and keeps it as the host error.
    bool answered(int result);
    // Tells the operator which playback ports the client left unjoined because they feed what
    // the inputs hear (a PipeWire loopback's), on the thread of the join.
    static void tellHeldBack(void* self, const std::vector<std::string>& ports);
    // Tells the operator that the outputs were left unjoined because PipeWire never answered
    // which playback ports feed what the inputs hear, on the join watch.
    static void tellGraphUnread(void* self);
    std::string unusableHostTextLocked() const;

    // The name asked for at a join: the program's until the first join, then the one it got.
    std::string wantedName_;
    bool named_ = false;
    // The name last said (the console line at a join that got another name).
    std::string toldName_;
    // The refusal of the environment's server name was said.
    bool refusalTold_ = false;
    bool noAnswerTold_ = false;
    // The server rate the last join found: the device is listed at it (said when the program
    // cannot run at it).
    int joinedRate_ = 0;
    mutable std::mutex mutex_;
    // The requests to the server; before the client, which a request that outlives its caller uses.
    LibraryGate gate_ {kGateAcquireMs, kServerAnswerMs};
    std::unique_ptr<JackClient> client_;
    std::atomic<bool> initialized_ {false};
    bool present_ = false;
    int physicalInputs_ = 0;
    int physicalOutputs_ = 0;
    std::string hostError_;
    mutable Side sides_[2];
    std::unique_ptr<float[]> interleaved_;
    // Odd while the process callback runs.
    std::atomic<unsigned> callbackSequence_ {0};
};
