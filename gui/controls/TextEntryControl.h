#pragma once

#include "gui/controls/DecItemBinding.h"
#include "gui/controls/HexItemBinding.h"
#include "gui/controls/StringItemBinding.h"
#include "gui/controls/TextItemBinding.h"
#include "gui/controls/ValueEntryField.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/TextLabel.h"

#include <memory>
#include <utility>
#include <variant>

class SettingsItem;

// The row of a setting typed as text: the item's short label (unless the place asks for none)
// and a value entry field that shows the item's value text and, on a press or Enter, edits it.
// The item parses and checks what is typed; a refused text leaves the value. The control hides
// with its item, dims while the item (the label: the second item) is not enabled and takes no
// typing while the item is not editable. One body serves four kinds of item, which differ only
// in the binding they make, which answers only for their kinds.
class TextEntryControl : public BoxContainer {
public:
    // Binding: the instance's binding class, which the control holds in place.
    template <class Binding>
    TextEntryControl(std::in_place_type_t<Binding> binding, const GuiContext& context, SettingsItem* item,
                     ItemTextInterface* text, bool entryFlag, bool showLabel, SettingsItem* secondItem)
        : BoxContainer(0), entry_(context, text, entryFlag), binding_(binding, item, this, secondItem)
    {
        build(context, item, showLabel);
    }
    ~TextEntryControl() override;

    ValueEntryField& entry() { return entry_; }
    TextLabel* label() { return label_.get(); }
    KindItemBinding& binding()
    {
        return std::visit([](KindItemBinding& held) -> KindItemBinding& { return held; }, binding_);
    }

    void setEnabled(bool enabled) override;
    void update() override;
    void childrenChanged() override;

private:
    // The rest of the construction, after the members: label, children, help, first refresh.
    void build(const GuiContext& context, SettingsItem* item, bool showLabel);

    ValueEntryField entry_;
    std::unique_ptr<TextLabel> label_;
    // The control's own binding, of the class of the instance built (one body serves the four
    // kinds).
    std::variant<TextItemBinding, StringItemBinding, HexItemBinding, DecItemBinding> binding_;
};

// The editable read-out text (TYPE_DISPLAYTEXT items whose text has a value part, and the
// presets item's text).
class DisplayTextEntry : public TextEntryControl {
public:
    DisplayTextEntry(const GuiContext& context, SettingsItem* item, bool entryFlag, bool showLabel,
                     SettingsItem* secondItem);

    // The binding as its own kind, which answers with the whole item.
    TextItemBinding& binding() { return static_cast<TextItemBinding&>(TextEntryControl::binding()); }
};

// A free text (TYPE_STRING): server addresses, lists of frequencies, RadioTexts.
class StringEntry : public TextEntryControl {
public:
    StringEntry(const GuiContext& context, SettingsItem* item, bool entryFlag, bool showLabel, SettingsItem* secondItem);

    // The binding as its own kind, which answers with the whole item.
    StringItemBinding& binding() { return static_cast<StringItemBinding&>(TextEntryControl::binding()); }
};

// A hexadecimal number (TYPE_HEX): the item takes the first run of hexadecimal digits typed.
class HexEntry : public TextEntryControl {
public:
    HexEntry(const GuiContext& context, SettingsItem* item, bool entryFlag, bool showLabel, SettingsItem* secondItem);

    // The binding as its own kind, which answers with the whole item.
    HexItemBinding& binding() { return static_cast<HexItemBinding&>(TextEntryControl::binding()); }
};

// A decimal number (TYPE_DEC): the item takes the first run of decimal digits typed.
class DecEntry : public TextEntryControl {
public:
    DecEntry(const GuiContext& context, SettingsItem* item, bool entryFlag, bool showLabel, SettingsItem* secondItem);

    // The binding as its own kind, which answers with the whole item.
    DecItemBinding& binding() { return static_cast<DecItemBinding&>(TextEntryControl::binding()); }
};
