#include "gui/host/TrayIcon.h"

#include "core/ProductInfo.h"
#include "gui/host/HostWindow.h"
#include "gui/host/PixelOps.h"
#include "settings/WindowTexts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kN = TrayIcon::kSize;
const Rect kAll {0, kN, 0, kN};

} // namespace

std::vector<TrayService::MenuEntry> TrayIcon::menuEntries(bool bypassed)
{
    // The entries are in the language in use; the program's name stays as it is.
    std::vector<TrayService::MenuEntry> entries = {
        {kCommandOpen, WindowTexts::format("Open {}", {kProductName}), false, false},
        {1, "", false, false},
        {kCommandAbout, WindowTexts::format("About {}", {kProductName}), false, false},
        {2, "", false, false},
    };
    entries.push_back({kCommandBypass, WindowTexts::text("Bypass processing"), true, bypassed});
    entries.push_back({kCommandExit, WindowTexts::text("Exit"), false, false});
    return entries;
}

TrayIcon::TrayIcon(ItemHost* model, std::function<void(int32_t request)> onRequest)
    : model_(model), onRequest_(std::move(onRequest))
{
    // Base: a soft gradient from the light accent at the top left to the title-bar colour.
    for (int y = 0; y < kN; ++y)
        for (int x = 0; x < kN; ++x) {
            const uint32_t a = static_cast<uint32_t>(std::min(1.0f, std::sqrt(static_cast<float>(x * y)) / 16.0f) * 255.0f);
            uint32_t p = 0xFF00D2FFu;
            blendPixelOver(&p, scaleArgbAlpha(0x821E82u, a));
            baseImage_[static_cast<size_t>(y * kN + x)] = p;
        }
    // Bypass: two red diagonals of 2 x 2 squares.
    for (int i = 3; i <= 11; ++i) {
        fillRect(bypassMark_.data(), kN, kAll, Rect {i, i + 2, i, i + 2}, 0xFFFF0000u);
        fillRect(bypassMark_.data(), kN, kAll, Rect {14 - i, 16 - i, i, i + 2}, 0xFFFF0000u);
    }
    // Alert: a small red exclamation sign in the middle, an opaque bar and dot on a translucent
    // red plate with a fainter rim; the rest of the picture stays as it is.
    fillRect(alertMark_.data(), kN, kAll, Rect {5, 11, 1, 15}, 0x66FF0000u);
    fillRect(alertMark_.data(), kN, kAll, Rect {6, 10, 2, 14}, 0xCCFF0000u);
    fillRect(alertMark_.data(), kN, kAll, Rect {7, 9, 3, 10}, 0xFFFF0000u);
    fillRect(alertMark_.data(), kN, kAll, Rect {7, 9, 11, 13}, 0xFFFF0000u);
    // The marks are composited: premultiply them once.
    for (auto* image : {&bypassMark_, &alertMark_})
        for (uint32_t& p : *image)
            p = scaleArgbAlpha(p, p >> 24);
    picture_ = baseImage_;
}

TrayIcon::~TrayIcon()
{
    remove();
}

std::string TrayIcon::tooltipText(const std::string& extraInfo, const std::string& customName)
{
    const std::string standard = std::string(kProductName) + " " + kProductVersion;
    std::string text;
    if (!extraInfo.empty()) {
        text = "[";
        text.append(extraInfo, 0, 31);
        text += "]    ";
        text += standard;
    } else if (!customName.empty() && customName.size() < 100) {
        text = customName;
    } else {
        text = standard;
    }
    return text.substr(0, 254);
}

uint32_t TrayIcon::columnColour(int x)
{
    const int i = 15 - x;
    const int red = std::min(255, std::max(0, 51 * (11 - i)));
    const int green = std::min(255, 51 * (i - 2));
    const int blue = red / 2;
    return 0xFF000000u | (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8)
           | static_cast<uint32_t>(blue);
}

void TrayIcon::drawMeters(const Levels& levels)
{
    struct Band {
        float value;
        int top, bottom;
        bool alarm;
    } bands[4] = {
        {levels.input[0], 2, 5, levels.inputAlarm},
        {levels.input[1], 5, 7, levels.inputAlarm},
        {levels.output[0], 9, 11, levels.outputAlarm},
        {levels.output[1], 11, 14, levels.outputAlarm},
    };
    for (const Band& b : bands) {
        const float v = std::isfinite(b.value) ? std::clamp(b.value, 0.0f, 1.0f) : 0.0f;
        const int lit = static_cast<int>(std::lround(12.0f * v)); // halves away from zero
        for (int x = 13; x >= 2; --x) {
            const bool on = lit > 0 && x <= lit + 1;
            const uint32_t colour = !on ? 0xFF000000u : (b.alarm ? 0xFFFF0000u : columnColour(x));
            const Rect column {x, x + 1, b.top, b.bottom};
            fillRect(picture_.data(), kN, column, column, colour);
        }
    }
}

void TrayIcon::render(bool bypassed, bool warning, const Levels* levels)
{
    picture_ = baseImage_;
    if (bypassed) {
        compositeImageOver(picture_.data(), kN, kAll, bypassMark_.data(), Size {kN, kN}, Point {0, 0});
        return;
    }
    if (levels != nullptr)
        drawMeters(*levels);
    if (warning)
        compositeImageOver(picture_.data(), kN, kAll, alertMark_.data(), Size {kN, kN}, Point {0, 0});
}

uint16_t TrayIcon::pixel565(uint32_t pixel)
{
    const uint32_t red = (pixel >> 16) & 0xFFu;
    const uint32_t green = (pixel >> 8) & 0xFFu;
    const uint32_t blue = pixel & 0xFFu;
    return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

bool TrayIcon::pixelLit(uint32_t pixel)
{
    return (pixel & 0x808000u) != 0;
}

const uint32_t* TrayIcon::buildIcon(int32_t bitsPerPixel)
{
    constexpr size_t kPixels = static_cast<size_t>(kN * kN);
    if (bitsPerPixel == kFullColourDepth) {
        icon_ = picture_;
    } else if (bitsPerPixel == kHighColourDepth) {
        for (size_t i = 0; i < kPixels; ++i)
            pixels16_[i] = pixel565(picture_[i]);
        // The tray service takes 32-bit pictures only: each field goes back to 8 bits with its
        // top bits repeated below it, so the tray shows the 5-6-5 colours a 16-bit screen would.
        for (size_t i = 0; i < kPixels; ++i) {
            const uint32_t p = pixels16_[i];
            const uint32_t r5 = p >> 11;
            const uint32_t g6 = (p >> 5) & 0x3Fu;
            const uint32_t b5 = p & 0x1Fu;
            icon_[i] = 0xFF000000u | ((r5 << 3 | r5 >> 2) << 16) | ((g6 << 2 | g6 >> 4) << 8) | (b5 << 3 | b5 >> 2);
        }
    } else {
        std::memset(pixels1_, 0, sizeof pixels1_);
        for (int y = 0; y < kN; ++y)
            for (int x = 0; x < kN; ++x)
                if (pixelLit(picture_[static_cast<size_t>(y * kN + x)]))
                    pixels1_[2 * y + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
        // Expanded for the tray service as a monochrome icon with a clear mask shows: a set bit
        // white, a clear one black.
        for (int y = 0; y < kN; ++y)
            for (int x = 0; x < kN; ++x) {
                const bool on = (pixels1_[2 * y + x / 8] & (0x80u >> (x % 8))) != 0;
                icon_[static_cast<size_t>(y * kN + x)] = on ? 0xFFFFFFFFu : 0xFF000000u;
            }
    }
    return icon_.data();
}

void TrayIcon::probeScreenDepth()
{
    // The screen of the window the icon stands for. Without a window to ask (a host without a
    // screen) or when the window system cannot tell, the depth of an earlier probe stays; before
    // any, the icon takes a 32-bit screen rather than staying out of the tray: the desktop's tray
    // is a service that shows whatever picture it is sent, whatever the screen.
    const int32_t bits = windowHandle_ != nullptr ? windowHandle_->screenBitsPerPixel() : 0;
    if (bits > 0)
        screenBitsPerPixel_ = bits;
    else if (screenBitsPerPixel_ < 1)
        screenBitsPerPixel_ = kDefaultScreenDepth;
}

bool TrayIcon::add(const std::string& tooltip, bool bypassed, bool warning)
{
    if (added_)
        return true;
    std::memset(tooltip_, 0, sizeof tooltip_);
    std::memcpy(tooltip_, tooltip.data(), std::min<size_t>(tooltip.size(), sizeof tooltip_ - 2));
    if (!service_.running()) {
        std::string reason;
        if (!service_.start(kProductName, onRequest_, reason))
            return false;
    }
    service_.setTooltip(tooltip_);
    menuBypassed_ = bypassed;
    menuLanguage_ = WindowTexts::languageChanges();
    service_.setMenu(menuEntries(bypassed));
    probeScreenDepth();
    render(bypassed, warning, nullptr);
    const uint32_t* icon = buildIcon(screenBitsPerPixel_);
    service_.setIcon(icon, kN, kN);
    std::copy(icon, icon + kN * kN, sent_.begin());
    service_.setActive(true);
    added_ = true;
    return true;
}

void TrayIcon::remove()
{
    if (!added_)
        return;
    added_ = false;
    service_.setActive(false);
    service_.stop();
}

void TrayIcon::update(bool bypassed)
{
    if (!added_)
        return;
    // A language taken while the icon is there reaches its menu as a new check mark does.
    const uint32_t language = WindowTexts::languageChanges();
    if (bypassed != menuBypassed_ || language != menuLanguage_) {
        menuBypassed_ = bypassed;
        menuLanguage_ = language;
        service_.setMenu(menuEntries(bypassed));
    }
    // Only a changed icon goes over the bus; meters at rest cost nothing.
    buildIcon(screenBitsPerPixel_);
    if (icon_ == sent_)
        return;
    sent_ = icon_;
    service_.setIcon(icon_.data(), kN, kN);
}
