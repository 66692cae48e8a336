#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/TextLabel.h"

#include <string>

// The line under the top bar that tells the user of a problem of the program (a screen
// description that could not be read, font files that are missing, a failure the message channel
// reports): the look of the mini warning lines, its text wrapped to the width of the window, and
// a close cross at its end with which the user dismisses a notice once read, as the notices'
// cross does. It never asks for more width than the window has: a word longer than the line (a
// path, a place in a file) is broken between its characters. Without a text it takes no room.
class NoticeLine : public BoxContainer {
public:
    explicit NoticeLine(const GuiContext& context);
    ~NoticeLine() override;

    // "" hides the line.
    void setText(const std::string& utf8);
    const TextLabel& label() const { return label_; }
    IconWidget& closeIcon() { return closeIcon_; }
    // The cross: hides the line when the press is on it (the cross takes the pointer).
    bool onCloseIconPressed(HostWindow* window);

private:
    // The wrapped text, which asks for no width of its own: its height follows the width it gets.
    class Text : public TextLabel {
    public:
        explicit Text(const GuiContext& context);
        Size minimumSize() const override { return Size {0, minimumSize_.height}; }
    };

    bool onCloseHover(HostWindow* window) { return closeIcon_.applyCursor(window); }

    Text label_;
    IconWidget closeIcon_;
    MemberDelegate<NoticeLine> closePress_;
    MemberDelegate<NoticeLine> closeHover_;
};
