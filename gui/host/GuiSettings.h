#pragma once

#include <cstdint>

class ItemHost;

// How the GUI host reads settings (fonts, zoom, theme colours, window placement): by identifier,
// through the model's items. Any source that cannot answer leaves the caller's values as they are.
class GuiSettings {
public:
    // A float setting: its current value, declared range and factory default.
    struct FloatSetting {
        float current = 0.0f;
        float minimum = 0.0f;
        float maximum = 0.0f;
        float defaultValue = 0.0f;
    };

    // Reads through the model's items; model may be null (nothing is found then).
    explicit GuiSettings(ItemHost* model) : model_(model) {}
    virtual ~GuiSettings() = default;

    virtual bool readFloat(int32_t id, FloatSetting& out) const;
    virtual bool readInt(int32_t id, int64_t& out) const;
    // Writes an integer or float setting's current value; false when the item is missing or
    // refused the value.
    virtual bool writeInt(int32_t id, int64_t value) const;
    virtual bool writeFloat(int32_t id, float value) const;
    // A value the window itself sets (its placement, its mode flags, the fullscreen key, its
    // client size), taken as a change of the user's through the model's entry for it
    // (ItemHost::setItemFromWindow). False without a model, when the item is missing, refuses the
    // value or already holds it.
    virtual bool commitInt(int32_t id, int64_t value) const;
    // The model brings its parameter set up to date now (nothing without a model).
    virtual void updateParset() const;

    // The value after the plausibility test: the default when the current value lies below
    // half the minimum or above twice the maximum. False when there is no such float setting.
    bool readPlausibleFloat(int32_t id, float& out) const;

    ItemHost* model() const { return model_; }

private:
    ItemHost* model_;
};
