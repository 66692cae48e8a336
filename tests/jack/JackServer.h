#pragma once

// What the tests that run the program on a JACK server share: a server of the test's own.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// A JACK server with the dummy backend under a name of its own; stopped (and, when it does not
// go, killed) at the end of the test, whatever the test's outcome.
class JackServer {
public:
    // clientTimeoutMs: how long the server waits for a client that does not finish its cycle
    // before it goes on without it (jackd's -t; jackd's own default is 500 ms).
    // captureChannels: the capture ports of its sound card (the dummy backend's -C; 0 gives a
    // machine with no physical capture port of its own).
    explicit JackServer(std::string name, int rate = 48000, int clientTimeoutMs = kTestClientTimeoutMs,
                        int captureChannels = 2)
        : name_(std::move(name)), clientTimeout_(std::to_string(clientTimeoutMs)),
          captureChannels_(std::to_string(captureChannels))
    {
        start(rate);
    }
    // Ten seconds: a client that falls behind under load is not left behind by the server.
    static constexpr int kTestClientTimeoutMs = 10000;
    // Starts the server (again, after stop()) at the sample rate.
    void start(int rate = 48000)
    {
        if (pid_ > 0)
            return;
        firstStartAt_ = std::chrono::steady_clock::now();
        launch(rate);
    }
    ~JackServer() { stop(); }
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    const std::string& name() const { return name_; }
    // Whether the server process still runs. A server that ended by itself soon after its start
    // found no room: JACK keeps one table of at most eight servers in /dev/shm, which, where the
    // tests share the machine's, the servers of tests running beside this one may fill for a
    // while (and on a loaded machine a server may take seconds to find that out). It is started
    // again, after a pause that differs from process to process, for up to a minute after
    // start() before it counts as not running.
    bool running()
    {
        if (pid_ <= 0)
            return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            const auto now = std::chrono::steady_clock::now();
            if (now - startedAt_ > std::chrono::seconds(10) || now - firstStartAt_ > kRetryWindow)
                return false;
            ++retries_;
            const int pauseMs = 250 + static_cast<int>((::getpid() * 7919L + retries_ * 104729L) % 500);
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            launch(rate_);
        }
        return true;
    }
    // Stops the server's process where it is (SIGSTOP), as a server that hangs: its socket still
    // takes connections, and nothing answers on them until resume().
    void pause()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGSTOP);
    }
    void resume()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGCONT);
    }
    void stop()
    {
        if (pid_ <= 0)
            return;
        // A paused server takes its stop only once it runs again.
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    void launch(int rate)
    {
        const std::string rateText = std::to_string(rate);
        rate_ = rate;
        startedAt_ = std::chrono::steady_clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
            ::execlp("jackd", "jackd", "--no-realtime", "-t", clientTimeout_.c_str(), "-n", name_.c_str(), "-d",
                     "dummy", "-r", rateText.c_str(), "-p", "1024", "-C", captureChannels_.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    // How long after start() a server that found no room is started again.
    static constexpr std::chrono::seconds kRetryWindow{60};
    std::string name_;
    std::string clientTimeout_;
    std::string captureChannels_;
    pid_t pid_ = -1;
    int rate_ = 48000;
    std::chrono::steady_clock::time_point startedAt_;
    std::chrono::steady_clock::time_point firstStartAt_;
    int retries_ = 0;
};
