#pragma once

class SettingsItem;

// Item kind tests: whether an item's widget kind is one that a widget can show. The widgets'
// bindings answer their item only when their test holds. A null item and kinds outside
// 0 .. 53 give false. The context is not looked at; the bindings pass null.

// Every kind but TYPE_DUMMY (page and popup dialogs).
bool isAnyItem(const void* context, const SettingsItem* item);
// TYPE_BOOL (switches).
bool isBoolItem(const void* context, const SettingsItem* item);
// TYPE_FLOAT .. TYPE_TILT (the generic slider).
bool isSliderItem(const void* context, const SettingsItem* item);
// TYPE_FLOATDB.
bool isFloatDbItem(const void* context, const SettingsItem* item);
// TYPE_FLOATINVDISP.
bool isFloatInvDispItem(const void* context, const SettingsItem* item);
// TYPE_FLOATREV.
bool isFloatRevItem(const void* context, const SettingsItem* item);
// TYPE_TILT.
bool isTiltItem(const void* context, const SettingsItem* item);
// TYPE_INT, TYPE_HEX, TYPE_DEC and TYPE_LISTMANAGER (integer text entries).
bool isIntegerEntryItem(const void* context, const SettingsItem* item);
// TYPE_HEX.
bool isHexItem(const void* context, const SettingsItem* item);
// TYPE_DEC.
bool isDecItem(const void* context, const SettingsItem* item);
// TYPE_PRESETS and TYPE_DISPLAYTEXT (entries that show an item's text).
bool isPresetsOrTextItem(const void* context, const SettingsItem* item);
// TYPE_ENUM, TYPE_ENUMACTION and TYPE_ENUMACTION2 (drop-downs).
bool isEnumItem(const void* context, const SettingsItem* item);
// TYPE_STRING.
bool isStringItem(const void* context, const SettingsItem* item);
// TYPE_PEQ.
bool isPeqItem(const void* context, const SettingsItem* item);
// TYPE_DISPLAYONE.
bool isDisplayOneItem(const void* context, const SettingsItem* item);
// TYPE_DISPLAYTWO.
bool isDisplayTwoItem(const void* context, const SettingsItem* item);
// TYPE_DISPLAYDBS.
bool isDisplayDbsItem(const void* context, const SettingsItem* item);
// TYPE_WAVE, TYPE_MPX and TYPE_GONIO (scopes).
bool isScopeItem(const void* context, const SettingsItem* item);
// TYPE_DCWAVE.
bool isDcWaveItem(const void* context, const SettingsItem* item);
// TYPE_MPX.
bool isMpxItem(const void* context, const SettingsItem* item);
// TYPE_PHASEROTATOR.
bool isPhaseRotatorItem(const void* context, const SettingsItem* item);
// TYPE_AZIMUTH.
bool isAzimuthItem(const void* context, const SettingsItem* item);
// TYPE_MBBANDS.
bool isMbBandsItem(const void* context, const SettingsItem* item);
// TYPE_BS412.
bool isBs412Item(const void* context, const SettingsItem* item);
// TYPE_RDS.
bool isRdsItem(const void* context, const SettingsItem* item);
// TYPE_ASIOBUFFERINFO.
bool isAsioBufferInfoItem(const void* context, const SettingsItem* item);
// TYPE_BUTTON.
bool isButtonItem(const void* context, const SettingsItem* item);
// TYPE_RESAMPLE.
bool isResampleItem(const void* context, const SettingsItem* item);
// TYPE_QUESTION.
bool isQuestionItem(const void* context, const SettingsItem* item);
// TYPE_WARNING and TYPE_WARNINGMINI.
bool isWarningItem(const void* context, const SettingsItem* item);
// TYPE_BANDPASSMINI.
bool isBandpassMiniItem(const void* context, const SettingsItem* item);
// TYPE_RF.
bool isRfItem(const void* context, const SettingsItem* item);
// TYPE_SPECTRUM.
bool isSpectrumItem(const void* context, const SettingsItem* item);
// TYPE_GONIO.
bool isGonioItem(const void* context, const SettingsItem* item);
