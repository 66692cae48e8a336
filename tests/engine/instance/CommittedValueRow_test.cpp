#include "engine/instance/CommittedValueRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A new row: every holder unchanged, both texts and the hash empty, every mask 0 in both
// copies; the holders answer through the abstract holder alone.
TEST(CommittedValueRow, ANewRowIsUnchangedEmptyAndZero)
{
    CommittedValueRow account;
    std::vector<DeviceInterface<>*> holders {&account.enabled, &account.userName, &account.password};
    for (auto& mask : account.permissionMasks)
        holders.push_back(&mask);
    ASSERT_EQ(holders.size(), 12u);
    for (const DeviceInterface<>* holder : holders)
        EXPECT_FALSE(holder->isChanged());
    EXPECT_FALSE(account.enabled.current());
    EXPECT_FALSE(account.enabled.committed());
    EXPECT_TRUE(account.userName.empty());
    EXPECT_TRUE(account.password.empty());
    for (const char c : account.passwordHash)
        EXPECT_EQ(c, '\0');
    for (const auto& mask : account.permissionMasks) {
        EXPECT_EQ(mask.current(), 0);
        EXPECT_EQ(mask.committed(), 0);
    }
}

// A name of 40 characters set through the abstract holder keeps its first 33 in both copies,
// so nothing counts as changed; a name of 33 other characters then differs.
TEST(CommittedValueRow, ALongNameSetThroughTheHolderIsCutAndUnchanged)
{
    CommittedValueRow account;
    const std::string name = std::string(33, 'n') + "tail..!";
    ASSERT_EQ(name.size(), 40u);
    DeviceInterface<>& holder = account.userName;
    holder.set({name.c_str()});
    EXPECT_FALSE(holder.isChanged());
    EXPECT_TRUE(account.userName.matches(name.substr(0, 33).c_str()));
    account.userName.edit(std::string(33, 'm').c_str());
    EXPECT_TRUE(holder.isChanged());
    holder.revert();
    EXPECT_FALSE(holder.isChanged());
    EXPECT_TRUE(account.userName.matches(name.c_str()));
}
