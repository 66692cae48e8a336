#pragma once

class PlotRendererMakers;

// Registers the renderers of the DC-wave, composite-signal and goniometer displays: each is made
// for an item that feeds it (a DcWaveItem, an MpxItem, an item that offers its sample pairs);
// another item gets the empty plot.
void registerScopeRenderers(PlotRendererMakers& makers);
