#include "params/NoticeItem.h"

#include "params/EnumItem.h"
#include "params/ItemCommands.h"
#include "params/ItemHost.h"
#include "params/NoticeAction.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include <cstring>

namespace {
// Seconds a flood window lasts, switches that block, and how long they block from the window's start.
constexpr int64_t kWindowSeconds = 16;
constexpr int32_t kBlockingSwitches = 5;
constexpr int64_t kBlockSeconds = 30;
constexpr std::size_t kTextLimit = 8192;
} // namespace

NoticeItem::NoticeItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind, EnumItem* linkedItem,
                       const char* title, const char* message, int32_t width, int32_t height)
    : ItemTextInterface(this), SettingsItem(model, itemData, id, widgetKind, ItemLabels("|")), linkedItem_(linkedItem),
      title_(title != nullptr ? title : ""), message_(message != nullptr ? message : ""), width_(width),
      height_(height), builtTitle_(title_), builtMessage_(message_)
{
    // A notice starts closed; nothing is bound yet, so nothing is marked or queued.
    shown_ = false;
    visible_ = false;
    if (model_ != nullptr)
        model_->registerNotice(this, widgetKind == TYPE_WARNINGMINI);
    // The linked setting lists the notice's choices from the start (none yet: a question and a
    // warning with choices add theirs and hand them on again), each hand-over selecting the
    // setting's value again and marking its options for every display slot, and it is out of
    // view: it holds the user's standing answer, which the popup gives. The don't-show flags
    // that notices link to are built without options of their own, so the empty list loses
    // nothing.
    if (linkedItem_ != nullptr) {
        publishOptions();
        linkedItem_->setVisible(false);
    }
}

NoticeItem::~NoticeItem() = default;

void NoticeItem::setTitle(const char* text)
{
    replaceText(title_, text);
}

void NoticeItem::setText(const char* text)
{
    replaceText(message_, text);
}

void NoticeItem::replaceText(std::string& held, const char* text)
{
    const char* t = text != nullptr ? text : "";
    if (held == t)
        return;
    held = t;
    markDirty(-1, false);
}

void NoticeItem::reserveTexts(std::size_t titleLength, std::size_t messageLength)
{
    if (titleLength > title_.size())
        title_.reserve(titleLength);
    if (messageLength > message_.size())
        message_.reserve(std::min(messageLength, kTextLimit));
}

bool NoticeItem::countSwitch(bool on)
{
    if (on == visible_ || widgetKind_ == TYPE_WARNINGMINI || id_ == kHelpBoxId)
        return false;
    const int64_t now = model_ != nullptr ? model_->nowSeconds() : 0;
    if (now - switchWindowStart_ > kWindowSeconds)
        switchCount_ = 0;
    if (switchCount_ == 0)
        switchWindowStart_ = now;
    if (switchCount_ > 0 || on)
        ++switchCount_;
    if (switchCount_ >= kBlockingSwitches)
        blockedUntil_ = switchWindowStart_ + kBlockSeconds;
    return now < blockedUntil_;
}

void NoticeItem::trigger(bool on)
{
    if (on && pendingAction_ != nullptr) {
        // Answered for good: run the answer's model operation instead of asking.
        pendingAction_->runOperation(0);
        return;
    }
    const bool guard = countSwitch(on);
    setShown(on);
    setVisible(on && !guard);
}

void NoticeItem::dismiss()
{
    countSwitch(false);
    setShown(false);
    setVisible(false);
}

void NoticeItem::answer(int32_t value)
{
    (void)value;
    dismiss();
}

void NoticeItem::sync()
{
    if (linkedItem_ == nullptr)
        return;
    if (pendingFlag_) {
        linkedItem_->setValue(pendingAction_ != nullptr ? pendingAction_->value() : 0);
        pendingFlag_ = false;
    } else {
        selectChoice(linkedItem_->current(), false);
    }
}

void NoticeItem::publishOptions()
{
    if (linkedItem_ == nullptr)
        return;
    const OptionEntry* first = options_.empty() ? nullptr : options_.data();
    if (linkedItem_->options() != first)
        linkedItem_->setOptions(first);
    linkedItem_->setOptionCount(static_cast<int32_t>(options_.size()));
}

char* NoticeItem::labelText(int slot, int n)
{
    (void)n;
    char* buf = textSlot(slot);
    const std::size_t len = std::min(title_.size(), kTextLimit);
    std::memcpy(buf, title_.data(), len);
    buf[len] = '\0';
    return buf;
}

void NoticeItem::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    // The texts go out as every text item's do: the text side's label text, which for a notice
    // is the message, then the message as the value text.
    (void)view;
    ItemCommands::exportTextState(*this, *this, exportContext, out);
}
