#pragma once

#include "params/PlainModelAction.h"

#include <string>

// A model action with a text of its own (its caption or name): buttons with a caption, answers of
// questions and enum actions hold one. It runs as the plain form does; its destructor frees the
// text and then the plain form's part goes.
class ModelAction : public PlainModelAction {
public:
    // An action of the model running the operation (none: the action does nothing), taking over
    // the text.
    ModelAction(ItemHost* model, Operation operation, std::string text = {});
    ~ModelAction() override = default;

    // The action's text.
    const std::string& text() const { return text_; }
    // A new text (the caption of a language loaded after the action was made).
    void setText(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};
