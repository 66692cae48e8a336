#pragma once

#include "gui/host/RootView.h"
#include "gui/host/TextLayout.h"

#include <memory>
#include <string>
#include <vector>

class HostWindow;

// What the window shows until the screen description gives it a widget tree: the theme's
// background and title bar with the program's name, a panel with the status line (the last
// message the program showed) and the last input the window received, and a block that lights
// up under the pointer. It draws with the same regions, fonts and theme the widgets use. Its own
// texts are in the language in use, and follow a language taken while it shows; the program's
// messages on the status line are shown as they come.
class HostStatusView : public RootView {
public:
    explicit HostStatusView(std::string title);
    ~HostStatusView() override;

    void attach(HostWindow& window) override;
    Size layout(Size client) override;
    Size minimumClientSize() const override;
    void draw(ImageSurface& surface, bool full) override;
    bool deliver(WindowEventKind kind) override;

    // Replaces the status line (a message for the user).
    void setStatus(const std::string& status);
    // The name shown for an event kind ("Left press", ...) in the language in use; empty for a
    // kind the view does not name (a pointer move among them).
    static std::string eventName(WindowEventKind kind);
    // The hover block's rectangle in the last layout.
    Rect hoverBlock() const { return hoverBlock_; }
    bool hovered() const { return hovered_; }

private:
    void setText(TextLayout& layout, const std::string& text);
    void computeLayout();
    // The texts in the language in use: the status line (while no message replaced it), the last
    // input and the hover block's.
    std::string statusShown() const;
    std::string lastInputShown() const;
    // Lays out the texts anew when a language was taken since they were laid out.
    void followLanguage();

    HostWindow* window_ = nullptr;
    std::string title_;
    // The last message; while none came (statusGiven_ false) the view's own text stands there.
    std::string status_;
    bool statusGiven_ = false;
    // The last input named (EVENT_POINTER_MOVE: none yet) and the character it typed.
    WindowEventKind lastInput_ = EVENT_POINTER_MOVE;
    int32_t lastCharacter_ = 0;
    uint32_t language_ = 0;
    std::unique_ptr<TextLayout> titleText_;
    std::unique_ptr<TextLayout> statusText_;
    std::unique_ptr<TextLayout> inputText_;
    std::unique_ptr<TextLayout> hoverText_;
    Size size_ {};
    Rect topBar_ {};
    Rect panel_ {};
    Rect hoverBlock_ {};
    bool hovered_ = false;
    bool dirty_ = true;
};
