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

    // Screen depths (bits per pixel) with an icon form of their own; every other depth gets the
    // 1-bit form. kDefaultScreenDepth is taken where no screen can be asked (see add).
    static constexpr int32_t kFullColourDepth = 32;
    static constexpr int32_t kHighColourDepth = 16;
    static constexpr int32_t kDefaultScreenDepth = 32;

    // Puts the icon into the notification area (once); false when the desktop has no tray.
    // tooltip: the composed text (tooltipText), kept in tooltip() cut to 254 characters.
    // bypassed: the processing is bypassed (the menu's check mark and the picture's cross);
    // warning: the model's warning flag (the picture's red overlay). Probes the screen's depth
    // through the window (screenBitsPerPixel): without a window, or when the window system
    // cannot tell, the depth of an earlier probe stays, and before any the icon takes
    // kDefaultScreenDepth. The first picture is the background with its overlays, without the
    // meters, in the icon form of that depth (buildIcon).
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
    // Sends the current picture, in the icon form of the probed screen depth, and the bypass
    // check mark to the tray, and the menu anew when a language was taken since it was last sent.
    void update(bool bypassed);

    // Builds the icon of the picture for a screen of bitsPerPixel: at 32 the colour bits are the
    // picture itself, alpha included; at 16 every pixel goes into pixels16 in 5-6-5 form
    // (pixel565, alpha dropped); at any other depth (0 too) into pixels1 (pixelLit; 16 rows of 2
    // bytes, the first byte's top bit column 0). The mask (andMask) is all zero: every pixel is
    // shown. Returns the icon's kSize x kSize pixels as the desktop's tray takes them: its
    // service carries 32-bit ARGB pictures only, so the 16- and 1-bit forms go expanded to 32
    // bits (each 5- or 6-bit field with its top bits repeated below it; a 1 bit white and a 0
    // black, opaque), and a 16- or 1-bit screen shows the look of its own form.
    const uint32_t* buildIcon(int32_t bitsPerPixel);
    // One pixel word in 5-6-5 form: (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3.
    static uint16_t pixel565(uint32_t pixel);
    // One pixel word's bit in the 1-bit form: set when red or green is 128 or more.
    static bool pixelLit(uint32_t pixel);
    // The tooltip last added (NUL-terminated, at most 254 characters).
    const char* tooltip() const { return tooltip_; }
    const uint8_t* andMask() const { return andMask_; }
    const uint16_t* pixels16() const { return pixels16_; }
    const uint8_t* pixels1() const { return pixels1_; }
    // Bits per pixel of the screen from the last probe (0 until the first add).
    int32_t screenBitsPerPixel() const { return screenBitsPerPixel_; }

    const uint32_t* pixels() const { return picture_.data(); }
    // The three images the constructor prepares: the base picture, the bypass cross and the
    // alert mark (premultiplied), kSize x kSize each.
    const uint32_t* baseImage() const { return baseImage_.data(); }
    // Draws the instance's two level meters (the input meter OUTPUT_LEVEL_INPUT2 and the output
    // meter OUTPUT_LEVEL_HARDLIMIT2, each with the alarm its hold value gives) into the picture:
    // columns 2 .. 13, input rows 2-4 and 5-6, output rows 9-10 and 11-13; a value lights
    // round(12 x value) columns.
    // The icon is handed the values rather than the display delay and the levels-shown switch
    // with which it would read the two meter items itself: the reads need the processor's
    // display rate and whether the runner has processed audio, which the window layer reaches
    // only through its host's calls. The host's frame step reads the items (readTrayLevels,
    // through GuiHostSetup::trayLevels, which is false while no levels are shown) and passes no
    // values (render with null) when there are none to show.
    void drawMeters(const Levels& levels);
    // The lit colour of column x (2 .. 13), opaque.
    static uint32_t columnColour(int x);

private:
    void probeScreenDepth();

    // The picture shown in the tray, composed before each refresh.
    std::array<uint32_t, kSize * kSize> picture_ {};
    ItemHost* model_ = nullptr;
    HostWindow* windowHandle_ = nullptr;
    // The composed tooltip, the icon's mask (all zero) and the picture's 5-6-5 and 1-bit forms.
    char tooltip_[256] = {};
    uint8_t andMask_[2 * kSize] = {};
    uint16_t pixels16_[kSize * kSize] = {};
    uint8_t pixels1_[2 * kSize] = {};
    // The notification record: here the desktop's tray service (a StatusNotifierItem on the
    // session bus, which holds the tooltip, the menu and the picture it was last sent) and the
    // call its requests come through.
    std::function<void(int32_t request)> onRequest_;
    TrayService service_;
    int32_t screenBitsPerPixel_ = 0;
    // The icon is in the notification area.
    bool added_ = false;
    std::array<uint32_t, kSize * kSize> baseImage_ {};
    std::array<uint32_t, kSize * kSize> bypassMark_ {};
    std::array<uint32_t, kSize * kSize> alertMark_ {};
    // The program's own additions, after the record's fields.
    // The icon of the last buildIcon as the tray service takes it (32-bit ARGB).
    std::array<uint32_t, kSize * kSize> icon_ {};
    // The icon last sent over the bus (only a changed one goes again).
    std::array<uint32_t, kSize * kSize> sent_ {};
    bool menuBypassed_ = false;
    // The language count (WindowTexts) the menu was last sent in.
    uint32_t menuLanguage_ = 0;
};
