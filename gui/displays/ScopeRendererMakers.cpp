#include "gui/displays/ScopeRendererMakers.h"

#include "gui/displays/DcWaveRenderer.h"
#include "gui/displays/MpxRenderer.h"
#include "gui/displays/PlotRendererMakers.h"
#include "params/DcWaveItem.h"
#include "params/MpxItem.h"
#include "params/WidgetKind.h"

void registerScopeRenderers(PlotRendererMakers& makers)
{
    makers.set(TYPE_DCWAVE, [](const GuiContext& context, SettingsItem* item) -> std::unique_ptr<PlotRenderer> {
        if (auto* dcWave = dynamic_cast<DcWaveItem*>(item))
            return std::make_unique<DcWaveRenderer>(context.theme, dcWave);
        return nullptr;
    });
    makers.set(TYPE_MPX, [](const GuiContext& context, SettingsItem* item) -> std::unique_ptr<PlotRenderer> {
        if (auto* mpx = dynamic_cast<MpxItem*>(item))
            return std::make_unique<MpxRenderer>(context.theme, mpx);
        return nullptr;
    });
}
