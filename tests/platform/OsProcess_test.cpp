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
