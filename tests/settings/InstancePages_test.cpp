#include "settings/InstancePages.h"

#include "tests/settings/TreeFixture.h"

#include <gtest/gtest.h>

TEST(InstancePagesSmoke, Builds)
{
    TreeTestModel model;
    TreeTestHost host;
    InstancePages pages;
    testing::internal::CaptureStderr();
    SettingsTree tree(&model, &host, pages.treePages());
    model.tree = &tree;
    tree.refreshEnabled();
    tree.refreshPageStates();
    tree.refreshReadouts();
    tree.refreshAfterValues(true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    EXPECT_EQ(tree.walkedItemCount(), 571);
    EXPECT_EQ(tree.totalSettingsCount(), 477);
}
