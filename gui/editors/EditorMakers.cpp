#include "gui/editors/EditorMakers.h"

#include "gui/editors/MultibandCurve.h"
#include "gui/editors/PeqCurveEditor.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/WidgetKind.h"

void registerEditors(WidgetMakers& makers)
{
    makers.set(TYPE_PEQ, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                            WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<PeqCurveEditor>(context, item);
    });
    makers.set(TYPE_MBBANDS, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                                WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<MultibandCurve>(context, item);
    });
}
