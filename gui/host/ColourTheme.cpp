#include "gui/host/ColourTheme.h"

#include "gui/host/GuiSettings.h"
#include "gui/host/PixelOps.h"

#include <algorithm>

namespace {

uint32_t ink(bool light, uint32_t alpha)
{
    return (alpha << 24) | (light ? 0x000000u : 0xFFFFFFu);
}

} // namespace

ColourTheme::ColourTheme()
{
    style(0).setAlpha(0.0f);
    style(1).setTextColour(0xFFFF0000, 0, 0, false);
    style(3).setTextColour(0xFFFF0000, 0, 0, false);
    style(2).setTextColour(0xFF00FF00, 0, 0, false);
    style(4).mergeFrom(style(0));
    applySettings(nullptr);
    // Style 4's text takes colour-table entries 2 and 1 as the table holds them once filled
    // (read before the first application they would both be 0 and the text invisible).
    style(4).setTextColour(colourTable[2], 0, 0, false);
    style(4).setTextColour(colourTable[1], 8, 0, false);
}

uint32_t ColourTheme::resolve(ThemeTerm term, uint32_t value) const
{
    const Terms& t = terms_;
    switch (term) {
    case ThemeTerm::Fixed: return value;
    case ThemeTerm::Dark: return t.dark;
    case ThemeTerm::Light: return t.light;
    case ThemeTerm::Accent: return t.accent;
    case ThemeTerm::Background: return t.background;
    case ThemeTerm::Panel: return t.panel;
    case ThemeTerm::DarkShade: return t.darkShade;
    case ThemeTerm::PanelShade: return t.panelShade;
    case ThemeTerm::DeepRed: return t.deepRed;
    case ThemeTerm::RedTint: return t.redTint;
    case ThemeTerm::InverseBackground: return t.inverseBackground;
    case ThemeTerm::BlockFaded: return t.blockFaded;
    case ThemeTerm::InkPanel: return ink(t.panelLight, value);
    case ThemeTerm::InkBackground: return ink(t.backgroundLight, value);
    case ThemeTerm::InkDark: return ink(t.darkLight, value);
    case ThemeTerm::InkDarkShade: return ink(t.darkShadeLight, value);
    }
    return value;
}

std::optional<bool> ColourTheme::lightDecision(ThemeTerm term) const
{
    switch (term) {
    case ThemeTerm::Panel: return terms_.panelLight;
    case ThemeTerm::Background: return terms_.backgroundLight;
    case ThemeTerm::Dark: return terms_.darkLight;
    case ThemeTerm::DarkShade: return terms_.darkShadeLight;
    default: return std::nullopt;
    }
}

void ColourTheme::applySettings(const GuiSettings* settings)
{
    if (settings != nullptr) {
        uint32_t* colours[5] = {&mainDark, &mainLight, &mainAccent, &backgroundColour, &blockColour};
        for (int i = 0; i < 5; ++i) {
            int64_t v = 0;
            if (settings->readInt(kSettingIds[i], v))
                *colours[i] = static_cast<uint32_t>(v);
        }
        GuiSettings::FloatSetting fade;
        if (settings->readFloat(kSettingIds[5], fade))
            blockFade = fade.current;
    }

    Terms& t = terms_;
    t.dark = mainDark | 0xFF000000u;
    t.light = mainLight | 0xFF000000u;
    t.accent = mainAccent | 0xFF000000u;
    t.background = backgroundColour | 0xFF000000u;
    const uint32_t blockAlpha = static_cast<uint32_t>(std::max(std::min(blockFade, 1.0f), 0.0f) * 255.0f);
    t.blockFaded = (blockColour & 0x00FFFFFFu) | (blockAlpha << 24);
    t.panel = blendArgb(t.background, t.blockFaded);
    t.panelLight = isLightColour(t.panel);
    t.backgroundLight = isLightColour(t.background);
    t.darkLight = isLightColour(t.dark);
    t.darkShade = blendArgb(t.dark, ink(t.darkLight, 0x33));
    t.darkShadeLight = isLightColour(t.darkShade);
    t.panelShade = blendArgb(t.blockFaded, ink(t.panelLight, 0x33));
    t.deepRed = blendArgb(0xFFFF0000u, 0xCC000000u);
    t.redTint = blendArgb(0xFFFF0000u, ink(t.panelLight, 0x19));
    t.inverseBackground = (~backgroundColour & 0x00FFFFFFu) | 0xFF000000u;

    for (size_t i = 0; i < kProgramSize; ++i) {
        const ThemeStep& s = kProgram[i];
        WidgetStyle& entry = style(s.entry);
        switch (s.op) {
        case ThemeOp::SetColour: {
            const uint32_t colour = resolve(s.term, s.value);
            if (s.target == ThemeTarget::Fill)
                entry.setColour(colour, s.mask, 0, s.blend);
            else if (s.target == ThemeTarget::Content)
                entry.setContentColour(colour, s.mask, 0, s.blend);
            else
                entry.setTextColour(colour, s.mask, 0, s.blend);
            break;
        }
        case ThemeOp::Inherit:
            entry.mergeFrom(style(s.source));
            break;
        case ThemeOp::InheritIfLight:
            // The program names only terms with a stored decision (a test holds the data to it).
            entry.mergeFrom(style(lightDecision(s.term).value_or(false) ? s.source : s.otherSource));
            break;
        case ThemeOp::FillAlpha:
            entry.setAlpha(s.alpha);
            break;
        }
    }
    for (size_t i = 0; i < colourTable.size(); ++i)
        colourTable[i] = resolve(kColourTable[i].term, kColourTable[i].value);
}
