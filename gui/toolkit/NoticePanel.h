#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/ScrollPanel.h"

#include <memory>

// The stack of pop-up notices of the warning and question widgets: a scroll panel over a column
// of notices that covers the screen while it holds a shown notice (dimming what lies behind).
// Notices are added to the column; adding one sends Escape to the popup overlay (open popups close).
class NoticePanel : public ScrollPanel {
public:
    NoticePanel(const GuiContext& context, Widget* popupOverlay);
    ~NoticePanel() override;

    void addChild(Widget* child) override;
    bool removeChild(Widget* child) override;
    BoxContainer& notices() { return *content_; }
    // The notice boxes bound to the panel, shown or not; the column always has room for them
    // all, so showing a notice never grows its child list.
    int32_t noticeCount() const { return noticeCount_; }
    void bindNotice();
    void unbindNotice();

private:
    NoticePanel(const GuiContext& context, Widget* popupOverlay, std::unique_ptr<BoxContainer> content);

    Widget* popupOverlay_;
    std::unique_ptr<BoxContainer> content_;
    int32_t noticeCount_ = 0;
};
