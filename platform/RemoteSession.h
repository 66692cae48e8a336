#pragma once

#include <string_view>

// Whether the program shows its window to a user who sits at another machine. There the system
// cursor cannot be hidden safely: the pointer the user moves is a local one the desktop draws
// over the picture, and a hidden cursor that the program then moves back to where a drag began
// leaves the user without a pointer at all. Any thread.
class RemoteSession {
public:
    // The environment's answer (DISPLAY, SSH_CONNECTION, SSH_CLIENT).
    static bool active();

    // The answer for given values; an unset variable is an empty view. On Linux a session is
    // remote when it was reached through SSH (SSH_CONNECTION set), or when its X11 display names
    // a host: "host:0" is a server on another machine; "localhost:10" (a loopback host with a
    // display number of 10 or more) is the display an SSH login forwards to the user's own
    // machine, when an SSH client is in the environment. ":0" and "unix:0" are the local server,
    // and a display path ("/tmp/.X11-unix/X0") is a local socket.
    static bool fromValues(std::string_view display, std::string_view sshConnection, std::string_view sshClient);
};
