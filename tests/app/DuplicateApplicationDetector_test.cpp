#include "app/DuplicateApplicationDetector.h"
#include "tests/app/util/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(DuplicateApplicationDetector, LockFileThatCannotBeOpened_IsReportedAsUnavailable)
{
    TempFolder folder;
    DuplicateApplicationDetector d;
    EXPECT_EQ(d.acquire(folder / "missing/ZorvikRurez.lock"), Result::Unavailable);

    std::string link = folder / "ZorvikRurez.lock";
    std::filesystem::create_symlink(folder / "target", link);
    EXPECT_EQ(d.acquire(link), Result::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(folder / "target"));

    EXPECT_EQ(DuplicateApplicationDetector::lockPath("", "ZorvikRurez"), "ZorvikRurez.lock");
}

} // namespace
