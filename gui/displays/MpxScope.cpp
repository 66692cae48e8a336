#include "gui/displays/MpxScope.h"

#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/MpxItem.h"

MpxScope::MpxScope(const GuiContext& context, MpxItem* item)
    : DisplayWidget(context, &renderer_), renderer_(context.theme, item), binding_(item, this, nullptr, &isMpxItem)
{
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

MpxScope::~MpxScope() = default;
