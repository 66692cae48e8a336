#pragma once

// A PipeWire daemon of the test's own, as a desktop runs it but with no sound card: a session bus,
// the daemon with a null sink ("Test Output") and a virtual source ("Test Input"), the source
// alone (a desktop whose sound card's sink has not come yet) or neither (a desktop whose only
// devices are a loopback pair, which the test starts with pw-loopback), and WirePlumber, which
// gives the sink and the source their ports. Everything lives in a folder of the test's (runtime directory,
// configuration, state); the processes are stopped (killed when they do not go) at the end,
// whatever the test's outcome.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class PipeWireDaemon {
public:
    enum class Devices { SinkAndSource, SourceOnly, None };

    explicit PipeWireDaemon(std::string folder, Devices devices = Devices::SinkAndSource)
        : folder_(std::move(folder))
    {
        for (const char* sub : {"/run", "/config", "/state"})
            ::mkdir((folder_ + sub).c_str(), 0700);
        std::ofstream(folder_ + "/pipewire.conf")
            << kConfiguration << (devices == Devices::SinkAndSource ? kSink : "")
            << (devices != Devices::None ? kSource : "") << "]\n";
        env_ = {"XDG_RUNTIME_DIR=" + runtimeDir(), "PIPEWIRE_RUNTIME_DIR=" + runtimeDir(),
                "DBUS_SESSION_BUS_ADDRESS=" + busAddress(), "XDG_CONFIG_HOME=" + folder_ + "/config",
                "XDG_STATE_HOME=" + folder_ + "/state", "HOME=" + folder_, "PATH=/usr/local/bin:/usr/bin:/bin"};
    }
    ~PipeWireDaemon()
    {
        end(loopback_);
        stopDaemon();
        end(bus_);
    }
    PipeWireDaemon(const PipeWireDaemon&) = delete;
    PipeWireDaemon& operator=(const PipeWireDaemon&) = delete;

    // Whether the programs are installed (pipewire, wireplumber, dbus-daemon).
    static bool installed()
    {
        for (const char* program : {"/usr/bin/pipewire", "/usr/bin/wireplumber", "/usr/bin/dbus-daemon"})
            if (::access(program, X_OK) != 0)
                return false;
        return true;
    }
    std::string runtimeDir() const { return folder_ + "/run"; }
    std::string busAddress() const { return "unix:path=" + folder_ + "/bus"; }
    // What the daemon's clients need in their environment to find it.
    std::vector<std::string> clientEnvironment() const { return {env_[0], env_[1], env_[2]}; }

    // Starts the session bus (once), the daemon and, unless told otherwise, WirePlumber.
    void start(bool withSessionManager = true)
    {
        if (bus_ <= 0) {
            bus_ = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + busAddress()}, "bus");
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (::access((folder_ + "/bus").c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (daemon_ <= 0)
            daemon_ = spawn({"pipewire", "-c", folder_ + "/pipewire.conf"}, "pipewire");
        if (withSessionManager)
            startSessionManager();
    }
    void startSessionManager()
    {
        if (sessionManager_ <= 0)
            sessionManager_ = spawn({"wireplumber"}, "wireplumber");
    }
    // Stops WirePlumber and the daemon, as a restart of the desktop's sound server does.
    void stopDaemon()
    {
        end(sessionManager_);
        end(daemon_);
    }
    bool running() const { return daemon_ > 0 && ::kill(daemon_, 0) == 0; }
    // Starts pw-loopback (once) under the name: a virtual sink and a virtual source of one
    // loopback, what is played into the sink coming out of the source (JACK shows both under the
    // name: its playback_* and monitor_* ports, and its capture_* ports). Stopped at the end.
    // False when pw-loopback is not there.
    bool startLoopback(const std::string& name)
    {
        if (::access("/usr/bin/pw-loopback", X_OK) != 0)
            return false;
        if (loopback_ <= 0)
            loopback_ = spawn({"pw-loopback", "-n", name, "--capture-props=media.class=Audio/Sink",
                               "--playback-props=media.class=Audio/Source"},
                              "pw-loopback");
        return loopback_ > 0;
    }
    // Sets a key of the daemon's "settings" metadata (clock.force-rate, ...) as a desktop user does
    // with pw-metadata; false when pw-metadata is not there or failed.
    bool setSetting(const std::string& key, const std::string& value)
    {
        if (::access("/usr/bin/pw-metadata", X_OK) != 0)
            return false;
        const pid_t pid = spawn({"pw-metadata", "-n", "settings", "0", key, value}, "pw-metadata");
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    // What the processes wrote (for failure messages).
    std::string log() const
    {
        std::string text;
        for (const char* name : {"pipewire", "wireplumber", "pw-loopback"}) {
            std::ifstream in(folder_ + "/" + name + ".log");
            text += std::string("--- ") + name + ":\n" + std::string(std::istreambuf_iterator<char>(in), {});
        }
        return text;
    }

private:
    static constexpr const char* kConfiguration = R"(context.properties = {
    core.daemon = true
    core.name = pipewire-0
    default.clock.rate = 48000
    default.clock.quantum = 1024
    default.clock.min-quantum = 1024
    default.clock.max-quantum = 2048
    support.dbus = false
    log.level = 2
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-access args = { } }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
    { name = libpipewire-module-session-manager }
]
context.objects = [
    { factory = spa-node-factory
      args = { factory.name = support.node.driver node.name = Dummy-Driver node.group = pipewire.dummy
               priority.driver = 20000 } }
    { factory = spa-node-factory
      args = { factory.name = support.node.driver node.name = Freewheel-Driver priority.driver = 19000
               node.group = pipewire.freewheel node.freewheel = true } }
)";
    static constexpr const char* kSink = R"(    { factory = adapter
      args = { factory.name = support.null-audio-sink node.name = test-output node.description = "Test Output"
               media.class = Audio/Sink audio.position = [ FL FR ] object.linger = true } }
)";
    static constexpr const char* kSource = R"(    { factory = adapter
      args = { factory.name = support.null-audio-sink node.name = test-input node.description = "Test Input"
               media.class = Audio/Source/Virtual audio.position = [ FL FR ] object.linger = true } }
)";

    pid_t spawn(const std::vector<std::string>& args, const std::string& logName)
    {
        const std::string logPath = folder_ + "/" + logName + ".log";
        std::vector<char*> argv;
        std::vector<std::string> argStore = args;
        for (std::string& a : argStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStore = env_;
        std::vector<char*> envp;
        for (std::string& e : envStore)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (log >= 0) {
                ::dup2(log, 1);
                ::dup2(log, 2);
            }
            ::execvpe(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        return pid;
    }
    static void end(pid_t& pid)
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    std::string folder_;
    std::vector<std::string> env_;
    pid_t bus_ = -1;
    pid_t daemon_ = -1;
    pid_t sessionManager_ = -1;
    pid_t loopback_ = -1;
};
