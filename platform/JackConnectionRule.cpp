#include "platform/JackConnectionRule.h"

namespace {

constexpr std::string_view kMonitorPrefix = "monitor_";
constexpr std::string_view kPlaybackPrefix = "playback_";

// Whether the port's own name (what follows the last colon of "client:port") begins with prefix.
bool shortNameBegins(std::string_view port, std::string_view prefix)
{
    const std::size_t colon = port.rfind(':');
    const std::string_view shortName = colon == std::string_view::npos ? port : port.substr(colon + 1);
    return shortName.substr(0, prefix.size()) == prefix;
}

} // namespace

bool JackConnectionRule::isMonitor(std::string_view port)
{
    return shortNameBegins(port, kMonitorPrefix);
}

bool JackConnectionRule::isPlayback(std::string_view port)
{
    return shortNameBegins(port, kPlaybackPrefix);
}

void JackConnectionRule::begin()
{
    settled_[0].reset();
    settled_[1].reset();
}

const char* JackConnectionRule::due(bool input, int index, const char* const* physical)
{
    if (index < 0 || index >= kMaxPorts || physical == nullptr || settled(input, index))
        return nullptr;
    int number = 0;
    for (const char* const* port = physical; *port != nullptr; ++port) {
        if (!connectable(input, *port))
            continue;
        if (number++ == index) {
            settled_[input ? 1 : 0].set(std::size_t(index));
            return *port;
        }
    }
    return nullptr;
}

namespace {

// The loopback of a port: PipeWire names its ports by their path and alias, which the JACK
// library gives as the port's aliases (the alias is the full name as well, unless two clients
// share one).
const std::string* loopbackOf(const JackConnectionRule::NamedPort& port,
                              const std::vector<PipeWireGraph::LoopbackPort>& loopbacks)
{
    for (const PipeWireGraph::LoopbackPort& known : loopbacks) {
        if (known.alias == port.name)
            return &known.loopback;
        for (const std::string& alias : port.aliases)
            if (!alias.empty() && (alias == known.path || alias == known.alias))
                return &known.loopback;
    }
    return nullptr;
}

} // namespace

std::vector<std::string> JackConnectionRule::feedingLoopbacks(const std::vector<NamedPort>& heard,
                                                             const std::vector<NamedPort>& playback,
                                                             const std::vector<PipeWireGraph::LoopbackPort>& loopbacks)
{
    std::vector<const std::string*> heardLoopbacks;
    for (const NamedPort& port : heard)
        if (const std::string* loopback = loopbackOf(port, loopbacks); loopback != nullptr)
            heardLoopbacks.push_back(loopback);
    std::vector<std::string> feeding;
    for (const NamedPort& port : playback) {
        const std::string* loopback = heardLoopbacks.empty() ? nullptr : loopbackOf(port, loopbacks);
        for (const std::string* h : heardLoopbacks)
            if (loopback != nullptr && *h == *loopback) {
                feeding.push_back(port.name);
                break;
            }
    }
    return feeding;
}

std::vector<std::string> JackConnectionRule::loopbackPlayback(const std::vector<NamedPort>& playback,
                                                             const std::vector<PipeWireGraph::LoopbackPort>& loopbacks)
{
    std::vector<std::string> ports;
    for (const NamedPort& port : playback)
        if (loopbackOf(port, loopbacks) != nullptr)
            ports.push_back(port.name);
    return ports;
}

bool JackConnectionRule::named(const NamedPort& port, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        if (name == port.name)
            return true;
        for (const std::string& alias : port.aliases)
            if (!alias.empty() && alias == name)
                return true;
    }
    return false;
}

bool JackConnectionRule::settled(bool input, int index) const
{
    return index >= 0 && index < kMaxPorts && settled_[input ? 1 : 0].test(std::size_t(index));
}
