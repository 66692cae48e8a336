#include "gui/displays/PlotRendererMakers.h"

#include "gui/displays/BackgroundPlotRenderer.h"
#include "gui/displays/ScopeLayer.h"
#include "params/ScopeItem.h"
#include "params/WidgetKind.h"
#include "gui/displays/ScopeRendererMakers.h"

PlotRendererMakers& PlotRendererMakers::process()
{
    static PlotRendererMakers makers = [] {
        PlotRendererMakers built;
        registerScopeRenderers(built);
        return built;
    }();
    return makers;
}

void PlotRendererMakers::set(int kind, Maker maker)
{
    if (kind >= 0 && kind < kKindCount)
        makers_[static_cast<size_t>(kind)] = std::move(maker);
}

bool PlotRendererMakers::has(int kind) const
{
    return kind >= 0 && kind < kKindCount && makers_[static_cast<size_t>(kind)];
}

std::unique_ptr<PlotRenderer> PlotRendererMakers::make(int kind, const GuiContext& context, SettingsItem* item) const
{
    if (has(kind))
        if (std::unique_ptr<PlotRenderer> made = makers_[static_cast<size_t>(kind)](context, item))
            return made;
    // The waveform scope draws with its own layer unless a module registered another.
    if (auto* scope = dynamic_cast<ScopeItem*>(item); scope != nullptr && kind == TYPE_WAVE)
        return std::make_unique<ScopeLayer>(context.theme, scope);
    return std::make_unique<BackgroundPlotRenderer>(context.theme, item);
}

void PlotRendererMakers::clear()
{
    for (Maker& m : makers_)
        m = nullptr;
}
