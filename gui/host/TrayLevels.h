#pragma once

#include "gui/host/TrayIcon.h"

class ItemHost;

// The tray picture's meters read from the instance's own level read-outs: the input level meter
// (first pair of values) and the hard limiter's output meter (second pair). Each meter is brought
// up to date for the local screen's slot, looking back by the display delay (unless a shown
// widget's tick did so this frame), its hold timers run
// at the display rate (frames per second), and a meter whose indicator is in its alarm state (16)
// is marked. Values are clamped to 0 .. 1. A meter the settings lack stays dark. True when at
// least one meter was read. GUI thread (the meter items are the GUI's; their histories are
// written by the processing and read without a lock, as every meter read-out does).
bool readTrayLevels(ItemHost* model, float displayDelay, float displayRate, TrayIcon::Levels& out);
