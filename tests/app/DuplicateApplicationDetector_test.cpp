#include "app/DuplicateApplicationDetector.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Result = DuplicateApplicationDetector::Result;

// What the process writes to standard error from the start of act until the text has arrived
// (at most 10 s): the detector thread writes after act returns.
std::string stderrWhile(const std::function<void()>& act, const std::string& expected)
{
    std::fflush(stderr);
    char path[] = "/tmp/zr-stderr-XXXXXX";
    const int file = ::mkstemp(path);
    if (file < 0)
        return "(no capture file)";
    ::unlink(path);
    const int saved = ::dup(2);
    ::dup2(file, 2);
    act();
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < expected.size() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        char buffer[256];
        const ssize_t n = ::pread(file, buffer, sizeof buffer, static_cast<off_t>(got.size()));
        if (n > 0)
            got.append(buffer, static_cast<std::size_t>(n));
    }
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    return got;
}

TEST(DuplicateApplicationDetector, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    TempFolder folder;
    std::string path = DuplicateApplicationDetector::lockPath(folder.path(), "ZorvikRurez");
    EXPECT_EQ(path, folder / "ZorvikRurez.lock");

    DuplicateApplicationDetector first;
    DuplicateApplicationDetector second;
    EXPECT_EQ(first.acquire(path), Result::FirstInstance);
    EXPECT_EQ(second.acquire(path), Result::AlreadyRunning);
    first.release();
    EXPECT_EQ(second.acquire(path), Result::FirstInstance);

    // Another data name has a lock of its own.
    DuplicateApplicationDetector other;
    EXPECT_EQ(other.acquire(DuplicateApplicationDetector::lockPath(folder.path(), "Studio2")),
              Result::FirstInstance);
}

// Something in the lock file's place keeps the lock from being taken (the copy must end); a folder
// that takes no lock file at all leaves the copy unguarded. Neither a link nor a pipe is opened
// through or waited on.
TEST(DuplicateApplicationDetector, LockFileThatCannotBeTaken_SaysWhyAndWhetherTheCopyMayRun)
{
    const struct {
        const char* name;
        void (*plant)(const std::string& lock);
        Result result;
        const char* reason;
    } cases[] = {
        {"a folder", [](const std::string& lock) { std::filesystem::create_directory(lock); }, Result::Unavailable,
         "a folder is in its place"},
        {"a link", [](const std::string& lock) { std::filesystem::create_symlink(lock + ".target", lock); },
         Result::Unavailable, "a symbolic link is in its place"},
        {"a named pipe", [](const std::string& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
         Result::Unavailable, "it is no regular file"},
        {"a missing folder", [](const std::string&) {}, Result::Unguarded, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string lock = c.result == Result::Unguarded ? folder / "missing/ZorvikRurez.lock"
                                                               : folder / "ZorvikRurez.lock";
        c.plant(lock);
        DuplicateApplicationDetector d;
        EXPECT_EQ(d.acquire(lock), c.result);
        EXPECT_EQ(d.reason(), c.reason);
        EXPECT_FALSE(std::filesystem::exists(lock + ".target"));
    }
    EXPECT_EQ(DuplicateApplicationDetector::lockPath("", "ZorvikRurez"), "ZorvikRurez.lock");
}

// A second copy wakes the first, whose detector thread posts its window the request to come to the
// front (a lost post is told with its error), or says that there is no window yet.
TEST(DuplicateApplicationDetector, SecondCopyWakesTheFirstWhichRaisesItsWindowOrSaysItHasNone)
{
    TempFolder folder;
    const std::string wake = DuplicateApplicationDetector::wakePath(folder.path(), "ZorvikRurez");
    EXPECT_EQ(wake, folder / "ZorvikRurez.raise");
    EXPECT_FALSE(DuplicateApplicationDetector::wakeRunningCopy(wake)) << "nobody listens yet";

    DuplicateApplicationDetector first;
    std::string error;
    ASSERT_TRUE(first.startListening(wake, error)) << error;
    EXPECT_EQ(std::filesystem::status(wake).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    auto raised = std::make_shared<std::promise<void>>();
    DuplicateApplicationDetector::setRaiseHandler([raised] {
        raised->set_value();
        return true;
    });
    ASSERT_TRUE(DuplicateApplicationDetector::wakeRunningCopy(wake));
    EXPECT_EQ(raised->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    // A request the window never gets is told with the error that lost it.
    DuplicateApplicationDetector::setRaiseHandler([] {
        errno = EAGAIN;
        return false;
    });
    const std::string lostText = "Check failed:\n\tAt: Posting dupe message\n\tWith error: " + std::to_string(EAGAIN) + "\n";
    EXPECT_EQ(stderrWhile([&] { ASSERT_TRUE(DuplicateApplicationDetector::wakeRunningCopy(wake)); }, lostText),
              lostText);

    // While there is no window to raise, the detector says so on standard error.
    DuplicateApplicationDetector::setRaiseHandler(nullptr);
    const std::string said = stderrWhile(
        [&] { ASSERT_TRUE(DuplicateApplicationDetector::wakeRunningCopy(wake)); },
        DuplicateApplicationDetector::kNoWindowText);
    first.stopListening();
    EXPECT_EQ(said, DuplicateApplicationDetector::kNoWindowText);
    EXPECT_FALSE(std::filesystem::exists(wake)) << "the socket goes with the listener";
    EXPECT_FALSE(DuplicateApplicationDetector::wakeRunningCopy(wake));
}

// The detector thread is a WorkerThread: constructed with the stop flag raised and no thread,
// started by the listen (flag cleared, thread named and running), and stopped without a wake
// event (flag raised, joined, handle closed). A stop of a detector that never listened and a
// second stop find no thread and return at once.
TEST(DuplicateApplicationDetector, ItsThreadStartsAndStopsAsAWorkerThread)
{
    TempFolder folder;
    const std::string wake = DuplicateApplicationDetector::wakePath(folder.path(), "ZorvikRurez");
    DuplicateApplicationDetector d;
    const WorkerThread& thread = d;
    EXPECT_TRUE(thread.stopRequested());
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread.hasHandle());
    EXPECT_EQ(thread.threadName(), DuplicateApplicationDetector::kThreadName);
    d.stopListening();
    EXPECT_FALSE(thread.hasHandle()) << "a stop before any listen";

    std::string error;
    ASSERT_TRUE(d.startListening(wake, error)) << error;
    EXPECT_FALSE(thread.stopRequested());
    EXPECT_TRUE(thread.isRunning());
    ASSERT_TRUE(thread.hasHandle());
    std::ifstream comm("/proc/self/task/" + std::to_string(thread.handle().tid) + "/comm");
    std::string systemName;
    std::getline(comm, systemName);
    EXPECT_EQ(systemName, std::string(DuplicateApplicationDetector::kThreadName).substr(0, 15));
    EXPECT_TRUE(d.startListening(wake, error)) << "listening already";

    for (int stop = 1; stop <= 2; ++stop) {
        d.stopListening();
        EXPECT_TRUE(thread.stopRequested()) << stop;
        EXPECT_FALSE(thread.isRunning()) << stop;
        EXPECT_FALSE(thread.hasHandle()) << stop;
        EXPECT_FALSE(DuplicateApplicationDetector::wakeRunningCopy(wake)) << stop;
    }
}

TEST(DuplicateApplicationDetector, WakeSocketReplacesOnlyAStaleSocket)
{
    TempFolder folder;
    const std::string wake = folder / "ZorvikRurez.raise";
    std::string error;
    {
        // A socket file an ended run left behind.
        LocalWakeSocket stale;
        ASSERT_TRUE(stale.listen(wake, error)) << error;
        DuplicateApplicationDetector d;
        ASSERT_TRUE(d.startListening(wake, error)) << error;
        EXPECT_TRUE(DuplicateApplicationDetector::wakeRunningCopy(wake));
    }
    // A regular file or a link in the way stays as it is and the listen fails with a reason.
    std::ofstream(wake) << "keep";
    DuplicateApplicationDetector d;
    error.clear();
    EXPECT_FALSE(d.startListening(wake, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(wake));
    const std::string link = folder / "link.raise";
    std::filesystem::create_symlink(folder / "elsewhere", link);
    EXPECT_FALSE(d.startListening(link, error));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FALSE(d.startListening(std::string(200, 'p'), error)) << "longer than a socket path may be";
}

} // namespace
