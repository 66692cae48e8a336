#include "gui/displays/DisplayMakers.h"

#include "gui/displays/AzimuthDisplay.h"
#include "gui/displays/Bs412Display.h"
#include "gui/displays/DbScale.h"
#include "gui/displays/DcWaveScope.h"
#include "gui/displays/DisplayOneGroup.h"
#include "gui/displays/DisplayOneMeter.h"
#include "gui/displays/DisplayTwoGroup.h"
#include "gui/displays/DisplayTwoMeter.h"
#include "gui/displays/Goniometer.h"
#include "gui/displays/MpxScope.h"
#include "gui/displays/PhaseRotatorDisplay.h"
#include "gui/displays/ResampleDisplay.h"
#include "gui/displays/RfDisplay.h"
#include "gui/displays/SpectrumDisplay.h"
#include "gui/displays/WaveScope.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/DcWaveItem.h"
#include "params/DualMeterItem.h"
#include "params/GoniometerScopeItem.h"
#include "params/ItemKinds.h"
#include "params/MeterReadout.h"
#include "params/MpxItem.h"
#include "params/ScopeItem.h"
#include "params/WidgetKind.h"

namespace {

// The place's bar mode (1: the row lays out horizontally, so the bar stands upright), whether
// it allows the large group (not in compact places), and the meters' own compact form (every
// place with a style code: the top bar, title rows and the status panel).
struct MeterPlace {
    uint8_t barMode;
    bool groupAllowed;
    bool compact;
};

MeterPlace meterPlace(const WidgetPlacement& placement)
{
    return MeterPlace {placement.vertical, placement.compact == 0, placement.style != 0};
}

} // namespace

void registerDisplays(WidgetMakers& makers)
{
    makers.set(TYPE_DISPLAYONE, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                                   WidgetOptions&) -> std::unique_ptr<Widget> {
        const MeterPlace place = meterPlace(placement);
        auto* readout = dynamic_cast<MeterReadout*>(item);
        if (place.groupAllowed && place.barMode != 1 && readout != nullptr && readout->scale().labelKind != 0)
            return std::make_unique<DisplayOneGroup>(context, item, place.compact);
        return std::make_unique<DisplayOneMeter>(context, item, place.barMode, place.compact);
    });
    makers.set(TYPE_DISPLAYTWO, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                                   WidgetOptions& options) -> std::unique_ptr<Widget> {
        // The bars draw the two channels' values of a two-channel meter item: an item of the kind
        // that is not one has none to draw and gets no widget.
        auto* meter = dynamic_cast<DualMeterItem*>(item);
        if (meter == nullptr)
            return nullptr;
        const MeterPlace place = meterPlace(placement);
        const bool mono = options.mono != 0;
        if (place.groupAllowed && place.barMode != 1 && isDisplayDbsItem(nullptr, placement.pairedItem))
            return std::make_unique<DisplayTwoGroup>(context, meter, placement.pairedItem, place.compact, mono);
        return std::make_unique<DisplayTwoMeter>(context, meter, place.barMode, place.compact, mono);
    });
    makers.set(TYPE_DISPLAYDBS, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                                   WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<DbScale>(context, item, placement.pairedItem, placement.vertical, 2);
    });
    makers.set(TYPE_RESAMPLE, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                                 WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<ResampleDisplay>(context, item, placement.style != 0);
    });
    makers.set(TYPE_WAVE, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                             WidgetOptions&) -> std::unique_ptr<Widget> {
        // The scope displays' renderers read their item's sample window from construction on:
        // an item of the kind that keeps none has nothing to show and gets no widget.
        auto* scope = dynamic_cast<ScopeItem*>(item);
        return scope != nullptr ? std::make_unique<WaveScope>(context, scope) : nullptr;
    });
    makers.set(TYPE_DCWAVE, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                               WidgetOptions&) -> std::unique_ptr<Widget> {
        auto* dcWave = dynamic_cast<DcWaveItem*>(item);
        return dcWave != nullptr ? std::make_unique<DcWaveScope>(context, dcWave) : nullptr;
    });
    makers.set(TYPE_MPX, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                            WidgetOptions&) -> std::unique_ptr<Widget> {
        auto* mpx = dynamic_cast<MpxItem*>(item);
        return mpx != nullptr ? std::make_unique<MpxScope>(context, mpx) : nullptr;
    });
    makers.set(TYPE_GONIO, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                              WidgetOptions&) -> std::unique_ptr<Widget> {
        // The goniometer plots the pairs of the goniometer kind's two captures: an item of the
        // kind that is not one (a plain scope item among them) has no pairs and gets no widget.
        auto* gonio = dynamic_cast<GoniometerScopeItem*>(item);
        return gonio != nullptr ? std::make_unique<Goniometer>(context, gonio) : nullptr;
    });
    makers.set(TYPE_SPECTRUM, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                                 WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<SpectrumDisplay>(context, item);
    });
    makers.set(TYPE_RF, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                           WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<RfDisplay>(context, item);
    });
    makers.set(TYPE_BS412, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                              WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<Bs412Display>(context, item);
    });
    makers.set(TYPE_AZIMUTH, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                                WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<AzimuthDisplay>(context, item);
    });
    makers.set(TYPE_PHASEROTATOR, [](const GuiContext& context, SettingsItem* item, WidgetPlacement&,
                                     WidgetOptions&) -> std::unique_ptr<Widget> {
        return std::make_unique<PhaseRotatorDisplay>(context, item);
    });
}
