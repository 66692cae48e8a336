#pragma once

#include "params/ModelAction.h"

#include <string>

class ButtonItem;

// The action of a push button (ButtonItem): the model action its controls hold and run on a
// click. It runs the operation only where the button may be used: the item enabled, its control
// enabled in the slot and an operation bound. It is always the member of its button item and
// lives and goes with it; nothing deletes it by itself. GUI thread.
class ButtonAction : public ModelAction {
public:
    // The action of the given item, running the operation for the model, with the caption as its
    // text.
    ButtonAction(ButtonItem& item, ItemHost* model, Operation operation, std::string caption);
    ButtonAction(const ButtonAction&) = delete;
    ButtonAction& operator=(const ButtonAction&) = delete;

    // Does nothing while the item is disabled, its control is off in slot s, or no operation is
    // bound; otherwise runs the operation with s under the action mutex.
    void run(int32_t s) override;

private:
    ButtonItem& item_;
};
