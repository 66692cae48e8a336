#include "platform/RemoteSession.h"

#include "tests/support/EnvironmentOverride.h"

#include <gtest/gtest.h>

// A session reached over the network is remote: an SSH login, an X11 display on another host, or
// the loopback display an SSH login forwards; the local server and its socket are not.
TEST(RemoteSession, ADisplayOnAnotherHostOrAnSshLoginIsRemote)
{
    const struct {
        const char* display;
        const char* sshConnection;
        const char* sshClient;
        bool remote;
    } cases[] = {
        {":0", "", "", false},
        {":0.0", "", "", false},
        {"unix:0", "", "", false},
        {"/tmp/.X11-unix/X0", "", "", false},
        {"", "", "", false}, // a Wayland desktop with no X11 display
        {"studio:0", "", "", true},
        {"10.1.2.3:0.0", "", "", true},
        {"studio::0", "", "", true},
        {"localhost:10.0", "", "10.0.0.5 51022 22", true}, // the display an SSH login forwards
        {"localhost:12", "", "10.0.0.5 51022 22", true},
        {"localhost:9", "", "10.0.0.5 51022 22", false}, // below the forwarded displays
        {"localhost:10.0", "", "", false},               // a local server on display 10
        {"127.0.0.1:0", "", "", false},
        {":0", "10.0.0.5 51022 10.0.0.9 22", "", true}, // an SSH login that shows on the local display
        {"", "10.0.0.5 51022 10.0.0.9 22", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DISPLAY '" << c.display << "', SSH_CONNECTION '" << c.sshConnection
                                        << "', SSH_CLIENT '" << c.sshClient << "'");
        EXPECT_EQ(RemoteSession::fromValues(c.display, c.sshConnection, c.sshClient), c.remote);
    }
}

// The answer reads the process's environment; an unset variable counts as empty.
TEST(RemoteSession, ReadsTheEnvironment)
{
    const struct {
        const char* display;
        const char* sshConnection;
        const char* sshClient;
        bool remote;
    } cases[] = {
        {":0", nullptr, nullptr, false},
        {nullptr, nullptr, nullptr, false},
        {"studio:0", nullptr, nullptr, true},
        {":0", "10.0.0.5 51022 10.0.0.9 22", nullptr, true},
        {"localhost:10.0", nullptr, "10.0.0.5 51022 22", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.display ? c.display : "(unset)") << ' '
                                        << (c.sshConnection ? c.sshConnection : "(unset)"));
        EnvironmentOverride display("DISPLAY", c.display);
        EnvironmentOverride connection("SSH_CONNECTION", c.sshConnection);
        EnvironmentOverride client("SSH_CLIENT", c.sshClient);
        EXPECT_EQ(RemoteSession::active(), c.remote);
    }
}
