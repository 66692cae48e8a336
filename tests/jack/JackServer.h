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
    explicit JackServer(std::string name, int rate = 48000) : name_(std::move(name)) { start(rate); }
    // Starts the server (again, after stop()) at the sample rate.
    void start(int rate = 48000)
    {
        const std::string rateText = std::to_string(rate);
        if (pid_ > 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
            // A client that falls behind under load is given ten seconds before the server drops it.
            ::execlp("jackd", "jackd", "--no-realtime", "-t", "10000", "-n", name_.c_str(), "-d", "dummy", "-r",
                     rateText.c_str(), "-p", "1024", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~JackServer() { stop(); }
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    const std::string& name() const { return name_; }
    // Whether the server process still runs.
    bool running()
    {
        if (pid_ <= 0)
            return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    void stop()
    {
        if (pid_ <= 0)
            return;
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
    std::string name_;
    pid_t pid_ = -1;
};
