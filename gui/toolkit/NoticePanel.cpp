#include "gui/toolkit/NoticePanel.h"

#include "gui/toolkit/GuiContext.h"

NoticePanel::NoticePanel(const GuiContext& context, Widget* popupOverlay)
    : NoticePanel(context, popupOverlay, std::make_unique<BoxContainer>(1))
{
}

NoticePanel::NoticePanel(const GuiContext& context, Widget* popupOverlay, std::unique_ptr<BoxContainer> content)
    : ScrollPanel(context, content.get(), false), popupOverlay_(popupOverlay), content_(std::move(content))
{
    setStyle(context.style(GuiContext::kPopupLayerStyle));
    content_->attachToRegion(context.region(3));
    content_->setStyle(context.style(GuiContext::kPlainStyle));
    content_->setPacking(0);
    content_->setSizePolicy(3, 3);
    // The empty column counts as hidden from the start, and with it the panel: a screen that
    // binds no notice at all is not dimmed by an empty notice layer.
    content_->updateHidden(true);
    updateHidden(false);
}

NoticePanel::~NoticePanel()
{
    if (content_ && content_->parent() == this)
        Widget::removeChild(content_.get());
}

void NoticePanel::addChild(Widget* child)
{
    if (child == content_.get() || !content_) {
        Widget::addChild(child);
        return;
    }
    content_->addChild(child);
    if (popupOverlay_ != nullptr)
        popupOverlay_->sendMessage(EVENT_ESCAPE, nullptr);
}

bool NoticePanel::removeChild(Widget* child)
{
    if (child == content_.get())
        return Widget::removeChild(child);
    return content_->removeChild(child);
}

void NoticePanel::bindNotice()
{
    ++noticeCount_;
    if (content_)
        content_->reserveChildren(static_cast<size_t>(noticeCount_));
}

void NoticePanel::unbindNotice()
{
    if (noticeCount_ > 0)
        --noticeCount_;
}
