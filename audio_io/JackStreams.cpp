#include "audio_io/JackStreams.h"

#include "audio_io/DeviceDirectory.h"
#include "core/TerminalText.h"
#include "platform/OperatorLines.h"
#include "platform/PerfCounter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int kInputSide = 0;
constexpr int kOutputSide = 1;

} // namespace

JackStreams::JackStreams(std::string clientName)
    : wantedName_(std::move(clientName)), client_(std::make_unique<JackClient>())
{
    client_->heldBackTold = &JackStreams::tellHeldBack;
    client_->heldBackContext = this;
    client_->graphUnreadTold = &JackStreams::tellGraphUnread;
}

void JackStreams::tellGraphUnread(void*)
{
    OperatorLines::process().tell("The outputs are not joined: PipeWire did not tell within "
                                  + std::to_string(JackClient::kJoinMs / 1000)
                                  + " s which playback ports play into what the inputs hear. Join them by hand.");
}

void JackStreams::tellHeldBack(void*, const std::vector<std::string>& ports)
{
    std::string names;
    for (const std::string& port : ports)
        names += (names.empty() ? "" : ", ") + port;
    // Port names are the server's, which a desktop's user may have set: escaped for the terminal.
    OperatorLines::process().tell(terminalText("The outputs are not joined to " + names
                                               + ": they play into a loopback whose capture side the inputs hear."));
}

JackStreams::~JackStreams()
{
    terminate();
    std::lock_guard<std::mutex> lock(mutex_);
    JackClient* client = client_.get();
    if (!answered(gate_.callBounded([client] {
            client->close();
            return 0;
        })))
        // The client stays with the library's call that waits for the server, so that the end of
        // the program does not wait with it; the process's end takes both.
        (void)client_.release();
}

bool JackStreams::answered(int result)
{
    if (result != LibraryGate::kBusy)
        return true;
    hostError_ = kNoAnswerText;
    if (!noAnswerTold_) {
        noAnswerTold_ = true;
        OperatorLines::process().tell(std::string(kNoAnswerText) + ".");
    }
    return false;
}

bool JackStreams::joinLocked()
{
    // While a call is still waiting for the server nothing else may touch the client: the server
    // counts as away until that call has returned.
    if (gate_.wedged()) {
        present_ = answered(LibraryGate::kBusy);
        return false;
    }
    JackClient* client = client_.get();
    // A client whose server still runs stays, with its ports and every connection made to them.
    if (client->isOpen() && !client->lost()) {
        present_ = true;
    } else {
        // The call may outlive this one (a server that does not answer): it keeps what it needs.
        auto error = std::make_shared<std::string>();
        const std::string name = wantedName_;
        const int joined = gate_.callBounded([client, name, error] { return client->open(name, *error) ? 1 : 0; });
        present_ = answered(joined) && joined == 1;
        if (joined != LibraryGate::kBusy)
            hostError_ = *error;
    }
    if (present_) {
        const int inputs = gate_.callBounded([client] { return client->physicalPorts(true); });
        const int outputs = answered(inputs) ? gate_.callBounded([client] { return client->physicalPorts(false); })
                                             : LibraryGate::kBusy;
        present_ = answered(outputs);
        physicalInputs_ = present_ ? inputs : 0;
        physicalOutputs_ = present_ ? outputs : 0;
    }
    if (!present_) {
        // A server name the library cannot take is refused without asking it; said once, as the
        // look for a server is repeated every second.
        if (!refusalTold_) {
            const std::string refusal = JackClient::serverNameRefusal();
            if (!refusal.empty()) {
                std::fprintf(stderr, "%s.\n", refusal.c_str());
                std::fflush(stderr);
                refusalTold_ = true;
            }
        }
        return false;
    }
    hostError_.clear();
    noAnswerTold_ = false;
    // The name the first join got is the instance's for the whole run: every later join asks for
    // it again, so that two instances on one server never swap their names.
    if (!named_) {
        wantedName_ = client->name();
        named_ = true;
    }
    if (client->name() != toldName_) {
        toldName_ = client->name();
        std::printf("JACK client name: %s\n", toldName_.c_str());
        std::fflush(stdout);
    }
    // A server at a rate the program cannot run at is there all the same: the program says so
    // once for each rate a join finds, whatever device the settings name.
    if (client->sampleRate() != joinedRate_) {
        joinedRate_ = client->sampleRate();
        if (const std::string unusable = unusableHostTextLocked(); !unusable.empty())
            OperatorLines::process().tell(unusable + ".");
    }
    return true;
}

int JackStreams::initialize()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (initialized())
        return kNoError;
    if (interleaved_ == nullptr) {
        interleaved_.reset(new (std::nothrow) float[std::size_t(kChunkFrames) * kMaxChannels]);
        if (interleaved_ == nullptr)
            return -9992; // insufficient memory, as the library numbers it
    }
    // No server is no error: the library then simply lists no JACK device.
    joinLocked();
    initialized_.store(true, std::memory_order_release);
    return kNoError;
}

int JackStreams::terminate()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized())
        return kNotInitialized;
    for (Side& side : sides_)
        side.running.store(false);
    waitForCallback();
    // The client stays while its server runs: a new reading of the devices keeps the program's
    // ports and the operator's connections (they play silence until a stream runs again). Only
    // a client that lost its server goes here; the last one goes with this object.
    if (!gate_.wedged() && client_->lost()) {
        JackClient* client = client_.get();
        answered(gate_.callBounded([client] {
            client->close();
            return 0;
        }));
    }
    for (Side& side : sides_)
        side.open = false;
    present_ = false;
    initialized_.store(false, std::memory_order_release);
    return kNoError;
}

int JackStreams::deviceCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized())
        return kNotInitialized;
    return present_ ? 1 : 0;
}

int JackStreams::channelsOffered(bool input) const
{
    // Tools route the program's ports even when the server has no physical ports of a direction.
    return std::clamp(input ? physicalInputs_ : physicalOutputs_, kMinChannels, kMaxChannels);
}

bool JackStreams::deviceFacts(int device, DeviceFacts& facts) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized() || !present_ || device != 0)
        return false;
    facts.name = kDeviceName;
    facts.hostApiType = kHostJack;
    facts.hostApiName = kHostApiName;
    facts.maxInputChannels = channelsOffered(true);
    facts.maxOutputChannels = channelsOffered(false);
    const double rate = client_->sampleRate() > 0 ? double(client_->sampleRate()) : 48000.0;
    const double period = double(client_->bufferFrames()) / rate;
    facts.defaultLowInputLatency = period;
    facts.defaultLowOutputLatency = period;
    facts.defaultHighInputLatency = period;
    facts.defaultHighOutputLatency = period;
    facts.defaultSampleRate = rate;
    return true;
}

bool JackStreams::isFormatSupported(const StreamRequest& request) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized() || !present_ || request.device != 0 || request.channels <= 0)
        return false;
    return request.channels <= channelsOffered(request.input) && int(request.sampleRate) == client_->sampleRate();
}

int JackStreams::openStream(const StreamRequest& request, Callback callback, void* user, void*& stream)
{
    std::lock_guard<std::mutex> lock(mutex_);
    stream = nullptr;
    if (!initialized())
        return kNotInitialized;
    if (!present_ || request.device != 0)
        return kInvalidDevice;
    // The server went away: the device it stood for is gone, not busy. A server at a rate the
    // program cannot use has no device the program could open: its audio would run through
    // processing made for another rate.
    if (client_->lost() || !usableRate(client_->sampleRate()))
        return kInvalidDevice;
    if (request.channels <= 0 || request.channels > channelsOffered(request.input))
        return kInvalidChannelCount;
    Side& side = sides_[request.input ? kInputSide : kOutputSide];
    if (side.open)
        return kDeviceUnavailable;
    JackClient* client = client_.get();
    const bool input = request.input;
    const int channels = request.channels;
    const int made =
        gate_.callBounded([client, input, channels] { return client->ensurePorts(input, channels) ? 1 : 0; });
    if (!answered(made))
        return kUnanticipatedHostError;
    if (made != 1) {
        hostError_ = "the JACK server refused the program's ports";
        return kUnanticipatedHostError;
    }
    side.channels = request.channels;
    side.rate.store(client_->sampleRate(), std::memory_order_release);
    side.callback = callback;
    side.user = user;
    side.running.store(false, std::memory_order_release);
    side.open = true;
    stream = &side;
    return kNoError;
}

JackStreams::Side* JackStreams::sideOf(void* stream) const
{
    for (Side& side : sides_)
        if (stream == &side && side.open)
            return &side;
    return nullptr;
}

int JackStreams::startStream(void* stream)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Side* side = sideOf(stream);
    if (side == nullptr)
        return -9988; // bad stream pointer
    if (client_->lost())
        return kInvalidDevice;
    side->running.store(true, std::memory_order_release);
    JackClient* client = client_.get();
    const int active =
        gate_.callBounded([client, this] { return client->activate(&JackStreams::process, this) ? 1 : 0; });
    if (active != 1) {
        side->running.store(false, std::memory_order_release);
        if (answered(active))
            hostError_ = "the JACK server did not activate the program's client";
        return kUnanticipatedHostError;
    }
    return kNoError;
}

int JackStreams::stopStream(void* stream)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Side* side = sideOf(stream);
    return side != nullptr ? stopLocked(*side) : -9988;
}

int JackStreams::stopLocked(Side& side)
{
    // Sequentially consistent with the callback's entry: either it sees the stop, or the stop
    // sees it under way and waits.
    side.running.store(false);
    // Like a library stream stop: the callback has returned for good when this returns.
    waitForCallback();
    return kNoError;
}

int JackStreams::closeStream(void* stream)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Side* side = sideOf(stream);
    if (side == nullptr)
        return -9988;
    stopLocked(*side);
    side->open = false;
    side->callback = nullptr;
    side->user = nullptr;
    // The client stays active with its ports: the connections the operator made to them stay
    // through a reopen of the streams, and the ports play silence meanwhile. They go when the
    // library terminates.
    return kNoError;
}

bool JackStreams::lookForReturnedHost()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized() || sides_[kInputSide].open || sides_[kOutputSide].open)
        return false;
    // A server that runs on is listed again once its rate moved since the last listing: a move to
    // a rate the program cannot use takes the device off the lists, one back to a usable rate
    // puts it on them again, without waiting for a new reading of every device.
    if (present_ && !client_->lost() && client_->sampleRate() == joinedRate_)
        return false;
    // The client that lost its server goes; a new one joins the server that answers now (the
    // attempt to reach a server that is not there costs about a millisecond).
    return joinLocked();
}

bool JackStreams::usableRate(int rate)
{
    for (const int probed : DeviceDirectory::kProbeRates)
        if (probed == rate)
            return true;
    return false;
}

std::string JackStreams::unusableHostText() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return unusableHostTextLocked();
}

std::string JackStreams::unusableHostTextLocked() const
{
    // The client outlives a new reading of the devices while its server runs: the answer holds
    // through it.
    if (gate_.wedged() || !client_->isOpen() || client_->lost())
        return {};
    const int rate = client_->sampleRate();
    if (rate <= 0 || usableRate(rate))
        return {};
    std::string rates;
    for (const int probed : DeviceDirectory::kProbeRates) {
        char kHz[16];
        std::snprintf(kHz, sizeof kHz, "%g", probed / 1000.0);
        rates += (rates.empty() ? "" : probed == DeviceDirectory::kProbeRates[7] ? " or " : ", ") + std::string(kHz);
    }
    return "JACK server at " + std::to_string(rate) + " Hz, a rate the program cannot use; waiting for " + rates
           + " kHz";
}

void JackStreams::abandonStream(void* stream)
{
    // Nothing here hangs on a server that has gone: an abandoned stream is simply closed.
    closeStream(stream);
}

std::string JackStreams::hostErrorText() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return hostError_;
}

std::string JackStreams::errorText(int code) const
{
    switch (code) {
    case kNoError: return "Success";
    case kNotInitialized: return "PortAudio not initialized";
    case kUnanticipatedHostError: return "Unanticipated host error";
    case kInvalidChannelCount: return "Invalid number of channels";
    case kInvalidSampleRate: return "Invalid sample rate";
    case kInvalidDevice: return "Invalid device";
    case kTimedOut: return "Wait timed out";
    case kDeviceUnavailable: return "Device unavailable";
    default: return "Illegal error number";
    }
}

int JackStreams::streamRate(void* stream) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return sideOf(stream) != nullptr ? client_->sampleRate() : 0;
}

bool JackStreams::streamLost(void* stream) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A server that moved to a rate the program cannot use while the stream ran no longer serves
    // it (the process step stops calling it): it is closed, and waits as for a server that went.
    return sideOf(stream) != nullptr && (client_->lost() || !usableRate(client_->sampleRate()));
}

void JackStreams::waitForCallback() const
{
    const unsigned seen = callbackSequence_.load();
    if ((seen & 1u) == 0)
        return;
    for (int waited = 0; waited < kStopWaitMs && callbackSequence_.load(std::memory_order_acquire) == seen;
         ++waited)
        Sleep(1);
}

void JackStreams::process(const float* const* inputs, int inputCount, float* const* outputs, int outputCount,
                          int frames, void* self)
{
    static_cast<JackStreams*>(self)->run(inputs, inputCount, outputs, outputCount, frames);
}

void JackStreams::run(const float* const* inputs, int inputCount, float* const* outputs, int outputCount,
                      int frames)
{
    callbackSequence_.fetch_add(1);
    Side& in = sides_[kInputSide];
    Side& out = sides_[kOutputSide];
    // A server whose rate is changed while it runs tells the client the new rate before its
    // first cycle at it: the output stream hears that it no longer runs at its own. At a rate the
    // program cannot use the streams are not called at all: nothing captured at it reaches the
    // processing, and the ports play silence until the streams are closed.
    const int rate = client_->sampleRate();
    const bool carried = rate <= 0 || usableRate(rate);
    const bool capturing = carried && in.running.load();
    const bool playing = carried && out.running.load();
    const unsigned outFlags = rate > 0 && out.rate.load(std::memory_order_acquire) != rate ? unsigned(kRateMoved) : 0u;
    float* buffer = interleaved_.get();
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, kChunkFrames);
        if (capturing) {
            const int channels = std::min(in.channels, inputCount);
            for (int f = 0; f < n; ++f)
                for (int c = 0; c < in.channels; ++c)
                    buffer[f * in.channels + c] = c < channels ? inputs[c][done + f] : 0.0f;
            in.callback(buffer, nullptr, n, 0, in.user);
        }
        if (playing) {
            std::memset(buffer, 0, sizeof(float) * std::size_t(n) * std::size_t(out.channels));
            out.callback(nullptr, buffer, n, outFlags, out.user);
            const int channels = std::min(out.channels, outputCount);
            for (int c = 0; c < channels; ++c)
                for (int f = 0; f < n; ++f)
                    outputs[c][done + f] = buffer[f * out.channels + c];
        }
        done += n;
    }
    // Ports without a running stream play silence rather than what their buffers held.
    for (int c = playing ? std::min(out.channels, outputCount) : 0; c < outputCount; ++c)
        std::memset(outputs[c], 0, sizeof(float) * std::size_t(frames));
    callbackSequence_.fetch_add(1, std::memory_order_acq_rel);
}
