#include "app/DuplicateApplicationDetector.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sys/stat.h>

namespace {

using Result = DuplicateApplicationDetector::Result;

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

// A second copy wakes the first, whose detector thread asks its window to come to the front, or
// says that there is none yet.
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

    // While no window can take it, the detector says so on standard error.
    auto asked = std::make_shared<std::promise<void>>();
    DuplicateApplicationDetector::setRaiseHandler([asked] {
        asked->set_value();
        return false;
    });
    testing::internal::CaptureStderr();
    ASSERT_TRUE(DuplicateApplicationDetector::wakeRunningCopy(wake));
    const bool answered = asked->get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    first.stopListening(); // joined: whatever it writes is written
    const std::string said = testing::internal::GetCapturedStderr();
    DuplicateApplicationDetector::setRaiseHandler(nullptr);
    EXPECT_TRUE(answered);
    EXPECT_EQ(said, DuplicateApplicationDetector::kNoWindowText);
    EXPECT_FALSE(std::filesystem::exists(wake)) << "the socket goes with the listener";
    EXPECT_FALSE(DuplicateApplicationDetector::wakeRunningCopy(wake));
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
