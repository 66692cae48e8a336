#pragma once

#include <cstdint>
#include <functional>

class ItemHost;

// One operation of the model, run on request under the processing instance's "higher level
// action mutex" so that it is serialised with every other model action; the model then brings
// its parameter set up to date. This form carries nothing but the model and the operation: an
// icon button's action, which shows no caption, holds one. The form with a text (a caption or a
// name) is ModelAction. Whoever only runs an action (a button, the model's action queue) keeps it
// by this form, whichever form it is.
//
// It is not itself a widget Delegate, though a button runs it as one: the items live in params/,
// below the window toolkit, and must not include it (the console and the tests build the settings
// tree with no window at all). So an item button holds the action beside its click Delegate and
// runs the action after the click (gui/toolkit/ItemButton), and a notice keeps its remembered
// answer as the NoticeAction itself; either runs the action through run() exactly as a delegate
// bound to it would.
class PlainModelAction {
public:
    // The operation the action runs; it receives the run argument (a display slot, an answer value).
    using Operation = std::function<void(int32_t)>;

    // An action of the model running the operation (none: the action does nothing).
    PlainModelAction(ItemHost* model, Operation operation);
    // The owner of an action deletes it by whichever form it keeps it.
    virtual ~PlainModelAction() = default;

    // Runs the action. Without an operation nothing happens and no mutex is taken.
    virtual void run(int32_t argument);

    // Runs the bound operation: waits up to 1000 ms for the action mutex (on a time-out the
    // text "Did not wait for higher level action mutex", without a line break, goes to standard
    // error and the operation runs anyway), calls it, updates the parameter set and releases the
    // mutex if it was taken.
    void runOperation(int32_t argument);

    // Whether an operation is bound, and the model.
    bool hasOperation() const { return static_cast<bool>(operation_); }
    ItemHost* model() const { return model_; }

private:
    ItemHost* model_;
    Operation operation_;
};
