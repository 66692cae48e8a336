#include "params/QuestionItem.h"

#include "params/EnumItem.h"
#include "params/WidgetKind.h"

#include <string>

QuestionItem::QuestionItem(ItemHost* model, ItemData* itemData, int32_t id, EnumItem* linkedItem, const char* title,
                           const char* message, int32_t width, int32_t height)
    : NoticeItem(model, itemData, id, TYPE_QUESTION, linkedItem, title, message, width, height)
{
    setDisplayWidth(0);
    if (linkedItem_ != nullptr) {
        options_.emplace_back(0, "0", "Always ask", 0, true);
        publishOptions();
        // The setting stays out of view, as the notice part left it.
    }
}

NoticeAction& QuestionItem::addAction(const char* text, ModelAction::Operation operation, int32_t value)
{
    answers_.push_back(std::make_unique<NoticeAction>(this, model_, std::move(operation), text != nullptr ? text : "",
                                                      false, value));
    return *answers_.back();
}

NoticeAction& QuestionItem::addValueAction(const char* text, const char* optionText, ModelAction::Operation operation,
                                           int32_t value)
{
    answers_.push_back(std::make_unique<NoticeAction>(this, model_, std::move(operation), text != nullptr ? text : "",
                                                      true, value));
    options_.emplace_back(value, std::to_string(value), optionText != nullptr ? optionText : "", 0, true);
    // The list may have moved: the linked setting gets the new array and count, and comes into
    // view, since it now has an answer to remember. Its page may hide it again after the answers
    // (the Extreme Tweaker question's flag stays out of view).
    publishOptions();
    if (linkedItem_ != nullptr)
        linkedItem_->setVisible(true);
    return *answers_.back();
}

NoticeAction* QuestionItem::findAnswer(int32_t value) const
{
    if (value == 0 || value == -9999)
        return nullptr;
    for (const auto& a : answers_)
        if (a->value() == value)
            return a.get();
    return nullptr;
}

void QuestionItem::selectChoice(int32_t value, bool flag)
{
    pendingAction_ = findAnswer(value);
    pendingFlag_ = flag;
}

void QuestionItem::answer(int32_t value)
{
    dismiss();
    if (NoticeAction* a = findAnswer(value))
        a->run(0);
}
