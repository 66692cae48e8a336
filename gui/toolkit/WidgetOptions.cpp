#include "gui/toolkit/WidgetOptions.h"

#include "gui/host/IconNameTable.h"

#include <string>
#include <vector>

IconFields parseIconName(std::string_view name, int32_t styleCode)
{
    IconFields f;
    f.hasIcon = name.empty() ? 0 : 1;
    if (name.empty())
        return f;
    // Split at every space: two in a row give an empty word, a trailing one none.
    std::vector<std::string_view> words;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == ' ') {
            if (i < name.size() || i > start)
                words.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    if (words.size() < 2)
        return f;
    const std::string_view style = words[0];
    std::string_view glyph = words[1];
    switch (styleCode) {
    case 0: f.iconFace = style == "fab" ? 15 : style == "far" ? 12 : 14; break;
    case 2: f.iconFace = 20; break;
    case 3: f.iconFace = 17; break;
    case 4: f.iconFace = 18; break;
    default: f.iconFace = 14; break;
    }
    if (style == "fas" || style == "far" || style == "fab") {
        if (glyph.substr(0, 3) == "fa-")
            glyph.remove_prefix(3);
        if (!glyph.empty())
            f.iconCode = IconNameTable::instance().find(style, glyph);
    }
    f.secondIconCode = f.iconCode;
    return f;
}
