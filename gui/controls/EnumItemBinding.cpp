#include "gui/controls/EnumItemBinding.h"

#include "core/Utf8.h"
#include "params/EnumItem.h"
#include "params/WidgetKind.h"
#include "settings/WindowTexts.h"


SettingsItem* EnumItemBinding::item() const
{
    SettingsItem* bound = boundItem();
    if (bound == nullptr)
        return nullptr;
    const int kind = bound->widgetKind();
    return kind == TYPE_ENUM || kind == TYPE_ENUMACTION || kind == TYPE_ENUMACTION2 ? bound : nullptr;
}

EnumItem* EnumItemBinding::enumItem() const
{
    return dynamic_cast<EnumItem*>(item());
}

int32_t EnumItemBinding::currentKey(SettingsItem* item)
{
    if (item == nullptr)
        return EnumItem::kNoValue;
    const int32_t count = item->optionCount();
    const int32_t index = item->isUnknownActive() ? count : item->optionIndexOf(static_cast<int32_t>(item->currentValue()));
    return item->isEnumIndexInvalid(index) ? EnumItem::kNoValue : item->optionValueAt(index);
}

bool EnumItemBinding::offersKey(SettingsItem* item, int32_t key)
{
    if (item == nullptr)
        return false;
    if (key == EnumItem::kNoValue)
        return item->isUnknownActive();
    return item->optionIndexOf(key) < item->optionCount();
}

bool EnumItemBinding::applyPick(EnumItem* item, int32_t key)
{
    if (item == nullptr || !offersKey(item, key))
        return false;
    item->activateChoice(key);
    item->execute(0);
    return true;
}

const char* EnumItemBinding::shownValue(SettingsItem* item)
{
    const char* text = item != nullptr ? item->valuePart(0, 0) : nullptr;
    return text == nullptr || *text == '\0' ? nullptr : text;
}

const std::vector<int32_t>& EnumItemBinding::nothingEntered()
{
    static std::vector<int32_t> codePoints;
    static bool built = false;
    static uint32_t builtFor = 0;
    const uint32_t language = WindowTexts::languageChanges();
    if (!built || builtFor != language) {
        codePoints = utf8ToCodePoints(WindowTexts::text(kNothingEntered));
        builtFor = language;
        built = true;
    }
    return codePoints;
}
