#include "params/WarningItem.h"

#include "params/EnumItem.h"
#include "params/WidgetKind.h"

WarningItem::WarningItem(ItemHost* model, ItemData* itemData, int32_t id, EnumItem* linkedItem, const char* title,
                         const char* message, int32_t width, int32_t height, bool withChoices)
    : NoticeItem(model, itemData, id, title != nullptr ? TYPE_WARNING : TYPE_WARNINGMINI, linkedItem, title, message,
                 width, height),
      withChoices_(withChoices), closeAction_(this, model, nullptr, "Close", false, 4)
{
    // A warning stands at the top level; its display numbers stay those of the plain item (a
    // question sets its first to 0, a warning does not).
    level_ = 0;
    if (withChoices_) {
        options_.emplace_back(0, "0", "Warn me", 0, true);
        options_.emplace_back(4, "1", "Don't warn me again", 0, true);
        publishOptions();
        // The notice part hid the setting as it handed it the empty list. A warning that offers
        // "Don't warn me again" brings it back into view with the two choices: on its page the
        // user takes back a "Don't warn me again" given in the popup, which nothing else could
        // undo, as the warning is then never shown again.
        if (linkedItem_ != nullptr)
            linkedItem_->setVisible(true);
    }
    // Without choices the warning hands nothing on: its linked setting stays as the notice part
    // left it. That part's construction, which every notice runs (the question's and the
    // warning's alike), hands a linked setting the empty list and takes it out of view; the
    // notice's own account of its construction gives those two steps for every linked setting,
    // so they are not skipped for a warning, and no page links a setting to a warning without
    // choices.
}

std::unique_ptr<WarningItem> WarningItem::makeBasic(ItemHost* model, ItemData* itemData, int32_t id)
{
    auto item = std::make_unique<WarningItem>(model, itemData, id, nullptr, nullptr, nullptr, 0, 0, false);
    item->setTranslatable(false);
    return item;
}

// A value that names neither choice leaves the pending flag as well as the answer: the flag says
// whether the answer it goes with still waits to reach the linked setting, and a value that picks
// no answer must not turn a pending "Close" into a settled one (or the other way round).
void WarningItem::selectChoice(int32_t value, bool flag)
{
    if (value == 0)
        pendingAction_ = nullptr;
    else if (value == 4)
        pendingAction_ = &closeAction_;
    else
        return;
    pendingFlag_ = flag;
}

void WarningItem::toggleRemember()
{
    closeAction_.setApplyValue(!closeAction_.applyValue());
    markDirty(-1, true);
}
