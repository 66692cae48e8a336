#pragma once

#include "params/SettingsItem.h"

// A heading above a group of items ("RDS data"). Carries no value.
class RuleItem : public SettingsItem {
    // The record test reads the order of the fields below.
    friend struct RuleItemRecord;

public:
    // A TYPE_HR item whose only label is the caption; the heading values are kept for the screens.
    RuleItem(ItemHost* model, ItemData* itemData, int32_t id, const char* caption, bool ruleFlag, int32_t level,
             int32_t first, int32_t second);

    // Display label n followed by "|" (a caption with an empty value part); null past the count.
    char* labelText(int slot, int n) override;
    // A heading is always at its default.
    bool isAtDefault() const override { return true; }

    // The heading values the page builder gave, kept by the heading in the order given: the rule
    // flag (1 in every use), the heading's level (1, 2, 3 or 5) and two further numbers (-1 in
    // every use). The plain item part keeps its own level at its start value 0.
    bool ruleFlag() const { return ruleFlag_; }
    int32_t level() const { return headingLevel_; }
    int32_t first() const { return first_; }
    int32_t second() const { return second_; }

private:
    bool ruleFlag_;
    int32_t headingLevel_;
    int32_t first_;
    int32_t second_;
};
