#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/TextLabel.h"

#include <string>

// The line under the top bar that tells the user of a problem of the program (a screen
// description that could not be read, font files that are missing): the look of the mini
// warning lines, its text wrapped to the width of the window. It never asks for more width than
// the window has: a word longer than the line (a path, a place in a file) is broken between its
// characters. Without a text it takes no room.
class NoticeLine : public BoxContainer {
public:
    explicit NoticeLine(const GuiContext& context);
    ~NoticeLine() override;

    // "" hides the line.
    void setText(const std::string& utf8);
    const TextLabel& label() const { return label_; }

private:
    // The wrapped text, which asks for no width of its own: its height follows the width it gets.
    class Text : public TextLabel {
    public:
        explicit Text(const GuiContext& context);
        Size minimumSize() const override { return Size {0, minimumSize_.height}; }
    };

    Text label_;
};
