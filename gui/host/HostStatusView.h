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
// up under the pointer. It draws with the same regions, fonts and theme the widgets use.
class HostStatusView : public RootView {
public:
    HostStatusView(std::string title, std::string status);
    ~HostStatusView() override;

    void attach(HostWindow& window) override;
    Size layout(Size client) override;
    Size minimumSize() const override;
    void draw(ImageSurface& surface, bool full) override;
    bool deliver(WindowEventKind kind) override;

    // Replaces the status line (a message for the user).
    void setStatus(const std::string& status);
    // The name shown for an event kind ("Left press", ...).
    static const char* eventName(WindowEventKind kind);
    // The hover block's rectangle in the last layout.
    Rect hoverBlock() const { return hoverBlock_; }
    bool hovered() const { return hovered_; }

private:
    void setText(TextLayout& layout, const std::string& text);
    void computeLayout();

    HostWindow* window_ = nullptr;
    std::string title_;
    std::string status_;
    std::string lastInput_;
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
