#pragma once

#include <cstdint>
#include <functional>
#include <string>

class ItemHost;

// One operation of the model, run on request under the processing instance's "higher level
// action mutex" so that it is serialised with every other model action; the model then
// brings its parameter set up to date. Buttons, answers of questions and enum actions hold one.
class ModelAction {
public:
    // The operation the action runs; it receives the run argument (a display slot, an answer value).
    using Operation = std::function<void(int32_t)>;

    // An action of the model running the operation (none: the action does nothing), with a text
    // (its caption or name).
    ModelAction(ItemHost* model, Operation operation, std::string text = {});
    virtual ~ModelAction() = default;

    // Runs the action. Without an operation nothing happens and no mutex is taken.
    virtual void run(int32_t argument);

    // Runs the bound operation: waits up to 1000 ms for the action mutex (on a time-out the
    // text "Did not wait for higher level action mutex", without a line break, goes to standard
    // error and the operation runs anyway), calls it, updates the parameter set and releases the
    // mutex if it was taken.
    void runOperation(int32_t argument);

    // Whether an operation is bound, the model and the action's text.
    bool hasOperation() const { return static_cast<bool>(operation_); }
    ItemHost* model() const { return model_; }
    const std::string& text() const { return text_; }
    // A new text (the caption of a language loaded after the action was made).
    void setText(std::string text) { text_ = std::move(text); }

private:
    ItemHost* model_;
    Operation operation_;
    std::string text_;
};
