#include "gui/host/TrayIcon.h"

#include "core/ProductInfo.h"
#include "gui/host/PixelOps.h"
#include "settings/WindowTexts.h"

#include <algorithm>
#include <cmath>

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

void TrayIcon::drawLevels(const Levels& levels)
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
        drawLevels(*levels);
    if (warning)
        compositeImageOver(picture_.data(), kN, kAll, alertMark_.data(), Size {kN, kN}, Point {0, 0});
}

bool TrayIcon::add(const std::string& tooltip, bool bypassed, bool warning)
{
    if (added_)
        return true;
    if (!service_.running()) {
        std::string reason;
        if (!service_.start(kProductName, onRequest_, reason))
            return false;
    }
    service_.setTooltip(tooltip);
    menuBypassed_ = bypassed;
    menuLanguage_ = WindowTexts::languageChanges();
    service_.setMenu(menuEntries(bypassed));
    render(bypassed, warning, nullptr);
    service_.setIcon(picture_.data(), kN, kN);
    sent_ = picture_;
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
    // Only a changed picture goes over the bus; meters at rest cost nothing.
    if (picture_ == sent_)
        return;
    sent_ = picture_;
    service_.setIcon(picture_.data(), kN, kN);
}
