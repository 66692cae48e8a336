#pragma once

#include "gui/toolkit/EnumControlBase.h"
#include "gui/toolkit/WidgetOptions.h"

#include <memory>
#include <string>

class Page;
class PageTree;
class TreeNode;

// A level of a page navigator in the top bar: the navigator form of the icon and caption
// drop-down, whose list (a page tree) opens under it on the popup layer. A press toggles the
// list; a press that leaves the list closed (the list shows no page, or the press closed it)
// sends the entry event 4, which its level answers by opening the level page. A press elsewhere
// closes the list, and so does showing a page from it. Its option source is the router of the
// page tree (a tree list of pages).
class NavigatorEntry : public EnumControlBase<InputRouter<TreeNode, Page*>> {
public:
    static constexpr int kEntryClicked = DropDown::kActivate;

    // A caption label with the caption and, when the icon code is not 0, the icon glyph in the
    // icon face.
    NavigatorEntry(const GuiContext& context, const WidgetPlacement& placement, const std::string& caption,
                   int32_t iconFace, int32_t iconCode);
    // The icon glyph alone, without a caption label.
    NavigatorEntry(const GuiContext& context, const WidgetPlacement& placement, int32_t iconFace, int32_t iconCode);
    // The entry of a level shown without its caption: the icon form.
    static std::unique_ptr<NavigatorEntry> iconOnly(const GuiContext& context, const WidgetPlacement& placement,
                                                    int32_t iconFace, int32_t iconCode);
    ~NavigatorEntry() override;

    // The entry's list (not owned, set once by the navigator).
    void setOptionSource(PageTree* list);
};
