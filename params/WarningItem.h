#pragma once

#include "params/NoticeAction.h"
#include "params/NoticeItem.h"

#include <memory>

// A warning popup: TYPE_WARNING with a title, TYPE_WARNINGMINI without one. It has a "Close"
// answer and optionally offers its linked setting the choices "Warn me" (0) and "Don't warn
// me again" (4).
class WarningItem : public NoticeItem {
public:
    // The warning; with choices and a linked setting, the two choices are handed to the setting,
    // which comes into view with them.
    WarningItem(ItemHost* model, ItemData* itemData, int32_t id, EnumItem* linkedItem, const char* title,
                const char* message, int32_t width, int32_t height, bool withChoices);

    // A warning without linked setting, texts or choices, left out of translation.
    static std::unique_ptr<WarningItem> makeBasic(ItemHost* model, ItemData* itemData, int32_t id);

    // The embedded "Close" answer (value 4, no model operation).
    NoticeAction& closeAction() { return closeAction_; }
    const NoticeAction& closeAction() const { return closeAction_; }
    // Whether the choices are offered.
    bool withChoices() const { return withChoices_; }

    // 0 forgets the answer, 4 remembers "Close"; other values change nothing.
    void selectChoice(int32_t value, bool flag) override;
    // A warning has no answers to pick.
    void answer(int32_t value) override { (void)value; }
    // The popup's "don't show again" control: flips whether closing remembers the answer.
    void toggleRemember();
    // A warning is always active.
    bool isHighlightedInSlot(int slot) const override { (void)slot; return true; }

private:
    bool withChoices_;
    NoticeAction closeAction_;
};
