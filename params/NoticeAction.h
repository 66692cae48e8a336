#pragma once

#include "params/ModelAction.h"

class NoticeItem;

// One answer of a notice: a model action that also names the answer by a value and may make
// itself the notice's remembered answer when chosen.
class NoticeAction : public ModelAction {
public:
    // An answer of owner with its text, model operation (may be empty) and value; with
    // applyValue set, choosing it remembers it.
    NoticeAction(NoticeItem* owner, ItemHost* model, Operation operation, std::string text, bool applyValue,
                 int32_t value);

    // Chosen by the user: remembers itself (applyValue set and the notice enabled), closes the
    // notice, then runs its model operation under the action mutex. A disabled notice keeps the
    // setting it holds: the answer counts for this once and the notice asks again next time.
    // This is the notice's own answer rule, kept over the shorter wording of the answer record
    // that names no such test: a remembered answer is written into the notice's linked setting
    // by the link pass, and a disabled notice's row is greyed and takes no input, so remembering
    // would change behind the operator's back a setting the page does not let them change.
    void run(int32_t argument) override;

    // The notice, whether choosing remembers the answer, and the answer's value.
    NoticeItem* owner() const { return owner_; }
    bool applyValue() const { return applyValue_; }
    void setApplyValue(bool on) { applyValue_ = on; }
    int32_t value() const { return value_; }

private:
    NoticeItem* owner_;
    bool applyValue_;
    int32_t value_;
};
