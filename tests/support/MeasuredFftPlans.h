#pragma once

// The FFT plans the program measures at its first start in a user folder, measured once for the
// whole test run and copied into a test's user folder before its program starts there: the
// program then starts as on any later start, instead of measuring for its first seconds (some
// four seconds of a processor each start, most of what a window test's program uses). The first
// test that asks measures them with a console start of the program in a folder of its own; tests
// that ask meanwhile wait for it. A folder that cannot be given them is left as it is, and its
// program measures them itself, as on a user's first start.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/ProgramEnvironment.h"

namespace testsupport {

inline constexpr char kFftPlansFile[] = "ZorvikRurez_FftPlans.wisdom";

// Runs the program once in a user folder of its own until it has saved its measured plans, and
// puts them at `into`; false when it did not (the program gone, or no plans within five minutes).
inline bool measureFftPlans(const std::string& program, const std::filesystem::path& into)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path home = into.parent_path() / ("measuring-" + std::to_string(::getpid()));
    fs::remove_all(home, ec);
    fs::create_directories(home, ec);
    std::vector<std::string> env = homeEnvironment(home);
    std::vector<char*> ev;
    for (std::string& s : env)
        ev.push_back(s.data());
    ev.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execve(argv[0], argv, ev.data());
        ::_exit(126);
    }
    const fs::path saved = home / ".config" / "zorvikrurez" / kFftPlansFile;
    bool running = pid > 0;
    // The program writes the file whole under another name and renames it: once it is there, it is
    // complete.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (running && !fs::exists(saved, ec) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        running = ::waitpid(pid, nullptr, WNOHANG) == 0;
    }
    if (running) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    bool made = false;
    if (fs::exists(saved, ec)) {
        const fs::path part = into.string() + ".part";
        made = fs::copy_file(saved, part, fs::copy_options::overwrite_existing, ec) && !ec;
        if (made) {
            fs::rename(part, into, ec);
            made = !ec;
        }
    }
    fs::remove_all(home, ec);
    return made;
}

// Gives the user folder under `home` (`home`/.config/zorvikrurez) the test run's measured plans,
// measured with `program` the first time; a folder that has a plans file keeps it.
inline void giveMeasuredFftPlans(const std::filesystem::path& home, const std::string& program,
                                 const std::filesystem::path& store)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(store.parent_path(), ec);
    const int lock = ::open((store.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock < 0)
        return;
    if (::flock(lock, LOCK_EX) == 0) {
        if (!fs::exists(store, ec))
            measureFftPlans(program, store);
        ::flock(lock, LOCK_UN);
    }
    ::close(lock);
    if (!fs::exists(store, ec))
        return;
    const fs::path folder = home / ".config" / "zorvikrurez";
    fs::create_directories(folder, ec);
    fs::copy_file(store, folder / kFftPlansFile, fs::copy_options::skip_existing, ec);
}

} // namespace testsupport
