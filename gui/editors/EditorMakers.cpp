#include "gui/editors/EditorMakers.h"

#include "gui/controls/PresetsControl.h"
#include "gui/editors/BandpassMini.h"
#include "gui/editors/LatencyReadout.h"
#include "gui/editors/MultibandCurve.h"
#include "gui/editors/PeqCurveEditor.h"
#include "gui/editors/PresetBrowser.h"
#include "gui/editors/RdsDisplay.h"
#include "gui/toolkit/UnimplementedWidget.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/WidgetKind.h"
#include "settings/PresetListItem.h"

void registerEditors(WidgetMakers& makers)
{
    // The presets control needs the screen (its popups) and the model's preset operations;
    // without them the item still shows, as the placeholder. The factory's list gives the
    // control the item, the screen's popup frame and the compact flag; the control's own
    // description builds it from the item, the creation context and the compact flag, and that
    // is followed: the context carries the screen, whose popup frame the control opens in, and
    // the fonts, regions and styles every widget is built with. The browser comes as a maker
    // because the preset browser is an editor, a layer above the controls.
    makers.set(TYPE_PRESETS, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                                WidgetOptions&) -> std::unique_ptr<Widget> {
        auto* list = dynamic_cast<PresetListItem*>(item);
        if (context.screen == nullptr || list == nullptr || list->host() == nullptr)
            return std::make_unique<UnimplementedWidget>(context, item);
        PresetBrowserMaker browser = [](const GuiContext& c, PresetDialog& dialog, SettingsItem* clearRecent,
                                        bool compact) -> std::unique_ptr<PresetBrowserPanel> {
            return std::make_unique<PresetBrowser>(c, dialog, clearRecent, compact);
        };
        return std::make_unique<PresetsControl>(context, item, placement.compact != 0, browser);
    });
    // In a row that lays out horizontally the band-pass parts stack.
    makers.set(TYPE_BANDPASSMINI, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                                     WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<BandpassMini>(context, item, placement.vertical != 0 ? 1 : 0);
    });
    makers.set(TYPE_ASIOBUFFERINFO, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                                       WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<LatencyReadout>(context, item);
    });
    // In the top bar (style code 2) the RDS texts are a link to the page of the RDS data; title
    // rows and ordinary places show the three-line read-out.
    makers.set(TYPE_RDS, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                            WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<RdsDisplay>(context, item, placement.style == 2 ? 1 : 0);
    });
    makers.set(TYPE_PEQ, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                            WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<PeqCurveEditor>(context, item);
    });
    makers.set(TYPE_MBBANDS, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                                WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<MultibandCurve>(context, item);
    });
}
