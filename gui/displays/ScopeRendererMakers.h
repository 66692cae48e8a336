#pragma once

class PlotRendererMakers;

// Registers the renderers of the DC-wave and composite-signal displays: each is made for an item
// that feeds it (a DcWaveItem, an MpxItem); another item gets the empty plot.
void registerScopeRenderers(PlotRendererMakers& makers);
