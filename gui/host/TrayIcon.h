#pragma once

#include "platform/AlignedAlloc.h"
#include "platform/TrayService.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class HostWindow;
class ItemHost;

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

    // model: the instance's model (not owned; may be null). onRequest: where the icon's
    // notification record sends the menu's commands and the clicks. A Windows icon names the
    // window and its callback message in that record; the desktop's tray here is a D-Bus service
    // that calls back on its own thread, so the icon is given the call that wakes the window's
    // thread instead.
    TrayIcon(ItemHost* model, std::function<void(int32_t request)> onRequest);
    ~TrayIcon();

    // The tooltip: "[<extra>]    <product>" with extra info, else a custom program name shorter
    // than 100 characters, else the product's name and version; at most 254 characters.
    static std::string tooltipText(const std::string& extraInfo, const std::string& customName);

    // The menu: open, about, the bypass with its check mark while the processing is bypassed,
    // and exit, separators between the first three, in the language in use.
    static std::vector<TrayService::MenuEntry> menuEntries(bool bypassed);

    // Puts the icon into the notification area (once); false when the desktop has no tray.
    // bypassed: the processing is bypassed (the menu's check mark and the picture's cross);
    // warning: the model's warning flag (the picture's red overlay). The first picture is the
    // background with its overlays, without the meters.
    bool add(const std::string& tooltip, bool bypassed, bool warning);
    // Takes it out again.
    void remove();
    bool added() const { return added_; }
    // The window the icon stands for while it is open (null otherwise), given by the main window
    // when it has made its OS window (attachTrayIcon) and taken back before that goes
    // (detachTrayIcon). The icon's requests do not go to it: they wake the GUI thread, which hands
    // them to the window.
    void setWindow(HostWindow* window) { windowHandle_ = window; }
    HostWindow* window() const { return windowHandle_; }
    ItemHost* model() const { return model_; }
    // Composes the picture: the base, then the bypass cross (and no meters) or the meters (when
    // levels is given) and the warning mark.
    void render(bool bypassed, bool warning, const Levels* levels);
    // Sends the current picture and the bypass check mark to the tray, and the menu anew when a
    // language was taken since it was last sent.
    void update(bool bypassed);

    const uint32_t* pixels() const { return picture_.data(); }
    // The three images the constructor prepares: the base picture, the bypass cross and the
    // alert mark (premultiplied), kSize x kSize each.
    const uint32_t* baseImage() const { return baseImage_.data(); }
    // Draws the meters into the picture: columns 2 .. 13, input rows 2-4 and 5-6, output rows
    // 9-10 and 11-13; a value lights round(12 x value) columns.
    void drawLevels(const Levels& levels);
    // The lit colour of column x (2 .. 13), opaque.
    static uint32_t columnColour(int x);

private:
    // The picture shown in the tray, composed before each refresh.
    std::array<uint32_t, kSize * kSize> picture_ {};
    ItemHost* model_ = nullptr;
    HostWindow* windowHandle_ = nullptr;
    // The notification record: here the desktop's tray service (a StatusNotifierItem on the
    // session bus, which holds the tooltip, the menu and the picture it was last sent) and the
    // call its requests come through.
    std::function<void(int32_t request)> onRequest_;
    TrayService service_;
    // The icon is in the notification area.
    bool added_ = false;
    std::array<uint32_t, kSize * kSize> baseImage_ {};
    std::array<uint32_t, kSize * kSize> bypassMark_ {};
    std::array<uint32_t, kSize * kSize> alertMark_ {};
    // The picture last sent over the bus (only a changed one goes again).
    std::array<uint32_t, kSize * kSize> sent_ {};
    bool menuBypassed_ = false;
    // The language count (WindowTexts) the menu was last sent in.
    uint32_t menuLanguage_ = 0;
};
