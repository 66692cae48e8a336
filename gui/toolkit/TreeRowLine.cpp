#include "gui/toolkit/TreeRowLine.h"

#include "gui/host/ColourTheme.h"

TreeRowLine::TreeRowLine(const GuiContext& context, const std::vector<int32_t>& caption, bool rowFlag,
                         int16_t lookKind, Widget* extra)
    : BoxContainer(0), expander_(*context.regions, 13, 0xF078, 13, 0xF054),
      caption_(context, 2, caption, LABEL_PLAIN, true, 0, -1)
{
    attachToRegion(context.region(33));
    WidgetStyle* text = context.themeStyle(rowFlag ? &ColourTheme::treeTextStyleFlagged : &ColourTheme::treeTextStyle);
    expander_.iconA().setStyle(text);
    expander_.iconB().setStyle(text);
    caption_.setStyle(text);
    if (lookKind == 0) {
        setStyle(context.themeStyle(rowFlag ? &ColourTheme::treeLineStyleFlagged : &ColourTheme::treeLineStyle));
    } else {
        setStyle(context.themeStyle(&ColourTheme::treeLineStyleCoded));
        WidgetStyle* coded = context.themeStyle(&ColourTheme::treeTextStyleCoded);
        expander_.iconA().setStyle(coded);
        expander_.iconB().setStyle(coded);
        caption_.setStyle(coded);
    }
    expander_.forceHide();
    expander_.setSizePolicy(2, 3);
    indentArea_.attachToRegion(&indentRegion_);
    indentArea_.addChild(&expander_);
    addChild(&indentArea_);
    if (extra != nullptr)
        addChild(extra);
    caption_.setSizePolicy(4, 3);
    addChild(&caption_);
    // Mends a misplaced caption: the indent area starts shown with an empty region, and a top row
    // has no level, indenting or expander set until it gets a child (setting the indenting to its
    // current value does nothing), so without this every new top row kept a shown, empty indent
    // and its box spacing ahead of the caption. Applying the indent rule once here hides the
    // indent of a line with no expander and no indenting, as every later change of the line does.
    refreshIndent();
}

TreeRowLine::~TreeRowLine() = default;

bool TreeRowLine::isCollapsed() const
{
    return !expander_.hidden() && expander_.currentIndex() == 0;
}

bool TreeRowLine::setCollapsedIcon(bool collapsed)
{
    return expander_.setCurrentIndex(collapsed ? 0 : 1);
}

void TreeRowLine::showExpander(bool shown)
{
    expander_.setForcedShown(shown);
    refreshIndent();
}

bool TreeRowLine::setLevel(int32_t level)
{
    const bool changed = level != level_;
    level_ = level;
    refreshIndent();
    return changed;
}

void TreeRowLine::setIndented(bool on)
{
    if (on == indented_)
        return;
    indented_ = on;
    refreshIndent();
}

int32_t TreeRowLine::captionExtent() const
{
    const Insets in = regionInsets();
    return in.left + in.right + caption_.preferredSize().width;
}

bool TreeRowLine::spacingChanged()
{
    refreshIndent();
    return BoxContainer::spacingChanged();
}

void TreeRowLine::setState(uint32_t mask1, uint32_t mask2, bool on)
{
    const std::vector<Widget*> kids = children_;
    for (Widget* child : kids)
        child->setState(mask1, mask2, on);
    expander_.setState(mask1, mask2, on);
    Widget::setState(mask1, mask2, on);
}

void TreeRowLine::refreshIndent()
{
    const int32_t w = expander_.maximumSize().width;
    indentArea_.setForcedShown(!expander_.hidden() || indented_);
    const int32_t s = region_ != nullptr ? region_->spacing().width : 0;
    indentRegion_.setSize(Size {w + (w + s) * level_, w});
}
