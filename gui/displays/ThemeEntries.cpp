#include "gui/displays/ThemeEntries.h"

#include "gui/host/ColourTheme.h"

uint32_t themeColour(const ColourTheme* theme, int entry)
{
    if (theme == nullptr || entry < 116 || entry > 143)
        return 0;
    return theme->colour(entry - 116);
}
