// The text-binding form of an item binding answers with its item only while the model holds it.

#include "params/StringItem.h"
#include "params/RegisteredTextBinding.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"

#include <gtest/gtest.h>

#include <memory>

TEST(RegisteredTextBinding, AnswersWithItsItemOnlyWhileTheModelHoldsIt)
{
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    StringItem active(&host, data.get(), 106, 16, "preset", SettingsKey(), LabelPair(), LabelPair(),
                      ItemLabels("Preset|%s"));
    StringItem other(&host, data.get(), 107, 16, "other", SettingsKey(), LabelPair(), LabelPair(),
                     ItemLabels("Other|%s"));
    FakeWidget w;
    RegisteredTextBinding binding(&active, &w);
    const ItemBinding& plain = binding;
    EXPECT_EQ(plain.item(), nullptr) << "not registered yet";
    EXPECT_EQ(binding.textItem(), nullptr);
    EXPECT_EQ(plain.boundItem(), &active) << "the raw item stays";

    host.add(&active);
    EXPECT_EQ(plain.item(), &active);
    EXPECT_EQ(binding.textItem(), static_cast<TextValueItem*>(&active));

    // Another item under the same identifier: the bound one is no longer registered.
    host.items[106] = &other;
    EXPECT_EQ(plain.item(), nullptr);
    EXPECT_EQ(binding.textItem(), nullptr);
    host.items.erase(106);
    EXPECT_EQ(plain.item(), nullptr);
}
