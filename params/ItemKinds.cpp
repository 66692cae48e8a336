#include "params/ItemKinds.h"

#include "params/SettingsItem.h"
#include "params/WidgetKind.h"

#include <initializer_list>

namespace {

bool kindIn(const SettingsItem* item, std::initializer_list<int> kinds)
{
    if (item == nullptr)
        return false;
    const int kind = item->widgetKind();
    if (kind < 0 || kind >= kWidgetKindCount)
        return false;
    for (int k : kinds)
        if (k == kind)
            return true;
    return false;
}

bool kindBetween(const SettingsItem* item, int first, int last)
{
    if (item == nullptr)
        return false;
    const int kind = item->widgetKind();
    return kind >= first && kind <= last && kind < kWidgetKindCount;
}

} // namespace

bool isAnyItem(const void*, const SettingsItem* item) { return kindBetween(item, TYPE_EMPTY, TYPE_LISTMANAGER); }
bool isBoolItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_BOOL}); }
bool isSliderItem(const void*, const SettingsItem* item) { return kindBetween(item, TYPE_FLOAT, TYPE_TILT); }
bool isFloatDbItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_FLOATDB}); }
bool isFloatInvDispItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_FLOATINVDISP}); }
bool isFloatRevItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_FLOATREV}); }
bool isTiltItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_TILT}); }
bool isIntegerEntryItem(const void*, const SettingsItem* item)
{
    return kindIn(item, {TYPE_INT, TYPE_HEX, TYPE_DEC, TYPE_LISTMANAGER});
}
bool isHexItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_HEX}); }
bool isDecItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_DEC}); }
bool isPresetsOrTextItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_PRESETS, TYPE_DISPLAYTEXT}); }
bool isEnumItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_ENUM, TYPE_ENUMACTION, TYPE_ENUMACTION2}); }
bool isStringItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_STRING}); }
bool isPeqItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_PEQ}); }
bool isDisplayOneItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_DISPLAYONE}); }
bool isDisplayTwoItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_DISPLAYTWO}); }
bool isDisplayDbsItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_DISPLAYDBS}); }
bool isScopeItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_WAVE, TYPE_MPX, TYPE_GONIO}); }
bool isDcWaveItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_DCWAVE}); }
bool isMpxItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_MPX}); }
bool isPhaseRotatorItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_PHASEROTATOR}); }
bool isAzimuthItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_AZIMUTH}); }
bool isMbBandsItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_MBBANDS}); }
bool isBs412Item(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_BS412}); }
bool isRdsItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_RDS}); }
bool isAsioBufferInfoItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_ASIOBUFFERINFO}); }
bool isButtonItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_BUTTON}); }
bool isResampleItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_RESAMPLE}); }
bool isQuestionItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_QUESTION}); }
bool isWarningItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_WARNING, TYPE_WARNINGMINI}); }
bool isBandpassMiniItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_BANDPASSMINI}); }
bool isRfItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_RF}); }
bool isSpectrumItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_SPECTRUM}); }
bool isGonioItem(const void*, const SettingsItem* item) { return kindIn(item, {TYPE_GONIO}); }
