#pragma once

#include <cstdint>
#include <string>

// Lengths between pixels at a DPI and the 96-dpi units the settings keep.
namespace WindowPlacement {

inline constexpr int32_t kUnset = -1000;

// Rounds half away from zero to an integer.
int32_t roundHalfAway(float v);
// pixels x (96 / dpi) in single precision, rounded half away from zero; dpi <= 0 counts as 96.
int32_t toUnits96(int32_t pixels, int32_t dpi);
// value x (toDpi / fromDpi), rounded half away from zero; each DPI <= 0 counts as 96.
int32_t rescale(int32_t value, int32_t toDpi, int32_t fromDpi);

// Keeps a saved outer rectangle usable on a monitor's work area, after the window has opened and
// taken its display's DPI (HostWindow::loadWindowSizes has already given an unset position as
// 0, 0 and raised the size to the content's minimum, so little reaches this unset): each unset
// position field takes the current one, each unset size field the frame plus the content; the
// size is at least the content minimum plus the frame but never more than the work area plus
// the frame (on a screen smaller than the content the content is cut, the window stays on the
// screen); the position keeps the window on the work area (overhanging by at most one frame). A
// work area of 0 or less is unknown and limits nothing.
struct Fit {
    int32_t x, y, width, height;
};
Fit fitToWorkArea(Fit saved, Fit current, Fit work, int32_t frameWidth, int32_t frameHeight, int32_t contentWidth,
                  int32_t contentHeight, int32_t minimumWidth, int32_t minimumHeight);

// The saved rectangle as it was at the DPI it was saved at, for finding its monitor: every field
// x (savedDpi / windowDpi), rounded half away from zero, the position only when both x and y are
// set. Each DPI below 1 counts as 96. This only picks the display whose work area the window is
// fitted to (a placement saved on a 144-dpi monitor lies at 144-dpi pixels in the desktop); the
// rectangle itself is scaled by the display's DPI / 96.
Fit atSavedDpi(Fit saved, int32_t savedDpi, int32_t windowDpi);
// The index of the display nearest to a rectangle: the one it overlaps most, else the one closest
// to it; -1 without displays.
int nearestDisplay(Fit rect, const Fit* displays, int count);

// The smallest size the window may be given along one axis: the content minimum, but no more
// than the work area (unknown when 0 or less).
int32_t minimumWithin(int32_t minimum, int32_t work);

// The placement the GUI keeps between runs when the settings tree has no window items: a small
// text file in the user's folder ("x y width height maximised fullscreen fullheight dpi").
struct Stored {
    int32_t x = kUnset, y = kUnset, width = kUnset, height = kUnset;
    bool maximised = false, fullscreen = false, fullHeight = false;
    int32_t dpi = 96;
};
bool readStored(const std::string& path, Stored& out);
bool writeStored(const std::string& path, const Stored& placement);

} // namespace WindowPlacement
