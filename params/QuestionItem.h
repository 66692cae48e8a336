#pragma once

#include "params/NoticeAction.h"
#include "params/NoticeItem.h"

#include <memory>
#include <vector>

// A question shown as a popup (TYPE_QUESTION) with answers, each a model action. Its linked
// setting offers "Always ask" (0) and one choice per answer that can be remembered; a
// remembered answer is given without asking the next time the question is switched on. The
// answer list and the two operations that add to it are the question's, as the notice items'
// own account gives (the services list of the settings pages calls them the notice's): a warning
// has one answer, its built-in close action, and no page adds answers to a warning.
class QuestionItem : public NoticeItem {
public:
    // The question; with a linked setting it offers the choice {0, "0", "Always ask"} there and
    // hides the setting.
    QuestionItem(ItemHost* model, ItemData* itemData, int32_t id, EnumItem* linkedItem, const char* title,
                 const char* message, int32_t width, int32_t height);

    // Appends an answer that is not remembered.
    NoticeAction& addAction(const char* text, ModelAction::Operation operation, int32_t value);
    // Appends an answer that is remembered when chosen, and its choice {value, decimal value,
    // option text}, handed to the linked setting with the others.
    NoticeAction& addValueAction(const char* text, const char* optionText, ModelAction::Operation operation,
                                 int32_t value);
    // The answers in the order added.
    const std::vector<std::unique_ptr<NoticeAction>>& answers() const { return answers_; }

    // Remembers the first answer with the value (none for -9999, 0 or an unknown value).
    void selectChoice(int32_t value, bool flag) override;
    // Closes the question and runs the first answer with the value.
    void answer(int32_t value) override;

private:
    NoticeAction* findAnswer(int32_t value) const;

    std::vector<std::unique_ptr<NoticeAction>> answers_;
};
