#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/TextLabel.h"

#include <string>

// The line of two texts of a meter panel, laid over its bar: a title (a status text, or the
// read-out's caption) on the left and a value on the right, in the meter text look, whose
// highlight state shows a bright status. Both labels take no room while empty.
class ValueTextBlock {
public:
    // Style of the two labels: the meter text look.
    static constexpr int kMeterTextStyle = 7;

    // Room of the two texts: 127 and 31 characters.
    static constexpr size_t kTitleRoom = 127;
    static constexpr size_t kValueRoom = 31;

    ValueTextBlock(const GuiContext& context, const std::string& title);

    TextLabel& titleLabel() { return titleLabel_; }
    TextLabel& valueLabel() { return valueLabel_; }
    BoxContainer& textRow() { return textRow_; }
    // Sets a text, cut to the label's room.
    void setTitle(const std::string& text);
    void setValue(const std::string& text);
    const std::string& title() const { return titleText_; }
    const std::string& value() const { return valueText_; }

private:
    std::string titleText_;
    TextLabel titleLabel_;
    std::string valueText_;
    TextLabel valueLabel_;
    BoxContainer textRow_;
};
