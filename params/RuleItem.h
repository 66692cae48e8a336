#pragma once

#include "params/SettingsItem.h"

// A heading above a group of items ("RDS data"). Carries no value.
class RuleItem : public SettingsItem {
public:
    // A TYPE_HR item whose only label is the caption; the heading values are kept for the screens.
    RuleItem(ItemHost* model, ItemData* itemData, int32_t id, const char* caption, bool headingFlag,
             int32_t headingNumber, int32_t secondNumber, int32_t thirdNumber);

    // Display label n followed by "|" (a caption with an empty value part); null past the count.
    char* labelText(int slot, int n) override;
    // A heading is always at its default.
    bool isAtDefault() const override { return true; }

    // The heading values the page builder gave.
    bool headingFlag() const { return headingFlag_; }
    int32_t headingNumber() const { return headingNumber_; }
    int32_t secondNumber() const { return secondNumber_; }
    int32_t thirdNumber() const { return thirdNumber_; }

private:
    bool headingFlag_;
    int32_t headingNumber_;
    int32_t secondNumber_;
    int32_t thirdNumber_;
};
