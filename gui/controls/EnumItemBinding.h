#pragma once

#include "params/ItemBinding.h"

#include <cstdint>
#include <vector>

class EnumItem;

// The binding of the option lists of the enumerated settings: it answers its item only while
// the item is of an enumerated widget kind (TYPE_ENUM, TYPE_ENUMACTION, TYPE_ENUMACTION2), and
// it carries the questions the lists ask of such an item.
class EnumItemBinding : public ItemBinding {
public:
    using ItemBinding::ItemBinding;
    SettingsItem* item() const override;
    // The bound item as an enumerated item (null as item() is).
    EnumItem* enumItem() const;

    // The key of the current option: -9999 while the item holds its unknown value or its value
    // is in no option.
    static int32_t currentKey(SettingsItem* item);
    // Whether a pick of the key may reach the item: the key is one of its options now, or the
    // unknown key while the unknown option is active. A list that was built before the options
    // changed may still show a row of a vanished option; its pick is refused.
    static bool offersKey(SettingsItem* item, int32_t key);
    // A picked row's key reaches the item: false, and nothing changes, when the item no longer
    // offers it (the list is older than the options). An offered key, the unknown row's -9999
    // while the item holds its unknown value included, is activated and then executed: whether
    // the item takes it and what its action does with it is the item's reading.
    static bool applyPick(EnumItem* item, int32_t key);
    // The text the closed drop-down shows: the value part of the item's label; null when it is
    // missing or empty, and the drop-down shows the placeholder instead.
    static const char* shownValue(SettingsItem* item);
    // The placeholder "-- nothing entered --" as code points in the language in use. Made once
    // and again only after a new language was taken, so that showing it on every update costs no
    // heap call; the same storage is handed out every time. GUI thread only.
    static const std::vector<int32_t>& nothingEntered();
    static constexpr const char* kNothingEntered = "-- nothing entered --";
};
