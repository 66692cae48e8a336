#pragma once

// The built program run as a separate process, the way a user or the service manager runs it.

#include "tests/support/MeasuredFftPlans.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>


inline const std::string kProgram = std::string(ZR_BINARY_DIR) + "/zorvikrurez";
inline constexpr int kGenerousMs = 30000;

// One run of the program with its own HOME, its output read through pipes.
class ProgramRun {
public:
    // Whether the runs' user folders get the test run's measured FFT plans before the program
    // starts (so it starts as on any later start and measures nothing); false for a suite whose
    // runs are a user's first starts, folders, limits and outputs included.
    static inline bool givesMeasuredFftPlans = true;

    // extraEnv: further "NAME=value" entries of the program's environment; workingFolder: the
    // program's current folder (empty: the test's); program: the program file (a copy of the
    // built one in a folder of the test's, whose language files it reads). The user folder gets
    // the test run's measured FFT plans first, unless it has a plans file or a suite's runs are
    // first starts (givesMeasuredFftPlans).
    ProgramRun(const std::vector<std::string>& args, const std::string& home,
               const std::vector<std::string>& extraEnv = {}, const std::string& workingFolder = {},
               const std::string& program = kProgram)
    {
        if (givesMeasuredFftPlans)
            testsupport::giveMeasuredFftPlans(home, kProgram,
                                              std::filesystem::path(ZR_BINARY_DIR) / "test-fft-plans"
                                                  / testsupport::kFftPlansFile);
        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> env = testsupport::homeEnvironment(home);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());

        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> a;
        for (std::string& s : argv)
            a.push_back(s.data());
        a.push_back(nullptr);
        std::vector<char*> e;
        for (std::string& s : env)
            e.push_back(s.data());
        e.push_back(nullptr);

        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            struct rlimit noCore {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)
                ::_exit(126);
            ::execve(program.c_str(), a.data(), e.data());
            ::_exit(126);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~ProgramRun()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
        if (err_ >= 0)
            ::close(err_);
    }

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Reads standard output until it holds text; false when the time runs out first.
    bool waitForOutput(const std::string& text, int timeoutMs = kGenerousMs)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (output_.find(text) == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count())))
                return false;
        }
        return true;
    }

    void signal(int signo) { ::kill(pid_, signo); }
    // Whether the program still runs (without reaping it: wait() still reports how it ended).
    bool alive() const
    {
        if (pid_ <= 0 || ended_)
            return false;
        siginfo_t info {};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }

    // Stops reading standard output, as a closed terminal does: further writes find no reader.
    void closeOutput()
    {
        ::close(out_);
        out_ = -1;
    }

    // Waits for the end; the wait status, or -1 when the program did not end in time.
    int wait(int timeoutMs = kGenerousMs)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int status = 0;
            pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                ended_ = true;
                drain();
                return status;
            }
            if (std::chrono::steady_clock::now() > until)
                return -1;
            readSome(10);
        }
    }

    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }

private:
    bool readSome(int timeoutMs)
    {
        struct pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (::poll(p, 2, timeoutMs) <= 0)
            return true;
        bool open = false;
        for (int i = 0; i < 2; ++i) {
            if (p[i].revents == 0)
                continue;
            char buffer[4096];
            ssize_t n = ::read(p[i].fd, buffer, sizeof(buffer));
            if (n > 0) {
                (i == 0 ? output_ : errors_).append(buffer, static_cast<std::size_t>(n));
                open = true;
            }
        }
        return open || (p[0].revents & POLLHUP) == 0;
    }
    void drain()
    {
        for (int i = 0; i < 100; ++i) {
            struct pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            if (::poll(p, 2, 0) <= 0)
                return;
            bool any = false;
            for (int k = 0; k < 2; ++k) {
                char buffer[4096];
                ssize_t n = (p[k].revents & POLLIN) ? ::read(p[k].fd, buffer, sizeof(buffer)) : 0;
                if (n > 0) {
                    (k == 0 ? output_ : errors_).append(buffer, static_cast<std::size_t>(n));
                    any = true;
                }
            }
            if (!any)
                return;
        }
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool ended_ = false;
    std::string output_;
    std::string errors_;
};

