#include "gui/toolkit/PageHost.h"

#include "gui/toolkit/MenuPopup.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/StandalonePopup.h"

PageHost::PageHost(const GuiContext& context, SwitchPanel::Keep keep)
    : context_(context), pages_(SwitchPanel::Form::Plain, keep)
{
    PanelWidget::addChild(&pages_, true);
}

PageHost::~PageHost()
{
    releasePages();
}

void PageHost::releasePages()
{
    // The last pages made go first: each page's widgets leave the lists of their styles, regions,
    // fonts and items, which find them at their end then, however many pages there are.
    while (!popups_.empty())
        popups_.pop_back();
}

void PageHost::addPage(PopupDialog* page)
{
    pages_.addChild(page);
}

void PageHost::adopt(std::unique_ptr<PopupDialog> page)
{
    popups_.push_back(std::move(page));
}

const GuiContext& PageHost::creationContext() const
{
    return context_.screen != nullptr ? context_.screen->creationContext() : context_;
}

PopupDialog* PageHost::currentPage() const
{
    return static_cast<PopupDialog*>(pages_.current());
}

bool PageHost::isCurrentPage(const PopupDialog* page) const
{
    return pages_.current() == page;
}

bool PageHost::switchTo(PopupDialog* page)
{
    if (page == pages_.current())
        return false;
    if (page != nullptr && (page->hiddenApplied() || page->floating()))
        return false;
    // Null asks for no page: the previous page is hidden and none is current.
    pages_.setCurrent(page);
    if (page != nullptr)
        page->reveal();
    return true;
}

StandalonePopup* PageHost::newPopup(const std::string& title)
{
    // The popup joins this host as it is made; the host owns it from here.
    auto popup = std::make_unique<StandalonePopup>(context_, title, this);
    StandalonePopup* p = popup.get();
    p->applyStyle();
    adopt(std::move(popup));
    return p;
}

MenuPopup* PageHost::newMenuPopup(Widget* opener, const std::string& title)
{
    auto popup = std::make_unique<MenuPopup>(context_, title, this);
    MenuPopup* p = popup.get();
    p->applyStyle();
    p->addButton(opener);
    adopt(std::move(popup));
    return p;
}

MenuPopup* PageHost::newMenuPopupForItem(Widget* opener, SettingsItem* item)
{
    auto popup = std::make_unique<MenuPopup>(context_, item, this);
    MenuPopup* p = popup.get();
    p->applyStyle();
    p->addButton(opener);
    adopt(std::move(popup));
    return p;
}
