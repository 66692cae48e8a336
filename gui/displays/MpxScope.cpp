#include "gui/displays/MpxScope.h"

#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/WidgetKind.h"

MpxScope::MpxScope(const GuiContext& context, SettingsItem* item) : PlotView(context, TYPE_MPX, item)
{
    binding_ = std::make_unique<KindItemBinding>(item, this, nullptr, &isMpxItem);
    if (context.screen != nullptr)
        context.screen->attachHelp(*binding_, this);
    binding_->refresh();
}

MpxScope::~MpxScope()
{
    binding_.reset();
}
