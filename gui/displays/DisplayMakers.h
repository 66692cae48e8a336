#pragma once

class WidgetMakers;

// Registers the widget classes of the display module with the screen's factory: the one-value
// read-outs (as a group with their scale, or the plain meter panel in compact, vertical or
// no-group places), the two-channel meters (as a group with the paired dB scale, else the plain
// panel), the dB scales, the resampler read-out and the plot displays (waveform, DC-wave,
// composite signal, goniometer, spectrum, RF) with the spectrum and RF plots, and the
// BS.412, azimuth and phase-rotator displays.
void registerDisplays(WidgetMakers& makers);
