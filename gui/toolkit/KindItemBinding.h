#pragma once

#include "params/ItemBinding.h"

#include <memory>

// The binding of a control or display that can show only some widget kinds: it answers its item
// only while the item's kind passes the widget's kind test (one of the tests of params/ItemKinds),
// so a widget never reads another kind's value.
class KindItemBinding : public ItemBinding {
public:
    using KindTest = bool (*)(const void* context, const SettingsItem* item);

    KindItemBinding(KindTest test, SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem = nullptr);
    // The same binding with the kind test last, as the display widgets give it.
    KindItemBinding(SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem, KindTest test)
        : KindItemBinding(test, item, widget, secondItem)
    {
    }

    SettingsItem* item() const override;

private:
    KindTest test_;
};

// Makes a control's own binding to its item and second item; a control body that serves several
// kinds takes the maker of the instance it builds.
using KindBindingMaker = std::unique_ptr<KindItemBinding> (*)(SettingsItem* item, BoundWidget* control,
                                                             SettingsItem* secondItem);

// The maker of the binding class Binding (a KindItemBinding taking item, control, second item).
template <class Binding>
std::unique_ptr<KindItemBinding> makeKindBinding(SettingsItem* item, BoundWidget* control, SettingsItem* secondItem)
{
    return std::make_unique<Binding>(item, control, secondItem);
}
