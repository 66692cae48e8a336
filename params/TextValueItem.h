#pragma once

#include "params/ValueItem.h"

#include <string>

// The value part of text-valued items (the string settings, the text read-outs and the presets
// list): the value items' per-slot state, records, keys and commit rule over four stored texts.
// How two texts compare and how a text is stored both hang on the text's maximum length, which
// only the concrete item knows, so each text item gives its own valuesEqual and storeValue.
//
// The four value places are pointers, null after construction: the concrete item owns the four
// text buffers and points the places at them (setValuePlaces) before it stores its first text.
class TextValueItem : public ValueItem<std::string> {
public:
    using ValueItem<std::string>::ValueItem;

    // Whether two texts are the same value (as far as the item keeps them).
    bool valuesEqual(const std::string& a, const std::string& b) const override = 0;
    // Writes a text into a stored place (as far as the item keeps it).
    void storeValue(std::string& place, const std::string& value) override = 0;

    // The text buffer a value kind's place points at (null while the place is empty).
    const std::string* valuePlace(int32_t kind) const { return stored_.values[slotOf(kind)]; }

protected:
    // Points the four value places at the concrete item's text buffers, in the places' order
    // (current, factory default, preset value, last loaded); null empties them.
    void setValuePlaces(std::string* texts)
    {
        for (int i = 0; i < 4; ++i)
            stored_.values[i] = texts != nullptr ? &texts[i] : nullptr;
    }
};
