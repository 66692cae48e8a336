#pragma once

#include <cstdint>

class SettingsItem;
class StateWords;

// The numeric side of a value item: the value as a position 0..1 of a slider or knob, the
// number of steps across the range and the sizes of a small, medium and large step. It stands
// in front of the item's text side (ItemTextInterface) and its settings-item part; controls
// reach it by converting the item to its whole class.
class ItemValueScale {
public:
    // part: the item's own settings-item part, through which every operation reaches the values.
    explicit ItemValueScale(SettingsItem* part) : part_(part) {}
    virtual ~ItemValueScale() = default;
    ItemValueScale(const ItemValueScale&) = delete;
    ItemValueScale& operator=(const ItemValueScale&) = delete;

    // The stored value of a kind (0..5, see ValueItem) as a position 0..1.
    virtual float normalizedValue(int kind) = 0;
    // Whether the stored value of a kind equals the current value.
    virtual bool isCurrent(int kind) = 0;
    // Number of steps across the range (a whole number).
    virtual float stepCount() = 0;
    // Sets the value from a position 0..1; true when the value was taken and stored.
    virtual bool setFromNormalized(float position) = 0;
    // Writes the small, medium and large step (in steps) for the current step count.
    virtual void stepSizes(int32_t& small, int32_t& medium, int32_t& large);
    // Appends the item's fixed traits to the state words: the three step sizes (after a
    // refresh); value items append their text side's six words behind them.
    virtual void exportState(StateWords& out);

    // Re-reads the step count and, when it changed (an unordered comparison counts as a
    // change), recomputes the three step sizes.
    void refreshSteps();

    // Input modes of the two moves below: the drag grid, one index unit, the coarse grid.
    enum Mode : int32_t { kNormal = 0, kFine = 1, kCoarse = 2 };
    // Moves the value towards position x (0..1) on a grid of index units: the medium step in
    // normal mode, the large step in coarse mode; fine mode scales the move down by the medium
    // step and lands on single units. Rounding goes towards the current value, except that a
    // downward move that ends within one grid unit below a grid line reaches it. Nothing
    // happens without steps (a step count of 0) or when the grid keeps the current index; true
    // when a new value was stored.
    bool setPosition(float x, int32_t mode);
    // Moves the value by an amount of steps: small steps in normal mode, large steps in coarse
    // mode, single index units in fine mode, on the grid of that step as setPosition does.
    bool step(float amount, int32_t mode);
    // The index a target index r reaches on a grid of d units from index g, within 0..n:
    // down says the move goes towards lower indexes.
    static double gridTarget(double r, double g, double d, double n, bool down);
    // The step count for which the step sizes were last computed (-1 before the first time).
    float cachedStepSpan() const { return cachedStepSpan_; }
    // Small, medium and large step in steps (1, 1 and 10 until the first refresh).
    int32_t stepSmall() const { return stepSmall_; }
    int32_t stepMedium() const { return stepMedium_; }
    int32_t stepLarge() const { return stepLarge_; }
    // The item's settings-item part.
    SettingsItem* part() const { return part_; }

protected:
    // Writes the three step sizes (the base export, without the text side).
    void exportSteps(StateWords& out);

    SettingsItem* part_;
    float cachedStepSpan_ = -1.0f;
    int32_t stepSmall_ = 1;
    int32_t stepMedium_ = 1;
    int32_t stepLarge_ = 10;
};
