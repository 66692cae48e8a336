#include "platform/RemoteSession.h"

#include <cstdlib>
#include <string>

namespace {

std::string_view variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

bool isLoopback(std::string_view host)
{
    return host == "localhost" || host == "127.0.0.1" || host == "::1" || host == "[::1]";
}

// The display number of "host:N.S": the digits after the last colon, -1 when there are none.
long displayNumber(std::string_view afterColon)
{
    long number = -1;
    for (const char c : afterColon) {
        if (c < '0' || c > '9')
            break;
        number = (number < 0 ? 0 : number * 10) + (c - '0');
        if (number > 1000000)
            break;
    }
    return number;
}

} // namespace

bool RemoteSession::active()
{
    return fromValues(variable("DISPLAY"), variable("SSH_CONNECTION"), variable("SSH_CLIENT"));
}

bool RemoteSession::fromValues(std::string_view display, std::string_view sshConnection, std::string_view sshClient)
{
    if (!sshConnection.empty())
        return true;
    const size_t colon = display.rfind(':');
    if (colon == std::string_view::npos)
        return false;
    // A DECnet display is written "host::0": its host ends before the double colon.
    std::string_view host = display.substr(0, colon);
    if (!host.empty() && host.back() == ':')
        host.remove_suffix(1);
    if (host.empty() || host == "unix" || host.front() == '/')
        return false;
    if (isLoopback(host))
        return !sshClient.empty() && displayNumber(display.substr(colon + 1)) >= 10;
    return true;
}
