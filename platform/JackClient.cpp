#include "platform/JackClient.h"

#include <jack/jack.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/AudioLibraryMessages.h"
#include "platform/JackJoinLock.h"
#include "platform/PipeWireGraph.h"

namespace {

jack_client_t* handle(void* client)
{
    return static_cast<jack_client_t*>(client);
}

// The server's physical ports that the client's ports of a direction are connected from or to:
// its capture ports (outputs of the server) for the inputs, its playback ports for the outputs.
const char** physicalOf(void* client, bool input)
{
    return jack_get_ports(handle(client), nullptr, JACK_DEFAULT_AUDIO_TYPE,
                          JackPortIsPhysical | (input ? JackPortIsOutput : JackPortIsInput));
}

} // namespace

JackClient::~JackClient()
{
    close();
}

std::string JackClient::serverNameRefusal()
{
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    const std::size_t length = server != nullptr ? std::strlen(server) : 0;
    if (length <= kMaxServerName)
        return {};
    return "JACK_DEFAULT_SERVER names a server of " + std::to_string(length)
           + " characters, more than the JACK library takes (" + std::to_string(kMaxServerName)
           + "): the program runs without JACK";
}

bool JackClient::open(const std::string& name, std::string& error)
{
    close();
    // The library reads the name itself and has no room for a long one: it is not asked at all.
    if (std::string refusal = serverNameRefusal(); !refusal.empty()) {
        error = refusal;
        return false;
    }
    // Looking for the server: what the library says when there is none belongs to the look; the
    // client reports the failure through its own result.
    AudioLibraryMessages::route();
    jack_status_t status {};
    jack_client_t* client = nullptr;
    {
        // Mend of a fault: two instances that joined their own servers at one moment took the
        // socket of their one name from each other; a join failed, or its server's events went
        // to the other process and the client could hear the other server's (its rate, its
        // shutdown, after which the client is made anew without the operator's patching).
        // Joins and leaves go one at a time across the machine.
        const JackJoinLock joining;
        const AudioLibraryMessages::Probe probe;
        client = jack_client_open(name.c_str(), JackNoStartServer, &status);
    }
    if (client == nullptr) {
        char text[96];
        std::snprintf(text, sizeof text, "no JACK server is running (status 0x%x)", unsigned(status));
        error = text;
        return false;
    }
    client_ = client;
    lost_.store(false, std::memory_order_release);
    const char* given = jack_get_client_name(client);
    name_ = given != nullptr ? given : name;
    sampleRate_.store(int(jack_get_sample_rate(client)), std::memory_order_release);
    bufferFrames_.store(int(jack_get_buffer_size(client)), std::memory_order_release);
    jack_on_shutdown(client, &JackClient::shutdownThunk, this);
    jack_set_process_callback(client, &JackClient::processThunk, this);
    jack_set_xrun_callback(client, &JackClient::xrunThunk, this);
    jack_set_sample_rate_callback(client, &JackClient::sampleRateThunk, this);
    jack_set_buffer_size_callback(client, &JackClient::bufferSizeThunk, this);
    jack_set_port_registration_callback(client, &JackClient::registrationThunk, this);
    return true;
}

void JackClient::close()
{
    if (client_ == nullptr)
        return;
    deactivate();
    // After a shutdown the library only frees its side of the client: this does not wait for the
    // server that has gone. The library removes the socket of the client's name as it leaves,
    // which may be another join's by then.
    {
        const JackJoinLock leaving;
        jack_client_close(handle(client_));
    }
    client_ = nullptr;
    sampleRate_.store(0, std::memory_order_release);
    bufferFrames_.store(0, std::memory_order_release);
}

int JackClient::physicalPorts(bool input) const
{
    if (client_ == nullptr)
        return 0;
    const char** ports = physicalOf(client_, input);
    int count = 0;
    for (int i = 0; ports != nullptr && ports[i] != nullptr; ++i)
        count += JackConnectionRule::connectable(input, ports[i]) ? 1 : 0;
    jack_free(ports);
    return count;
}

bool JackClient::ensurePorts(bool input, int count)
{
    if (client_ == nullptr || count > kMaxPorts)
        return false;
    std::atomic<int>& published = input ? inputCount_ : outputCount_;
    std::atomic<void*>* table = input ? inputs_ : outputs_;
    // The join watch may be connecting meanwhile: one request to the server at a time.
    std::unique_lock<std::mutex> lock(connectMutex_);
    for (int i = published.load(std::memory_order_acquire); i < count; ++i) {
        char portName[32];
        std::snprintf(portName, sizeof portName, input ? "in_%d" : "out_%d", i + 1);
        jack_port_t* port = jack_port_register(handle(client_), portName, JACK_DEFAULT_AUDIO_TYPE,
                                               input ? JackPortIsInput : JackPortIsOutput, 0);
        if (port == nullptr)
            return false;
        // The process callback reads the count first: the port is there before it counts.
        table[i].store(port, std::memory_order_release);
        published.store(i + 1, std::memory_order_release);
    }
    lock.unlock();
    if (active_)
        connectDue();
    return true;
}

namespace {

// A port of the server by its full name, with the aliases the server gives it.
JackConnectionRule::NamedPort namedPort(void* client, const char* name)
{
    JackConnectionRule::NamedPort named {name, {}};
    jack_port_t* port = jack_port_by_name(handle(client), name);
    if (port == nullptr)
        return named;
    const int size = jack_port_name_size();
    std::vector<char> first(std::size_t(size), '\0');
    std::vector<char> second(std::size_t(size), '\0');
    char* aliases[2] = {first.data(), second.data()};
    const int count = jack_port_get_aliases(port, aliases);
    for (int i = 0; i < count && i < 2; ++i)
        named.aliases.emplace_back(aliases[i]);
    return named;
}

} // namespace

PipeWireGraph::LoopbackReading JackClient::readGraph()
{
    return PipeWireGraph::loopbackPorts();
}

bool JackClient::feedingLoopbacks(const char* const* playback, const std::vector<std::string>& joined,
                                  bool inputsDue, std::vector<std::string>& feeding, std::vector<std::string>& waiting)
{
    // What the inputs hear: the capture ports this join gave them, and those connected to them.
    std::vector<JackConnectionRule::NamedPort> heard;
    for (const std::string& name : joined)
        heard.push_back(namedPort(client_, name.c_str()));
    for (int i = 0; i < portCount(true); ++i) {
        const char** connected = jack_port_get_all_connections(
            handle(client_), static_cast<jack_port_t*>(inputs_[i].load(std::memory_order_acquire)));
        for (int k = 0; connected != nullptr && connected[k] != nullptr; ++k)
            heard.push_back(namedPort(client_, connected[k]));
        jack_free(connected);
    }
    std::vector<JackConnectionRule::NamedPort> candidates;
    for (int i = 0; playback != nullptr && playback[i] != nullptr; ++i)
        if (JackConnectionRule::connectable(false, playback[i]))
            candidates.push_back(namedPort(client_, playback[i]));
    feeding.clear();
    waiting.clear();
    // Mend of a fault: inputs that heard nothing yet took every playback port as free, so that a
    // loopback whose playback side came before its capture side (a loaded desktop makes the two
    // nodes a moment apart) had the outputs joined into it, and the inputs then joined its capture
    // side: the program's own tone at its input. While an input is still to be joined, the
    // playback ports of every loopback wait for what the inputs come to hear.
    if (candidates.empty() || (heard.empty() && !inputsDue))
        return true;
    // The join watch looks again every few tens of milliseconds while ports come: PipeWire is
    // asked again only when the ports are others than at the last look.
    std::string key;
    for (const std::vector<JackConnectionRule::NamedPort>* ports : {&heard, &candidates})
        for (const JackConnectionRule::NamedPort& port : *ports)
            key += port.name + '\n';
    // Mend of a fault: a look without an answer was kept as "no loopback" for these ports, and
    // the outputs were joined at once and never looked at again. It is no answer: the next look
    // asks again.
    if (key != lookedAt_) {
        const PipeWireGraph::LoopbackReading reading = readLoopbacks_();
        // Mend of a fault: a reading made a moment before the graph held a port the JACK library
        // shows (one side of a loopback on a loaded desktop) was taken as knowing that port of no
        // loopback, and the outputs were joined into the loopback the inputs hear, never to be
        // looked at again. A reading that lacks a capture port the inputs were joined to or a
        // playback port on offer knows nothing yet: the next look asks again.
        bool current = true;
        if (reading.answered && reading.graphRead) {
            for (const std::string& name : joined)
                current = current && JackConnectionRule::named(namedPort(client_, name.c_str()), reading.portNames);
            for (const JackConnectionRule::NamedPort& port : candidates)
                current = current && JackConnectionRule::named(port, reading.portNames);
        }
        if (!reading.answered || !current) {
            lookedAt_.clear();
            feeding_.clear();
            waiting_.clear();
            return false;
        }
        lookedAt_ = key;
        feeding_ = heard.empty() ? std::vector<std::string> {}
                                 : JackConnectionRule::feedingLoopbacks(heard, candidates, reading.ports);
        waiting_ = heard.empty() ? JackConnectionRule::loopbackPlayback(candidates, reading.ports)
                                 : std::vector<std::string> {};
    }
    feeding = feeding_;
    waiting = waiting_;
    return true;
}

void JackClient::connectDue()
{
    std::vector<std::string> heldBack;
    {
        const std::lock_guard<std::mutex> lock(connectMutex_);
        if (client_ == nullptr || lost())
            return;
        // Mend of a fault: only the capture ports joined in this call counted as heard. Under
        // PipeWire a connection shows in the port's list a moment after it was made, so a later
        // look (the join watch's, after the graph had not answered) found the inputs hearing
        // nothing and offered the outputs every playback port, the loopback's among them. The
        // inputs' joins since the activation count, whether their connections show yet or not.
        const std::vector<std::string>& joined = inputJoins_;
        for (bool input : {true, false}) {
            const int count = portCount(input);
            if (count == 0)
                continue;
            const char** physical = physicalOf(client_, input);
            // The outputs are offered the playback ports but those of a loopback the inputs hear,
            // and only while one of them is still to be joined (the look asks PipeWire).
            std::vector<const char*> offered;
            bool due = false;
            for (int i = 0; i < count && !input; ++i)
                due = due || !rule_.settled(false, i);
            if (due && physical != nullptr) {
                bool inputsDue = false;
                for (int i = 0; i < portCount(true); ++i)
                    inputsDue = inputsDue || !rule_.settled(true, i);
                std::vector<std::string> feeding;
                std::vector<std::string> waiting;
                const bool known = feedingLoopbacks(physical, joined, inputsDue, feeding, waiting);
                graphUnread_.store(!known, std::memory_order_release);
                // Not knowing which playback port feeds what the inputs hear, the outputs wait
                // for an answer rather than risk their own tone at an input.
                if (!known) {
                    jack_free(physical);
                    continue;
                }
                for (int k = 0; physical[k] != nullptr; ++k)
                    if (std::find(feeding.begin(), feeding.end(), physical[k]) == feeding.end()
                        && std::find(waiting.begin(), waiting.end(), physical[k]) == waiting.end())
                        offered.push_back(physical[k]);
                offered.push_back(nullptr);
                for (const std::string& port : feeding)
                    if (std::find(heldBackTold_.begin(), heldBackTold_.end(), port) == heldBackTold_.end()) {
                        heldBackTold_.push_back(port);
                        heldBack.push_back(port);
                    }
            }
            const char* const* list = offered.empty() ? physical : offered.data();
            for (int i = 0; i < count; ++i) {
                const char* target = rule_.due(input, i, list);
                if (target == nullptr)
                    continue;
                const char* ours = jack_port_name(static_cast<jack_port_t*>((input ? inputs_ : outputs_)[i].load()));
                // A connection that exists already, or that the server refuses, leaves the port as it is.
                if (input) {
                    const int result = jack_connect(handle(client_), target, ours);
                    if (result == 0 || result == EEXIST)
                        inputJoins_.emplace_back(target);
                } else {
                    jack_connect(handle(client_), ours, target);
                }
            }
            jack_free(physical);
        }
    }
    // Told without the lock: whoever is told may ask the client about its ports.
    if (!heldBack.empty() && heldBackTold != nullptr)
        heldBackTold(heldBackContext, heldBack);
}

void JackClient::startJoinWatch()
{
    stopJoinWatch();
    {
        const std::lock_guard<std::mutex> lock(watchMutex_);
        portsAppeared_ = false;
        stopWatch_ = false;
    }
    try {
        joinWatch_ = std::thread(&JackClient::joinWatchMain, this,
                                 std::chrono::steady_clock::now() + std::chrono::milliseconds(kJoinMs));
    } catch (const std::system_error&) {
        // Without the thread the ports keep the connections made at the activation.
    }
}

void JackClient::stopJoinWatch()
{
    if (!joinWatch_.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(watchMutex_);
        stopWatch_ = true;
    }
    watchWake_.notify_one();
    joinWatch_.join();
}

void JackClient::joinWatchMain(std::chrono::steady_clock::time_point until)
{
    using Clock = std::chrono::steady_clock;
    // A server may tell of a new port before its list of ports shows it (JACK2 switches to the
    // new graph at its next cycle): after each notice the list is read again for a while.
    // While PipeWire has not answered which playback ports feed what the inputs hear, the
    // outputs wait and the graph is asked again, whether ports come or not.
    Clock::time_point lookUntil = Clock::time_point::min();
    const auto looking = [&] {
        return Clock::now() < lookUntil || graphUnread_.load(std::memory_order_acquire);
    };
    std::unique_lock<std::mutex> lock(watchMutex_);
    while (!stopWatch_) {
        const Clock::time_point now = Clock::now();
        if (now >= until)
            break;
        const Clock::time_point next = looking() ? std::min(until, now + std::chrono::milliseconds(kLookAgainMs))
                                                 : until;
        watchWake_.wait_until(lock, next, [this] { return portsAppeared_ || stopWatch_; });
        if (stopWatch_)
            return;
        if (portsAppeared_) {
            portsAppeared_ = false;
            lookUntil = Clock::now() + std::chrono::milliseconds(kLookForMs);
        } else if (!looking()) {
            continue;
        }
        lock.unlock();
        connectDue();
        lock.lock();
    }
    if (stopWatch_ || !graphUnread_.load(std::memory_order_acquire))
        return;
    lock.unlock();
    // A daemon that never answered: the outputs stay unjoined and the operator is told so. A
    // broadcast engineer would rather patch the outputs by hand than find the program's own
    // tone at its input with nothing on the line, which a guess could give.
    if (graphUnreadTold != nullptr)
        graphUnreadTold(heldBackContext);
}

bool JackClient::activate(ProcessFn fn, void* user)
{
    if (client_ == nullptr || lost())
        return false;
    if (active_)
        return true;
    fn_ = fn;
    user_ = user;
    periodWatch_.restart();
    if (jack_activate(handle(client_)) != 0)
        return false;
    active_ = true;
    {
        const std::lock_guard<std::mutex> lock(connectMutex_);
        rule_.begin();
        inputJoins_.clear();
        heldBackTold_.clear();
        lookedAt_.clear();
        feeding_.clear();
        waiting_.clear();
        graphUnread_.store(false, std::memory_order_release);
    }
    connectDue();
    startJoinWatch();
    return true;
}

void JackClient::deactivate()
{
    stopJoinWatch();
    if (client_ == nullptr)
        return;
    if (active_ && !lost())
        jack_deactivate(handle(client_));
    active_ = false;
    // Not called back any more: the ports can go.
    for (bool input : {true, false}) {
        std::atomic<int>& published = input ? inputCount_ : outputCount_;
        std::atomic<void*>* table = input ? inputs_ : outputs_;
        const int count = published.exchange(0, std::memory_order_acq_rel);
        for (int i = 0; i < count; ++i) {
            void* port = table[i].exchange(nullptr, std::memory_order_acq_rel);
            if (port != nullptr && !lost())
                jack_port_unregister(handle(client_), static_cast<jack_port_t*>(port));
        }
    }
}

int JackClient::processThunk(unsigned frames, void* self)
{
    JackClient& client = *static_cast<JackClient*>(self);
    jack_nframes_t startFrame = 0;
    jack_time_t startMicros = 0;
    jack_time_t nextMicros = 0;
    float periodMicros = 0.0f;
    if (jack_get_cycle_times(handle(client.client_), &startFrame, &startMicros, &nextMicros, &periodMicros) == 0
        && periodMicros >= 1.0f)
        client.periodWatch_.cycle(uint32_t(startFrame), uint32_t(frames), uint64_t(startMicros),
                                  uint32_t(periodMicros));
    const float* inputs[kMaxPorts];
    float* outputs[kMaxPorts];
    const int inputCount = client.inputCount_.load(std::memory_order_acquire);
    const int outputCount = client.outputCount_.load(std::memory_order_acquire);
    for (int i = 0; i < inputCount; ++i)
        inputs[i] = static_cast<const float*>(
            jack_port_get_buffer(static_cast<jack_port_t*>(client.inputs_[i].load(std::memory_order_acquire)), frames));
    for (int i = 0; i < outputCount; ++i)
        outputs[i] = static_cast<float*>(
            jack_port_get_buffer(static_cast<jack_port_t*>(client.outputs_[i].load(std::memory_order_acquire)), frames));
    if (client.fn_ != nullptr)
        client.fn_(inputs, inputCount, outputs, outputCount, int(frames), client.user_);
    return 0;
}

int JackClient::xrunThunk(void* self)
{
    static_cast<JackClient*>(self)->periodWatch_.xrun();
    return 0;
}

int JackClient::sampleRateThunk(unsigned rate, void* self)
{
    // On the library's notification thread (PipeWire also tells the rate once at the activation):
    // a new rate is taken, and the cycles at it start afresh, as the server may pause its graph
    // while it changes over.
    JackClient& client = *static_cast<JackClient*>(self);
    const int previous = client.sampleRate_.exchange(int(rate), std::memory_order_acq_rel);
    if (previous > 0 && rate > 0 && previous != int(rate))
        client.periodWatch_.restart();
    return 0;
}

int JackClient::bufferSizeThunk(unsigned frames, void* self)
{
    static_cast<JackClient*>(self)->bufferFrames_.store(int(frames), std::memory_order_release);
    return 0;
}

void JackClient::shutdownThunk(void* self)
{
    static_cast<JackClient*>(self)->lost_.store(true, std::memory_order_release);
}

void JackClient::registrationThunk(unsigned, int registered, void* self)
{
    // On the server's notification thread, which must not wait on the server: the join watch,
    // if it still runs, looks at the ports.
    if (registered == 0)
        return;
    JackClient& client = *static_cast<JackClient*>(self);
    {
        const std::lock_guard<std::mutex> lock(client.watchMutex_);
        client.portsAppeared_ = true;
    }
    client.watchWake_.notify_one();
}
