#include "params/NoticeAction.h"

#include "params/NoticeItem.h"

NoticeAction::NoticeAction(NoticeItem* owner, ItemHost* model, Operation operation, std::string text, bool applyValue,
                           int32_t value)
    : ModelAction(model, std::move(operation), std::move(text)), owner_(owner), applyValue_(applyValue), value_(value)
{
}

void NoticeAction::run(int32_t argument)
{
    if (owner_ != nullptr) {
        if (applyValue_ && owner_->enabled())
            owner_->selectChoice(value_, true);
        owner_->dismiss();
    }
    runOperation(argument);
}
