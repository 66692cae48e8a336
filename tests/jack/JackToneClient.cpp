#include "tests/jack/JackToneClient.h"

#include "platform/JackJoinLock.h"

#include <jack/jack.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

JackToneClient::~JackToneClient()
{
    close();
}

bool JackToneClient::open(const std::string& name)
{
    jack_status_t status{};
    {
        // The tests beside this one join their servers with clients of the same names.
        const JackJoinLock joining;
        client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
    }
    if (client_ == nullptr) {
        error_ = "no JACK server answered (status " + std::to_string(static_cast<int>(status)) + ")";
        return false;
    }
    sampleRate_.store(static_cast<int>(jack_get_sample_rate(client_)), std::memory_order_relaxed);
    const char* names[2][2] = {{"tone_1", "tone_2"}, {"listen_1", "listen_2"}};
    for (int c = 0; c < 2; ++c) {
        out_[c] = jack_port_register(client_, names[0][c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        in_[c] = jack_port_register(client_, names[1][c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (out_[c] == nullptr || in_[c] == nullptr) {
            error_ = "could not register the test client's ports";
            close();
            return false;
        }
    }
    jack_set_process_callback(client_, &JackToneClient::process, this);
    jack_set_sample_rate_callback(client_, &JackToneClient::rateChanged, this);
    jack_set_xrun_callback(client_, &JackToneClient::xrun, this);
    lastFrame_ = 0;
    if (jack_activate(client_) != 0) {
        error_ = "could not activate the test client";
        close();
        return false;
    }
    return true;
}

void JackToneClient::close()
{
    if (client_ == nullptr)
        return;
    jack_deactivate(client_);
    const JackJoinLock leaving;
    jack_client_close(client_);
    client_ = nullptr;
}

bool JackToneClient::connectTo(const std::string& program)
{
    if (client_ == nullptr)
        return false;
    const std::string pattern = "^" + program + ":";
    const char** inputs = jack_get_ports(client_, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
    const char** outputs = jack_get_ports(client_, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    const bool complete = inputs != nullptr && inputs[0] != nullptr && inputs[1] != nullptr && outputs != nullptr
        && outputs[0] != nullptr && outputs[1] != nullptr;
    // Done only when every connection stands: an existing one is no failure, but the server
    // refuses one to the ports of a client that is not active yet.
    bool made = complete;
    if (complete) {
        for (int c = 0; c < 2; ++c) {
            const int toProgram = jack_connect(client_, jack_port_name(out_[c]), inputs[c]);
            const int fromProgram = jack_connect(client_, outputs[c], jack_port_name(in_[c]));
            made = made && (toProgram == 0 || toProgram == EEXIST) && (fromProgram == 0 || fromProgram == EEXIST);
        }
    }
    jack_free(inputs);
    jack_free(outputs);
    return made;
}

bool JackToneClient::openWhen(const std::string& name, const std::function<bool()>& serverRuns,
                              std::chrono::milliseconds within)
{
    const auto until = std::chrono::steady_clock::now() + within;
    while (!open(name)) {
        if (!serverRuns() || std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

bool JackToneClient::connectWhen(const std::string& program, std::chrono::milliseconds within)
{
    const auto until = std::chrono::steady_clock::now() + within;
    // Looked for often: a test that listens from the moment the ports are back must not miss
    // the first periods.
    while (!connectTo(program)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool JackToneClient::hasPort(const std::string& port) const
{
    return client_ != nullptr && jack_port_by_name(client_, port.c_str()) != nullptr;
}

std::vector<std::string> JackToneClient::connectionsOf(const std::string& port) const
{
    std::vector<std::string> names;
    jack_port_t* found = client_ != nullptr ? jack_port_by_name(client_, port.c_str()) : nullptr;
    if (found == nullptr)
        return names;
    const char** connected = jack_port_get_all_connections(client_, found);
    for (int i = 0; connected != nullptr && connected[i] != nullptr; ++i)
        names.emplace_back(connected[i]);
    jack_free(connected);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> JackToneClient::ports() const
{
    std::vector<std::string> names;
    const char** all = client_ != nullptr ? jack_get_ports(client_, nullptr, nullptr, 0) : nullptr;
    for (int i = 0; all != nullptr && all[i] != nullptr; ++i)
        names.emplace_back(all[i]);
    jack_free(all);
    return names;
}

bool JackToneClient::disconnect(const std::string& source, const std::string& destination)
{
    return client_ != nullptr && jack_disconnect(client_, source.c_str(), destination.c_str()) == 0;
}

bool JackToneClient::connect(const std::string& source, const std::string& destination)
{
    if (client_ == nullptr)
        return false;
    const int made = jack_connect(client_, source.c_str(), destination.c_str());
    return made == 0 || made == EEXIST;
}

int JackToneClient::process(unsigned frames, void* self)
{
    return static_cast<JackToneClient*>(self)->run(frames);
}

int JackToneClient::rateChanged(unsigned rate, void* self)
{
    static_cast<JackToneClient*>(self)->sampleRate_.store(static_cast<int>(rate), std::memory_order_relaxed);
    return 0;
}

namespace {

int64_t steadyNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int JackToneClient::xrun(void* self)
{
    static_cast<JackToneClient*>(self)->noteTrouble(steadyNanos(), 0);
    return 0;
}

void JackToneClient::noteTrouble(int64_t at, long periods)
{
    const std::size_t slot = troubleCount_.fetch_add(1, std::memory_order_acq_rel);
    if (slot >= kTroubleEntries)
        return;
    trouble_[slot].periods.store(periods, std::memory_order_relaxed);
    trouble_[slot].at.store(at, std::memory_order_release);
}

JackToneClient::Trouble JackToneClient::troubleSince(std::chrono::steady_clock::time_point from) const
{
    const int64_t since = std::chrono::duration_cast<std::chrono::nanoseconds>(from.time_since_epoch()).count();
    Trouble seen;
    int64_t last = 0;
    const std::size_t count = std::min(troubleCount_.load(std::memory_order_acquire), kTroubleEntries);
    for (std::size_t i = 0; i < count; ++i) {
        const int64_t at = trouble_[i].at.load(std::memory_order_acquire);
        if (at == 0 || at < since)
            continue;
        const long periods = trouble_[i].periods.load(std::memory_order_relaxed);
        if (periods == 0)
            ++seen.xruns;
        seen.skipped += periods;
        last = std::max(last, at);
    }
    seen.last = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(last));
    return seen;
}

int JackToneClient::run(unsigned frames)
{
    // Periods that went by since the last call on the server's frame clock (which wraps at 2^32:
    // the unsigned difference is the true one); a clock that went back is a new server's.
    const uint32_t frame = jack_last_frame_time(client_);
    const int64_t now = steadyNanos();
    const uint32_t moved = frame - lastFrame_;
    if (lastFrame_ != 0 && frames > 0 && moved > frames + frames / 2 && moved < 0x80000000u)
        noteTrouble(lastCallAt_, long((moved + frames / 2) / frames) - 1);
    lastFrame_ = frame;
    lastCallAt_ = now;
    const bool on = toneOn_.load(std::memory_order_relaxed);
    const double step = 2.0 * M_PI * frequency_.load(std::memory_order_relaxed) / sampleRate();
    auto* left = static_cast<float*>(jack_port_get_buffer(out_[0], frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(out_[1], frames));
    for (unsigned i = 0; i < frames; ++i) {
        const float v = on ? 0.5f * static_cast<float>(std::sin(phase_)) : 0.0f;
        phase_ += step;
        if (phase_ > 2.0 * M_PI)
            phase_ -= 2.0 * M_PI;
        left[i] = v;
        right[i] = v;
    }
    // The recording takes the first port's samples until it has what was asked for.
    const std::size_t wanted = wanted_.load(std::memory_order_acquire);
    std::size_t written = written_.load(std::memory_order_relaxed);
    if (written < wanted) {
        const auto* in = static_cast<const float*>(jack_port_get_buffer(in_[0], frames));
        for (unsigned i = 0; i < frames && written < wanted; ++i)
            recorded_[written++] = in[i];
        written_.store(written, std::memory_order_release);
    }
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c) {
        const auto* in = static_cast<const float*>(jack_port_get_buffer(in_[c], frames));
        for (unsigned i = 0; i < frames; ++i)
            peak = std::max(peak, std::fabs(in[i]));
    }
    // The reader resets the peak at any time: only ever raise it.
    float held = inputPeak_.load(std::memory_order_relaxed);
    while (peak > held && !inputPeak_.compare_exchange_weak(held, peak, std::memory_order_relaxed)) {
    }
    return 0;
}

std::vector<float> JackToneClient::record(std::size_t frames, int timeoutMs)
{
    startRecording(frames);
    return finishRecording(timeoutMs);
}

void JackToneClient::startRecording(std::size_t frames)
{
    wanted_.store(0, std::memory_order_release);
    // The callback sees no wish while the count goes back to 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    written_.store(0, std::memory_order_release);
    wanted_.store(std::min(frames, kRecordFrames), std::memory_order_release);
}

std::vector<float> JackToneClient::finishRecording(int timeoutMs)
{
    const std::size_t frames = wanted_.load(std::memory_order_acquire);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (written_.load(std::memory_order_acquire) < frames && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (written_.load(std::memory_order_acquire) < frames)
        return {};
    return std::vector<float>(recorded_.begin(), recorded_.begin() + static_cast<std::ptrdiff_t>(frames));
}
