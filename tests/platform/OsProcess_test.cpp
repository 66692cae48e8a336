#include "platform/OsProcess.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(OsAccounts, OwnerOfAMissingPathIsTheOwnerOfItsClosestFolder)
{
    ScratchFolder dir;
    OsUserAccount own;
    ASSERT_TRUE(os_userById(::geteuid(), own));
    EXPECT_EQ(own.uid, ::geteuid());
    EXPECT_FALSE(own.name.empty());
    EXPECT_FALSE(own.groupName.empty());

    for (const std::string& path : {dir.path(), dir.file("not/there/yet")}) {
        OsUserAccount owner;
        ASSERT_TRUE(os_ownerOfPath(path, owner)) << path;
        EXPECT_EQ(owner.uid, own.uid) << path;
    }
    OsUserAccount none;
    EXPECT_FALSE(os_ownerOfPath("relative/name", none));
    EXPECT_TRUE(os_groupExists(own.groupName.c_str()));
    EXPECT_FALSE(os_groupExists("no-such-group-zr"));
}

namespace {

// Polls a started program until it has ended (a minute at most); its exit code, or -2 when it
// did not end.
int endOf(int pid)
{
    int code = 0;
    for (int i = 0; i < 6000; ++i) {
        if (os_programEnded(pid, code))
            return code;
        os_sleepMs(10);
    }
    return -2;
}

} // namespace

TEST(OsStartProgram, AStartedProgramRunsBesideTheCallerAndItsEndIsReapedOnce)
{
    const struct {
        std::vector<std::string> argv;
        int code; // what os_programEnded reports
    } cases[] = {
        {{"sh", "-c", "exit 0"}, 0},
        {{"sh", "-c", "exit 3"}, 3},
        {{"sh", "-c", "kill -9 $$"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv.back());
        const int pid = os_startProgram(c.argv);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(endOf(pid), c.code);
        // Reaped: the number is no child any more.
        int again = 0;
        EXPECT_TRUE(os_programEnded(pid, again));
        EXPECT_EQ(again, -1);
    }

    // A program that waits is not waited for.
    ScratchFolder dir;
    const std::string gate = dir.file("gate");
    const int waiting = os_startProgram({"sh", "-c", "while [ ! -e '" + gate + "' ]; do sleep 0.02; done; exit 5"});
    ASSERT_GT(waiting, 0);
    int code = 0;
    EXPECT_FALSE(os_programEnded(waiting, code));
    std::FILE* f = std::fopen(gate.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(endOf(waiting), 5);
}

TEST(OsStartProgram, AProgramThatCannotRunIsNotStarted)
{
    EXPECT_EQ(os_startProgram({"zr-no-such-program-anywhere"}), -1);
    EXPECT_EQ(os_startProgram({"/dev/null"}), -1);
    EXPECT_EQ(os_startProgram({}), -1);
}
