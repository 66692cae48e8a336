#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/TextLabel.h"

#include <string>
#include <vector>

// The line under the top bar that tells the user of a problem of the program (a screen
// description that could not be read, font files that are missing, a failure the message channel
// reports, a line told on the terminal): the look of the mini warning lines, its text wrapped to
// the width of the window, and a close cross at its end with which the user dismisses a notice
// once read, as the notices' cross does. It never asks for more width than the window has: a
// word longer than the line (a path, a place in a file) is broken between its characters.
// Without a text it takes no room.
//
// Several things may be told at once (a start that sets a damaged settings file aside and finds
// no sound device): the line keeps every one until the user has closed it. It shows the most
// pressing of them, the oldest first among equals, and how many more wait behind it; closing the
// one shown brings up the next.
class NoticeLine : public BoxContainer {
public:
    // How pressing a line is, the least first.
    enum class Kind {
        // A line told on the terminal and the TCP console as it happened (a sound device, a
        // refused priority, a console event).
        Told,
        // A report of the program's (a settings file set aside, an error, a description that
        // could not be read, missing fonts).
        Report,
        // What came of the user's own press (an address that cannot be opened): shown at once,
        // in place of the answer to an earlier press, which the user has seen.
        Answer,
    };
    struct Line {
        std::string text;
        Kind kind;
    };
    // Lines kept at most; beyond them the oldest of the least pressing kind that is not shown
    // goes (the terminal and the exceptions log keep them all).
    static constexpr std::size_t kKept = 16;

    explicit NoticeLine(const GuiContext& context);
    ~NoticeLine() override;

    // Adds a line (an empty text adds none). A text the line holds already is not added again;
    // it takes the more pressing of the two kinds.
    void add(const std::string& utf8, Kind kind);
    // The lines held, in the order they came (the one shown among them).
    const std::vector<Line>& lines() const { return lines_; }

    // The text shown ("" while the line is hidden), and how many more wait ("(2 more)").
    const TextLabel& label() const { return label_; }
    const TextLabel& countLabel() const { return count_; }
    IconWidget& closeIcon() { return closeIcon_; }
    const IconWidget& closeIcon() const { return closeIcon_; }
    // The cross: closes the line shown when the press is on it (the cross takes the pointer);
    // the next line shows, or the line hides.
    bool onCloseIconPressed(HostWindow* window);

private:
    // The wrapped text, which asks for no width of its own: its height follows the width it gets.
    class Text : public TextLabel {
    public:
        explicit Text(const GuiContext& context);
        Size minimumSize() const override { return Size {0, minimumSize_.height}; }
    };

    bool onCloseHover(HostWindow* window) { return closeIcon_.applyCursor(window); }
    // The line to show: the most pressing, the oldest among equals; lines_.size() when none.
    std::size_t shownIndex() const;
    // Shows the line to show and the count of the others.
    void showCurrent();

    std::vector<Line> lines_;
    Text label_;
    TextLabel count_;
    IconWidget closeIcon_;
    MemberDelegate<NoticeLine> closePress_;
    MemberDelegate<NoticeLine> closeHover_;
};
