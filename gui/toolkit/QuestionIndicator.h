#pragma once

#include "gui/toolkit/NoticeBox.h"

#include <memory>
#include <vector>

class QuestionItem;

// The notice of a question item (TYPE_QUESTION): under the message one button per answer, in
// the question's order. A click on one runs that answer (it is remembered when it says so, the
// question closes, and the answer does what it says, such as ending the program).
class QuestionIndicator : public NoticeBox {
public:
    QuestionIndicator(const GuiContext& context, QuestionItem* question, NoticePanel* panel);
    ~QuestionIndicator() override;

private:
    std::vector<std::unique_ptr<ItemButton>> answerButtons_;
};
