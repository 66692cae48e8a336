#include "gui/toolkit/NavigatorEntry.h"

#include "gui/toolkit/PageTree.h"

NavigatorEntry::NavigatorEntry(const GuiContext& context, const WidgetPlacement& placement, const std::string& caption,
                               int32_t iconFace, int32_t iconCode)
    : EnumControlBase(context, placement.style, placement.popupLayer, caption, iconFace, iconCode)
{
}

NavigatorEntry::NavigatorEntry(const GuiContext& context, const WidgetPlacement& placement, int32_t iconFace,
                               int32_t iconCode)
    : EnumControlBase(context, placement.style, placement.popupLayer, iconFace, iconCode)
{
}

std::unique_ptr<NavigatorEntry> NavigatorEntry::iconOnly(const GuiContext& context, const WidgetPlacement& placement,
                                                         int32_t iconFace, int32_t iconCode)
{
    return std::make_unique<NavigatorEntry>(context, placement, iconFace, iconCode);
}

NavigatorEntry::~NavigatorEntry() = default;

void NavigatorEntry::setOptionSource(PageTree* list)
{
    DropDown::setOptionSource(list);
    list->onChosen = [this] { setOpen(false); };
}
