#include "gui/displays/Goniometer.h"

#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/PairFeed.h"
#include "params/SettingsItem.h"

Goniometer::Goniometer(const GuiContext& context, SettingsItem* item)
    : DisplayWidget(context, &renderer_),
      renderer_(context.theme, context.regions, item, dynamic_cast<PairFeed*>(item)),
      binding_(item, this, nullptr, &isGonioItem)
{
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

Goniometer::~Goniometer() = default;

void Goniometer::resize(Size proposed, bool defer)
{
    if (forcedHidden())
        return;
    // The proposal is kept as the preferred size, and a change of it squares the widget. The
    // width follows the height this same resize gives the widget (the proposal's), not the
    // height it had before: before its first layout a goniometer is 0 high, so taking that height
    // would fix its width to 0; a layout that gives it its preferred width then leaves it at its
    // smallest width, and as every later layout of the unchanged window proposes exactly the size
    // it has, nothing squares it again until its height changes.
    if ((layoutLevel() == 2 || proposed != size()) && setPreferredSize(proposed, true)
        && fixedSize().width != proposed.height)
        setFixedSize(Size {proposed.height, fixedSize().height});
    DisplayWidget::resize(proposed, defer);
}
