#pragma once

#include "core/Delegate.h"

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
// An action is a Delegate: invoking it runs it with argument 0, the argument a click or a
// remembered answer gives, through run() and so through the form's own rule (a button's action
// keeps its button's gate). The buttons still hold the action beside their click delegate and run
// it after the click (gui/toolkit/ItemButton), as the notice runs its remembered answer's
// operation itself (NoticeItem::trigger).
class PlainModelAction : public Delegate {
public:
    // The operation the action runs; it receives the run argument (a display slot, an answer value).
    using Operation = std::function<void(int32_t)>;

    // An action of the model running the operation (none: the action does nothing).
    PlainModelAction(ItemHost* model, Operation operation);
    // The owner of an action deletes it by whichever form it keeps it.
    ~PlainModelAction() override = default;

    // Runs the action. Without an operation nothing happens and no mutex is taken.
    virtual void run(int32_t argument);
    // The action as a delegate: runs it with argument 0 (the window is not passed on) and takes
    // the event as handled.
    bool invoke(HostWindow* window) override;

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
