#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/TypedItemBinding.h"
#include "gui/toolkit/ItemButton.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/TextLabel.h"

#include <memory>
#include <vector>

class ItemBinding;
class NoticeAction;
class NoticeItem;
class NoticePanel;

// A pop-up notice of a question or warning item in a notice panel: a header with the item's
// title and a close cross, then a body with its message (wrapped, and scrolled inside the box
// when it is taller than its region allows), followed by what the question or warning box adds
// under it (QuestionIndicator, WarningIndicator). The box is three times as wide as its region.
// It is shown while the item is shown and shows the texts the item holds at each change. The
// cross and Escape switch the item off without answering. GUI thread only.
class NoticeBox : public BoxContainer {
public:
    // The named looks of the box's parts (screen numbering, the theme's record plus 3). The
    // theme has records of their own for the notices' answer buttons and opt-out box only (its
    // records 127 and 128, which no other widget joins); it has no record of its own for the
    // other parts, and each takes the record whose look it has:
    // - the box: record 124 (text on the panel over the block fill, the look the preset dialog
    //   stands in);
    static constexpr int kBoxStyle = 127;
    // - the header row and the body: record 0, which fills nothing, so that the box's own fill
    //   shows through them and they draw only their children;
    static constexpr int kHeaderStyle = GuiContext::kPlainStyle;
    static constexpr int kBodyStyle = GuiContext::kPlainStyle;
    // - the title, the close cross and the message: record 23, text on the panel's fill, which
    //   the box's fill is.
    static constexpr int kTitleStyle = GuiContext::kPanelTextStyle;
    static constexpr int kCloseIconStyle = GuiContext::kPanelTextStyle;
    static constexpr int kMessageStyle = GuiContext::kPanelTextStyle;
    // Looks of the answer buttons and of the opt-out check box (the theme's records 127, 128).
    static constexpr int kButtonStyle = 130;
    static constexpr int kOptOutStyle = 131;
    // The named regions of the box's parts: the window's region table has no region for a
    // notice alone; these are the four it gives the question and warning widgets, each shared
    // with the other widgets the table names beside them.
    // - the box: the popup body region, whose width the box takes three times;
    static constexpr RegionId kBoxRegion = RegionId::popupBody;
    // - the close cross: the message panel region (its padding around the glyph);
    static constexpr RegionId kCloseIconRegion = RegionId::messagePanel;
    // - the body: the panel box region (its padding and the spacing between the message and the
    //   buttons);
    static constexpr RegionId kBodyRegion = RegionId::panelBox;
    // - the message scroll: the message column region, both as its own region (its height cap
    //   limits the scroll's minimum height) and as its layout record (its spacing bounds the
    //   overflow bands).
    static constexpr RegionId kMessageRegion = RegionId::messageColumn;

    ~NoticeBox() override;

    // Every frame the item changed: the texts follow the item.
    void update() override;
    // Showing the box adds it to its panel, hiding it takes it out again.
    bool applyHidden(bool notify) override;
    // The box is three times as wide as its region's width (when it has a region).
    bool onSizeChanged() override;

    // The bound notice while its kind is the box's, else null.
    NoticeItem* item() const;
    // The buttons of the body (a question's answers in their order, a warning's "Close"), with
    // the answers they run.
    std::vector<ItemButton*> answerButtons() const;
    size_t answerCount() const { return answerButtons().size(); }
    ItemButton& answerButton(size_t index) const { return *answerButtons()[index]; }
    NoticeAction* answer(size_t index) const;
    IconWidget& closeIcon() { return closeIcon_; }
    // The body under the header: the message, then what the question or warning box adds.
    const BoxContainer& body() const { return body_; }
    const BoxContainer& headerRow() const { return headerRow_; }
    const ScrollPanel& messageScroll() const { return messageScroll_; }
    ItemBinding& binding() { return binding_; }
    // The labels of the title and the message.
    const TextLabel& titleLabel() const { return titleLabel_; }
    const TextLabel& messageLabel() const { return messageLabel_; }
    // The cross: switches the item off when the press is on it.
    bool onCloseIconPressed(HostWindow* window);
    // Escape: switches the item off.
    bool onDismiss();

protected:
    // The item kinds a box answers for: a question box only questions (TYPE_QUESTION), a
    // warning box the warnings (TYPE_WARNING and TYPE_WARNINGMINI).
    enum class Variant { question, warning };

    // Builds the box for the notice and binds it to its panel (the caller keeps it: the screen
    // owns the widgets it makes); the derived box then adds its buttons to the body.
    NoticeBox(const GuiContext& context, NoticeItem* notice, NoticePanel* panel, Variant variant);

    BoxContainer& bodyBox() { return body_; }

private:
    // Mend of a fault: a plain scroll panel may grow to the whole message's height, so a long
    // help text made the box taller than the window, its "Close" button out of reach, and
    // nothing scrolled. The message's viewport is as tall as the message up to the height its region
    // suggests; a longer message scrolls inside it.
    class MessageScroll : public ScrollPanel {
    public:
        using ScrollPanel::ScrollPanel;
        Size maximumSize() const override;
    };

    // Fixes the width from the region; true when that changed it.
    bool applyRegionWidth();

    NoticePanel* panel_;
    BoxContainer body_;
    MemberDelegate<NoticeBox> dismissDelegate_;
    TextLabel titleLabel_;
    MemberDelegate<NoticeBox> closeClickDelegate_;
    IconWidget closeIcon_;
    // Bound to the close icon's own cursor step: the hand shows while the pointer is over it.
    MemberDelegate<Widget> closeHoverDelegate_;
    BoxContainer headerRow_;
    TextLabel messageLabel_;
    MessageScroll messageScroll_;
    TypedItemBinding<NoticeItem> binding_;
};
