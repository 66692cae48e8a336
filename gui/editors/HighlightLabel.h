#pragma once

#include "gui/toolkit/TextLabel.h"

#include <vector>

// A text label with highlighted character ranges (the search hits of a preset row), drawn under
// its text as a text entry draws its selection. Ranges that overlap or touch are merged into one.
class HighlightLabel : public TextLabel {
public:
    using TextLabel::TextLabel;

    // Replaces every highlight; an empty list removes them.
    void setHighlights(std::vector<CharRange> ranges);
    const std::vector<CharRange>& highlights() const { return selections_; }
};
