#pragma once

// Names and version under which the program presents itself.

// The product's name as the user sees it.
inline constexpr const char* kProductName = "Zorvik Rurez";
// The product's name without blanks: the service's key name and the default data name.
inline constexpr const char* kProductShortName = "ZorvikRurez";
// The program version shown in reports, the service description and the help.
inline constexpr const char* kProductVersion = "10.11 BETA003";
