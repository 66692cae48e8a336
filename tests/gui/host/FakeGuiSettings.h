#pragma once

#include "gui/host/GuiSettings.h"

#include <map>

// Settings by identifier, without a model: what the GUI host reads and writes.
class FakeGuiSettings : public GuiSettings {
public:
    FakeGuiSettings() : GuiSettings(nullptr) {}
    std::map<int32_t, FloatSetting> floats;
    mutable std::map<int32_t, int64_t> ints;

    bool readFloat(int32_t id, FloatSetting& out) const override
    {
        auto it = floats.find(id);
        if (it == floats.end())
            return false;
        out = it->second;
        return true;
    }
    bool readInt(int32_t id, int64_t& out) const override
    {
        auto it = ints.find(id);
        if (it == ints.end())
            return false;
        out = it->second;
        return true;
    }
    bool writeInt(int32_t id, int64_t value) const override
    {
        ints[id] = value;
        return true;
    }
};
