#pragma once

class SettingsItem;

// Item kind tests: whether an item's widget kind is one that a widget can show. The widgets'
// bindings answer their item only when their test holds. A null item and kinds outside
// 0 .. 53 give false.

// Every kind but TYPE_DUMMY (page and popup dialogs).
bool isAnyItem(const SettingsItem* item);
// TYPE_BOOL (switches).
bool isBoolItem(const SettingsItem* item);
// TYPE_FLOAT .. TYPE_TILT (the generic slider).
bool isSliderItem(const SettingsItem* item);
// TYPE_FLOATDB.
bool isFloatDbItem(const SettingsItem* item);
// TYPE_FLOATINVDISP.
bool isFloatInvDispItem(const SettingsItem* item);
// TYPE_FLOATREV.
bool isFloatRevItem(const SettingsItem* item);
// TYPE_TILT.
bool isTiltItem(const SettingsItem* item);
// TYPE_INT, TYPE_HEX, TYPE_DEC and TYPE_LISTMANAGER (integer text entries).
bool isIntegerEntryItem(const SettingsItem* item);
// TYPE_HEX.
bool isHexItem(const SettingsItem* item);
// TYPE_DEC.
bool isDecItem(const SettingsItem* item);
// TYPE_PRESETS and TYPE_DISPLAYTEXT (entries that show an item's text).
bool isPresetsOrTextItem(const SettingsItem* item);
// TYPE_ENUM, TYPE_ENUMACTION and TYPE_ENUMACTION2 (drop-downs).
bool isEnumItem(const SettingsItem* item);
// TYPE_STRING.
bool isStringItem(const SettingsItem* item);
// TYPE_PEQ.
bool isPeqItem(const SettingsItem* item);
// TYPE_DISPLAYONE.
bool isDisplayOneItem(const SettingsItem* item);
// TYPE_DISPLAYTWO.
bool isDisplayTwoItem(const SettingsItem* item);
// TYPE_DISPLAYDBS.
bool isDisplayDbsItem(const SettingsItem* item);
// TYPE_WAVE, TYPE_MPX and TYPE_GONIO (scopes).
bool isScopeItem(const SettingsItem* item);
// TYPE_DCWAVE.
bool isDcWaveItem(const SettingsItem* item);
// TYPE_MPX.
bool isMpxItem(const SettingsItem* item);
// TYPE_PHASEROTATOR.
bool isPhaseRotatorItem(const SettingsItem* item);
// TYPE_AZIMUTH.
bool isAzimuthItem(const SettingsItem* item);
// TYPE_MBBANDS.
bool isMbBandsItem(const SettingsItem* item);
// TYPE_BS412.
bool isBs412Item(const SettingsItem* item);
// TYPE_RDS.
bool isRdsItem(const SettingsItem* item);
// TYPE_ASIOBUFFERINFO.
bool isAsioBufferInfoItem(const SettingsItem* item);
// TYPE_BUTTON.
bool isButtonItem(const SettingsItem* item);
// TYPE_RESAMPLE.
bool isResampleItem(const SettingsItem* item);
// TYPE_QUESTION.
bool isQuestionItem(const SettingsItem* item);
// TYPE_WARNING and TYPE_WARNINGMINI.
bool isWarningItem(const SettingsItem* item);
// TYPE_BANDPASSMINI.
bool isBandpassMiniItem(const SettingsItem* item);
// TYPE_RF.
bool isRfItem(const SettingsItem* item);
// TYPE_SPECTRUM.
bool isSpectrumItem(const SettingsItem* item);
// TYPE_GONIO.
bool isGonioItem(const SettingsItem* item);
