#pragma once

#include "params/ValueItem.h"

#include <string>

// The value part of text-valued items (the string settings, the text read-outs and the presets
// list): the value items' per-slot state, records, keys and commit rule over four stored texts.
// How two texts compare and how a text is stored both hang on the text's maximum length, which
// only the concrete item knows, so each text item gives its own valuesEqual and storeValue.
//
// The four value places are texts the item owns (std::string), not pointers into text buffers
// of the concrete item: each stored text carries its own storage and length, so no text item
// allocates or frees buffers of its own and a value place is never empty; the settings tree,
// the pages, the model and the preset browser read and hand on the texts as std::string.
class TextValueItem : public ValueItem<std::string> {
public:
    using ValueItem<std::string>::ValueItem;

    // Whether two texts are the same value (as far as the item keeps them).
    bool valuesEqual(const std::string& a, const std::string& b) const override = 0;
    // Writes a text into a stored place (as far as the item keeps it).
    void storeValue(std::string& place, const std::string& value) override = 0;
};
