#include "gui/toolkit/PageHost.h"

#include "gui/toolkit/PopupDialog.h"

PageHost::PageHost(Screen* screen) : screen_(screen)
{
    PanelWidget::addChild(&pages_, true);
}

PageHost::~PageHost()
{
    // The last pages made go first: each page's widgets leave the lists of their styles, regions,
    // fonts and items, which find them at their end then, however many pages there are.
    while (!owned_.empty())
        owned_.pop_back();
}

void PageHost::addPage(PopupDialog* page)
{
    pages_.addChild(page);
}

void PageHost::adopt(std::unique_ptr<PopupDialog> page)
{
    owned_.push_back(std::move(page));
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
    pages_.setCurrent(page);
    if (page != nullptr)
        page->reveal();
    return true;
}
