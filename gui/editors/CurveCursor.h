#pragma once

class HostWindow;
class Widget;

// Gives a curve widget the crosshair while the pointer is over it. The curve takes the cursor
// itself when the pointer lies inside it even if the hover went to a widget that encloses it: a
// drag on the curve must start wherever the user presses. True when the widget holds the cursor.
bool takeCursor(Widget& curve, HostWindow* window);

class ImageSurface;
class PlotRenderer;

// Fills a curve widget's background only around its plot: the plot's canvas is copied over the
// whole content area, so filling under it is work thrown away. Without a canvas (none could be
// had) the whole clip is filled.
void fillAroundPlot(Widget& curve, const PlotRenderer& plot, ImageSurface& surface);
// Whether a drawn curve widget replaces every pixel of its rectangle: its fill leaves the plot's
// area to the plot, which paints only while active and only inside the widget's content clip.
bool curvePaintsOverItsArea(const Widget& curve, const PlotRenderer& plot);
