#pragma once

// A minimal integer value item for tests of the value-item base.

#include "params/ValueItem.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

class TestIntItem : public ValueItem<int32_t> {
public:
    TestIntItem(ItemHost* host, ItemData* data, int32_t id, int32_t initial, const char* label = "Value|%s",
                const LabelPair& section = LabelPair("Section"), const LabelPair& name = LabelPair("Name"))
        : ValueItem<int32_t>(host, data, id, 8, ItemLabels(label), SettingsKey("Key"), section, name)
    {
        storeAll(initial);
    }
    char* labelWithValue(int slot, int n, const int32_t& value) override
    {
        if (n < 0 || n >= displayLabelCount())
            return nullptr;
        char* buf = textSlot(slot);
        std::snprintf(buf, ItemData::kSlotSize, "%s=%d", displayLabel(n), value);
        return buf;
    }
    bool kindMatches() const override { return true; }
    int32_t valueForText(int, const char* text) override { return std::atoi(text); }
    int32_t valueFromBarPosition(int, float position) override { return static_cast<int32_t>(position * 100.0f); }
};
