#pragma once

// The window's UTF-8 conversions are the program's shared ones: the settings items' text store
// (SettingsItem::storeUtf8Text), below the window, encodes with the same code.
#include "core/Utf8.h"
