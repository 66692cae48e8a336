#pragma once

// Names and version under which the program presents itself.

// kProductVersion, the version shown in reports, the service description and the help, is
// generated from the project version.
#include "ZrVersion.h"

// The product's name as the user sees it.
inline constexpr const char* kProductName = "Zorvik Rurez";
// The product's name without blanks: the service's key name and the default data name.
inline constexpr const char* kProductShortName = "ZorvikRurez";
