#pragma once

#include "params/ValueWatcher.h"

#include <cstdint>

class SettingsItem;
class StateWords;

// The numeric side of a value item: the value as a position 0..1 of a slider or knob, the number
// of steps across the range and the sizes of a step, a drag snap and a coarse step (kept by its
// ValueWatcher part). It stands in front of the item's text side (ItemTextInterface) and its
// settings-item part, so that a control that holds only the scale can show the position and move
// the value. Its seven operations are all a 64-bit item's scale has; the float-valued items
// (NumericItem and its subclasses) extend it with the range ends, the labelled ends and the two
// mappings between values and positions.
class ItemValueScale : public ValueWatcher {
public:
    // item: the item's own settings-item part, through which every operation reaches the values.
    explicit ItemValueScale(SettingsItem* item) : ValueWatcher(item) {}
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
    // Writes the step size, the drag snap and the coarse step (in steps) for the current step
    // count; 1, 1 and 10 unless the item derives its own.
    virtual void stepSizes(int32_t& stepSize, int32_t& dragSnap, int32_t& coarseStep);
    // Appends the item's fixed traits to the state words: the three step sizes (after a poll);
    // value items append their text side's six words behind them.
    virtual void exportState(StateWords& out);
    // Input modes of the two moves below: the drag grid, one index unit, the coarse grid.
    // The two moves are the scale's, as the slider's own account of them gives them (it names
    // them setPosition and step on the value scale); the short list of the scale's services that
    // puts them on the watcher part (as moveToPosition and stepBy) describes these same moves.
    enum Mode : int32_t { kNormal = 0, kFine = 1, kCoarse = 2 };
    // Moves the value towards position x (0..1) on a grid of index units: the drag snap in
    // normal mode, the coarse step in coarse mode; fine mode scales the move down by the drag
    // snap and lands on single units. Rounding goes towards the current value, except that a
    // downward move that ends within one grid unit below a grid line reaches it. Nothing
    // happens without steps (a step count of 0) or when the grid keeps the current index; true
    // when a new value was stored.
    bool setPosition(float x, int32_t mode);
    // Moves the value by an amount of steps: step sizes in normal mode, coarse steps in coarse
    // mode, single index units in fine mode, on the grid of that step as setPosition does.
    bool step(float amount, int32_t mode);
    // The index a target index r reaches on a grid of d units from index g, within 0..n:
    // down says the move goes towards lower indexes.
    static double gridTarget(double r, double g, double d, double n, bool down);

protected:
    // Writes the three step sizes (the base export, without the text side).
    void exportSteps(StateWords& out);
};
