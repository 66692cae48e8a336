#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/ItemButton.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/TextLabel.h"
#include "gui/toolkit/WarningOptOutBox.h"

#include <memory>
#include <vector>

class ItemBinding;
class NoticeAction;
class NoticeItem;
class NoticePanel;

// A pop-up notice of a question or warning item in a notice panel: a header with the item's
// title and a close cross, then a body with its message (wrapped, and scrolled inside the box
// when it is taller than its region allows), for a warning that offers it the "Don't show this
// warning again" check box, and one button per answer under it (a question's answers in their
// order, a warning's "Close"). The box is three times as wide as its region. It is shown while the item
// is shown and shows the texts the item holds at each change; a click on a button runs that
// answer (which closes the notice and does what the answer says, such as ending the program).
// The cross and Escape switch the item off without answering.
class NoticeBox : public BoxContainer {
public:
    // Looks of the answer buttons and of the opt-out check box.
    static constexpr int kButtonStyle = 130;
    static constexpr int kOptOutStyle = 131;

    // Builds the box for a question (TYPE_QUESTION) or warning (TYPE_WARNING) item and adds it to
    // the panel; the caller keeps it (the screen owns the widgets it makes).
    NoticeBox(const GuiContext& context, NoticeItem* item, NoticePanel* panel);
    ~NoticeBox() override;

    // Every frame the item changed: the texts follow the item.
    void update() override;
    void childrenChanged() override;
    // Showing the box adds it to its panel, hiding it takes it out again.
    bool applyHidden(bool notify) override;
    // The box is three times as wide as its region's width (when the region has one).
    void onSizeChanged() override;

    NoticeItem* item() const { return item_; }
    // The answer buttons in answer order, with their answers.
    size_t answerCount() const { return answers_.size(); }
    ItemButton& answerButton(size_t index) { return *answers_[index]->button; }
    NoticeAction* answer(size_t index) const { return answers_[index]->action; }
    // The opt-out check box of a warning that offers it, else null.
    WarningOptOutBox* optOutBox() const { return optOut_.get(); }
    IconWidget& closeIcon() { return closeIcon_; }
    // The body under the header: the message, the opt-out box when offered, the buttons.
    const BoxContainer& body() const { return body_; }
    // The labels of the title and the message.
    const TextLabel& titleLabel() const { return title_; }
    const TextLabel& messageLabel() const { return message_; }
    // The cross: switches the item off when the press is on it.
    bool onCloseIconPressed(HostWindow* window);
    // Escape: switches the item off.
    bool onDismiss();

private:
    // The message's viewport: as tall as the message, up to the height its region suggests.
    class MessageScroll : public ScrollPanel {
    public:
        using ScrollPanel::ScrollPanel;
        Size maximumSize() const override;
    };

    // Fixes the width from the region; true when that changed it.
    bool applyRegionWidth();
    bool onCloseHover(HostWindow* window) { return closeIcon_.applyCursor(window); }

    struct Answer {
        NoticeAction* action = nullptr;
        std::unique_ptr<CallbackDelegate> click;
        std::unique_ptr<ItemButton> button;
    };

    GuiContext context_;
    NoticeItem* item_;
    NoticePanel* panel_;
    BoxContainer header_;
    TextLabel title_;
    IconWidget closeIcon_;
    MemberDelegate<NoticeBox> closePress_;
    MemberDelegate<NoticeBox> closeHover_;
    MemberDelegate<NoticeBox> dismiss_;
    BoxContainer body_;
    TextLabel message_;
    MessageScroll messageScroll_;
    std::unique_ptr<WarningOptOutBox> optOut_;
    std::vector<std::unique_ptr<Answer>> answers_;
    std::unique_ptr<ItemBinding> binding_;
};
