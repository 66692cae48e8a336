#include "gui/displays/Goniometer.h"

#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/GoniometerScopeItem.h"
#include "params/SettingsItem.h"

Goniometer::Goniometer(const GuiContext& context, SettingsItem* item)
    : DisplayWidget(context, &renderer_),
      renderer_(context.theme, context.regions, dynamic_cast<GoniometerScopeItem*>(item)),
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
    // The proposal is kept as the preferred size, and a change of it squares the widget to the
    // height it has now; the resize below gives it the proposal.
    if ((layoutLevel() == 2 || proposed != size()) && setPreferredSize(proposed, true)) {
        // Mend of a fault: before its first layout a goniometer is 0 high, and a width fixed to
        // that would leave it at its smallest width in a layout that gives it its preferred
        // width; as every later layout of the unchanged window proposes exactly the size it
        // has, nothing would square it again until its height changed. While it has no height
        // yet, the width follows the height this resize gives it.
        const int32_t height = size().height != 0 ? size().height : proposed.height;
        setFixedSize(Size {height, fixedSize().height});
    }
    DisplayWidget::resize(proposed, defer);
}
