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

bool JackConnectionRule::settled(bool input, int index) const
{
    return index >= 0 && index < kMaxPorts && settled_[input ? 1 : 0].test(std::size_t(index));
}
