#include "gui/toolkit/QuestionIndicator.h"

#include "params/NoticeAction.h"
#include "params/QuestionItem.h"

QuestionIndicator::QuestionIndicator(const GuiContext& context, QuestionItem* question, NoticePanel* panel)
    : NoticeBox(context, question, panel, Variant::question)
{
    if (question == nullptr)
        return;
    // The buttons stack in the body under the message, in answer order.
    for (const auto& answer : question->answers()) {
        std::unique_ptr<ItemButton> button = ItemButton::initLabelled(context, answer.get(), nullptr, 0);
        button->setStyle(context.style(kButtonStyle));
        answerButtons_.push_back(std::move(button));
        bodyBox().addChild(answerButtons_.back().get());
    }
}

QuestionIndicator::~QuestionIndicator()
{
    for (const auto& button : answerButtons_)
        bodyBox().removeChild(button.get());
    answerButtons_.clear();
}
