#pragma once

#include "platform/AlignedAlloc.h"
#include "platform/TrayService.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class HostWindow;

// The instance's icon in the desktop's notification area while the window is hidden there: a
// live 16 x 16 picture (two level meters, a red cross while processing is bypassed, a red mark
// while the instance warns), a tooltip naming the program, and a menu of its commands: open,
// about, exit, and the bypass when the instance has a bypass switch. The
// menu's commands and clicks arrive through the request function (on the tray's bus thread: it
// must only wake the GUI thread). GUI thread for everything else. Its storage is 64-byte aligned;
// a request that cannot be met writes the allocation message and throws std::bad_alloc.
class TrayIcon : public AlignedStorage64 {
public:
    static constexpr int kSize = 16;
    // Menu commands.
    static constexpr int32_t kCommandExit = 30978;
    static constexpr int32_t kCommandAbout = 30980;
    static constexpr int32_t kCommandOpen = 30981;
    static constexpr int32_t kCommandBypass = 30982;

    // The meter values of one frame: first and second channel of the input and output meters,
    // each 0 .. 1, and whether each meter is in its alarm state.
    struct Levels {
        float input[2] = {0, 0};
        float output[2] = {0, 0};
        bool inputAlarm = false;
        bool outputAlarm = false;
    };

    explicit TrayIcon(std::function<void(int32_t request)> onRequest);
    ~TrayIcon();

    // The tooltip: "[<extra>]    <product>" with extra info, else a custom program name shorter
    // than 100 characters, else the product's name and version; at most 254 characters.
    static std::string tooltipText(const std::string& extraInfo, const std::string& customName);

    // The menu: open, about, the bypass with its check mark while the processing is bypassed,
    // and exit, separators between the first three, in the language in use.
    static std::vector<TrayService::MenuEntry> menuEntries(bool bypassed);

    // Puts the icon into the notification area (once); false when the desktop has no tray.
    // bypassed: the processing is bypassed (the menu's check mark and the picture's cross).
    bool add(const std::string& tooltip, bool bypassed);
    // Takes it out again.
    void remove();
    bool added() const { return added_; }
    // The window the icon stands for while it is open (null otherwise), given by the main window
    // when it has made its OS window and taken back before that goes. The icon's requests do not
    // go to it: they wake the GUI thread, whose host finds the window itself.
    void setWindow(HostWindow* window) { window_ = window; }
    HostWindow* window() const { return window_; }
    // Composes the picture: the base, then the bypass cross (and no meters) or the meters (when
    // levels is given) and the warning mark.
    void render(bool bypassed, bool warning, const Levels* levels);
    // Sends the current picture and the bypass check mark to the tray, and the menu anew when a
    // language was taken since it was last sent.
    void update(bool bypassed);

    const uint32_t* pixels() const { return pixels_.data(); }
    // Draws the meters into the picture: columns 2 .. 13, input rows 2-4 and 5-6, output rows
    // 9-10 and 11-13; a value lights round(12 x value) columns.
    void drawLevels(const Levels& levels);
    // The lit colour of column x (2 .. 13), opaque.
    static uint32_t columnColour(int x);

private:
    std::function<void(int32_t request)> onRequest_;
    TrayService service_;
    std::array<uint32_t, kSize * kSize> pixels_ {};
    std::array<uint32_t, kSize * kSize> sent_ {};
    std::array<uint32_t, kSize * kSize> base_ {};
    std::array<uint32_t, kSize * kSize> bypassCross_ {};
    std::array<uint32_t, kSize * kSize> alertMark_ {};
    bool added_ = false;
    HostWindow* window_ = nullptr;
    bool menuBypassed_ = false;
    // The language count (WindowTexts) the menu was last sent in.
    uint32_t menuLanguage_ = 0;
};
