#include "platform/OsProcess.h"
#include "platform/OsSignals.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <chrono>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <link.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

std::string os_executablePath()
{
    char buffer[PATH_MAX + 1];
    ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

bool os_isRoot()
{
    return ::geteuid() == 0;
}

unsigned os_effectiveUserId()
{
    return ::geteuid();
}

int os_processId()
{
    return static_cast<int>(::getpid());
}

std::uint64_t os_processStartTime()
{
    // Field 22 of the stat line; the name before it (in parentheses) may hold blanks and
    // parentheses, so the count starts after its last ')'.
    char line[1024];
    const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const ssize_t n = ::read(fd, line, sizeof line - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    line[n] = '\0';
    const char* at = std::strrchr(line, ')');
    if (at == nullptr)
        return 0;
    // After the name: field 3 (the state) and on; field 22 is the 20th of them.
    for (int field = 2; field < 22 && at != nullptr; ++field)
        at = std::strchr(at + 1, ' ');
    return at != nullptr ? std::strtoull(at + 1, nullptr, 10) : 0;
}

bool os_getEnvironment(const char* name, std::string& value)
{
    const char* v = std::getenv(name);
    if (v == nullptr) {
        value.clear();
        return false;
    }
    value = v;
    return true;
}

void os_unsetEnvironment(const char* name)
{
    ::unsetenv(name);
}

std::string os_userHomeFromDatabase()
{
    struct passwd pw {};
    struct passwd* result = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &result) != 0
        || result == nullptr || pw.pw_dir == nullptr)
        return {};
    return pw.pw_dir;
}

bool os_userById(unsigned uid, OsUserAccount& account)
{
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(static_cast<uid_t>(uid), &pw, buffer.data(), buffer.size(), &found) != 0
        || found == nullptr)
        return false;
    account.name = pw.pw_name != nullptr ? pw.pw_name : "";
    account.uid = pw.pw_uid;
    account.gid = pw.pw_gid;
    account.home = pw.pw_dir != nullptr ? pw.pw_dir : "";
    struct group gr {};
    struct group* groupFound = nullptr;
    std::vector<char> groupBuffer(16384);
    if (::getgrgid_r(pw.pw_gid, &gr, groupBuffer.data(), groupBuffer.size(), &groupFound) == 0
        && groupFound != nullptr && gr.gr_name != nullptr)
        account.groupName = gr.gr_name;
    else
        account.groupName = std::to_string(pw.pw_gid);
    return !account.name.empty();
}

bool os_ownerOfPath(const std::string& path, OsUserAccount& account)
{
    std::string probe = path;
    while (!probe.empty()) {
        struct stat st {};
        if (::lstat(probe.c_str(), &st) == 0)
            return os_userById(st.st_uid, account);
        const std::size_t slash = probe.find_last_of('/');
        if (slash == std::string::npos || probe == "/")
            return false;
        probe.resize(slash == 0 ? 1 : slash);
    }
    return false;
}

bool os_groupExists(const char* name)
{
    struct group gr {};
    struct group* found = nullptr;
    std::vector<char> buffer(16384);
    return name != nullptr && ::getgrnam_r(name, &gr, buffer.data(), buffer.size(), &found) == 0
        && found != nullptr;
}

namespace {

// The argument vector exec and spawn take: the words' texts and a closing null.
std::vector<char*> argumentPointers(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

} // namespace

int os_runProgram(const std::vector<std::string>& argv, int timeoutMs)
{
    if (argv.empty())
        return -1;
    std::vector<char*> args = argumentPointers(argv);

    pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // The program it starts gets the signals as a program expects them: none blocked (this
        // process takes its stop requests on one thread and blocks them elsewhere), none of the
        // ones this process ignores ignored.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int signo = 1; signo < NSIG; ++signo)
            if (os_ignoresStraySignal(signo))
                ::signal(signo, SIG_DFL);
        // A group of its own, so that a program that hangs goes with whatever it started.
        if (timeoutMs >= 0)
            ::setpgid(0, 0);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    if (timeoutMs >= 0)
        ::setpgid(pid, pid);  // also from here: the kill below must not find the group missing
    int status = 0;
    pid_t r;
    if (timeoutMs < 0) {
        do {
            r = ::waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
    } else {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while ((r = ::waitpid(pid, &status, WNOHANG)) == 0 || (r < 0 && errno == EINTR)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(-pid, SIGKILL);
                do {
                    r = ::waitpid(pid, &status, 0);
                } while (r < 0 && errno == EINTR);
                return kProgramTimedOut;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (r < 0 || !WIFEXITED(status))
        return -1;
    int code = WEXITSTATUS(status);
    // 127 is what the child answers when the program could not be started at all.
    return code == 127 ? -1 : code;
}

int os_startProgram(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return -1;
    std::vector<char*> args = argumentPointers(argv);
    // As in os_runProgram: the program gets no blocked signals and the ignored ones at their
    // default.
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0)
        return -1;
    sigset_t none;
    sigset_t defaults;
    ::sigemptyset(&none);
    ::sigemptyset(&defaults);
    ::sigaddset(&defaults, SIGPIPE);
    for (int signo = 1; signo < NSIG; ++signo)
        if (os_ignoresStraySignal(signo))
            ::sigaddset(&defaults, signo);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // A program that cannot be run is reported here: the library's spawn waits for the exec.
    const int failed = ::posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    return failed == 0 ? static_cast<int>(pid) : -1;
}

bool os_programEnded(int pid, int& exitCode)
{
    exitCode = -1;
    if (pid <= 0)
        return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    if (r == static_cast<pid_t>(pid) && WIFEXITED(status))
        exitCode = WEXITSTATUS(status);
    return true;
}

void os_sleepMs(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool os_moduleOfAddress(std::uintptr_t address, OsModuleInfo& info)
{
    Dl_info dl {};
    if (::dladdr(reinterpret_cast<void*>(address), &dl) == 0 || dl.dli_fname == nullptr) {
        info = {};
        return false;
    }
    info.path = dl.dli_fname;
    info.base = reinterpret_cast<std::uintptr_t>(dl.dli_fbase);
    // The main program reports its name as it was started ("./prog"); use its full path.
    if (info.path.empty() || info.path[0] != '/') {
        std::string exe = os_executablePath();
        if (!exe.empty())
            info.path = exe;
    }
    return true;
}

namespace {

struct ModuleCollection {
    OsModuleRange* out;
    std::size_t capacity;
    std::size_t count;
};

int collectModule(struct dl_phdr_info* object, size_t, void* data)
{
    auto* c = static_cast<ModuleCollection*>(data);
    if (c->count >= c->capacity)
        return 1;
    std::uintptr_t lo = UINTPTR_MAX;
    std::uintptr_t hi = 0;
    for (int i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = object->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        std::uintptr_t b = object->dlpi_addr + ph.p_vaddr;
        if (b < lo)
            lo = b;
        if (b + ph.p_memsz > hi)
            hi = b + ph.p_memsz;
    }
    if (hi <= lo)
        return 0;
    OsModuleRange& m = c->out[c->count++];
    m = OsModuleRange{};
    m.begin = lo;
    m.end = hi;
    m.base = object->dlpi_addr;
    const char* name = object->dlpi_name != nullptr ? object->dlpi_name : "";
    std::size_t n = std::strlen(name);
    if (n >= sizeof(m.path))
        n = sizeof(m.path) - 1;
    std::memcpy(m.path, name, n);
    m.path[n] = '\0';
    return 0;
}

} // namespace

std::size_t os_collectModules(OsModuleRange* out, std::size_t capacity)
{
    ModuleCollection c {out, capacity, 0};
    ::dl_iterate_phdr(collectModule, &c);
    return c.count;
}

void os_writeStandardError(const char* text, std::size_t length)
{
    while (length > 0) {
        ssize_t n = ::write(2, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

int os_duplicateDescriptor(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

void os_closeDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

namespace {

// Room for the restarted program's environment, filled in the child without allocating.
constexpr std::size_t kRestartEnvironmentEntries = 4096;
char* g_restartEnvironment[kRestartEnvironmentEntries];

// Whether the environment entry names the variable that marker ("NAME=value") sets.
bool sameVariable(const char* entry, const char* marker)
{
    for (; *marker != '=' && *marker != '\0'; ++entry, ++marker)
        if (*entry != *marker)
            return false;
    return *entry == '=';
}

// This process's environment with marker set; the environment as it is when it does not fit.
char* const* environmentWith(const char* marker)
{
    if (marker == nullptr)
        return environ;
    std::size_t n = 0;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (sameVariable(*entry, marker))
            continue;
        if (n + 2 >= kRestartEnvironmentEntries)
            return environ;
        g_restartEnvironment[n++] = *entry;
    }
    g_restartEnvironment[n++] = const_cast<char*>(marker);
    g_restartEnvironment[n] = nullptr;
    return g_restartEnvironment;
}

} // namespace

void os_restartInPlace(const char* path, char* const* argv, int stdoutFd, int stderrFd, const char* marker)
{
    // While the output was captured through a pipe, descriptor 1 is that pipe, whose reader
    // thread goes with the exec: the new program gets the output and error the first one was
    // started with back.
    if (stdoutFd >= 0)
        ::dup2(stdoutFd, 1);
    if (stderrFd >= 0)
        ::dup2(stderrFd, 2);
    // The single-instance lock, sockets and whatever a library opened go with the exec, so the
    // new program finds them free; should the exec fail they are still there for the report.
    if (::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < 4096; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    // The exec keeps the signal mask. The crashing thread has the fault signals blocked inside
    // its handler; the new program must be able to take a fault. The termination requests stay
    // as they are: blocked where the program reads them from a descriptor, so one sent now waits
    // for the new program instead of being lost with this one's pipe.
    sigset_t current;
    sigset_t kept;
    ::sigemptyset(&kept);
    if (::pthread_sigmask(SIG_SETMASK, nullptr, &current) == 0) {
        for (int signo = 1; signo < NSIG; ++signo)
            if (os_isStopSignal(signo) && ::sigismember(&current, signo) == 1)
                ::sigaddset(&kept, signo);
    }
    ::pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    ::execve(path, argv, environmentWith(marker));
}

// The null write is the point; the undefined-behaviour checker must not stop it first.
[[noreturn]] __attribute__((no_sanitize("undefined"))) void os_crashWithAccessViolation()
{
    // Both the pointer and the store are volatile: the compiler can neither see that the
    // pointer is null nor drop the store.
    volatile int* volatile target = nullptr;
    *target = 1;
    // Not reached; should the write not fault, end the process the same way.
    ::raise(SIGSEGV);
    ::_exit(128 + SIGSEGV);
}
