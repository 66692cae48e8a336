#include "gui/host/WindowPlacement.h"

#include "platform/FileSync.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace WindowPlacement {

int32_t roundHalfAway(float v)
{
    return static_cast<int32_t>(v < 0.0f ? v - 0.5f : v + 0.5f);
}

int32_t toUnits96(int32_t pixels, int32_t dpi)
{
    const float factor = 96.0f / static_cast<float>(dpi > 0 ? dpi : 96);
    return roundHalfAway(static_cast<float>(pixels) * factor);
}

int32_t rescale(int32_t value, int32_t toDpi, int32_t fromDpi)
{
    const float to = static_cast<float>(toDpi > 0 ? toDpi : 96);
    const float from = static_cast<float>(fromDpi > 0 ? fromDpi : 96);
    return roundHalfAway(static_cast<float>(value) * (to / from));
}

Fit fitToWorkArea(Fit saved, Fit current, Fit work, int32_t fw, int32_t fh, int32_t contentWidth,
                  int32_t contentHeight, int32_t minimumWidth, int32_t minimumHeight)
{
    Fit r = saved;
    if (r.x == kUnset)
        r.x = current.x;
    if (r.y == kUnset)
        r.y = current.y;
    if (r.width == kUnset)
        r.width = fw + contentWidth;
    if (r.height == kUnset)
        r.height = fh + contentHeight;
    // The content minimum raises the size, but the work area has the last word. This mends a
    // window that opened larger than a small screen: with the minimum applied last, a 320 x 240
    // screen got a 400 x 240 window whose right edge and close button lay off the screen, so the
    // user could neither see all of it nor close it there. On a screen smaller than the content
    // the content is cut instead; on one that holds the content minimum the order of the two
    // limits gives the same size.
    r.width = std::max(r.width, fw + minimumWidth);
    r.height = std::max(r.height, fh + minimumHeight);
    if (work.width > 0)
        r.width = std::min(r.width, fw + work.width);
    if (work.height > 0)
        r.height = std::min(r.height, fh + work.height);
    if (work.width > 0)
        r.x = std::max(std::min(r.x, work.x + work.width + fw - r.width), work.x - fw);
    if (work.height > 0)
        r.y = std::max(std::min(r.y, work.y + work.height + fh - r.height), work.y - fh);
    return r;
}

Fit atSavedDpi(Fit saved, int32_t savedDpi, int32_t windowDpi)
{
    const float r = static_cast<float>(savedDpi >= 1 ? savedDpi : 96)
                    / static_cast<float>(windowDpi >= 1 ? windowDpi : 96);
    Fit out = saved;
    if (saved.x != kUnset && saved.y != kUnset) {
        out.x = roundHalfAway(static_cast<float>(saved.x) * r);
        out.y = roundHalfAway(static_cast<float>(saved.y) * r);
    }
    out.width = roundHalfAway(static_cast<float>(saved.width) * r);
    out.height = roundHalfAway(static_cast<float>(saved.height) * r);
    return out;
}

int nearestDisplay(Fit rect, const Fit* displays, int count)
{
    // 64-bit: areas and squared distances of far-off rectangles pass 32 bits.
    const int64_t left = rect.x, top = rect.y;
    const int64_t right = left + std::max(rect.width, 0), bottom = top + std::max(rect.height, 0);
    int best = -1;
    int64_t bestOverlap = 0, bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const Fit& d = displays[i];
        const int64_t dl = d.x, dt = d.y, dr = dl + std::max(d.width, 0), db = dt + std::max(d.height, 0);
        const int64_t overlap = std::max<int64_t>(0, std::min(right, dr) - std::max(left, dl))
                                * std::max<int64_t>(0, std::min(bottom, db) - std::max(top, dt));
        const int64_t gapX = std::max<int64_t>({0, dl - right, left - dr});
        const int64_t gapY = std::max<int64_t>({0, dt - bottom, top - db});
        const int64_t distance = gapX * gapX + gapY * gapY;
        if (best < 0 || overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
            best = i;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return best;
}

int32_t minimumWithin(int32_t minimum, int32_t work)
{
    return work > 0 ? std::min(minimum, work) : minimum;
}

bool readStored(const std::string& path, Stored& out)
{
    std::ifstream in(path);
    if (!in)
        return false;
    Stored s;
    int maximised = 0, fullscreen = 0, fullHeight = 0;
    if (!(in >> s.x >> s.y >> s.width >> s.height >> maximised >> fullscreen >> fullHeight >> s.dpi))
        return false;
    s.maximised = maximised != 0;
    s.fullscreen = fullscreen != 0;
    s.fullHeight = fullHeight != 0;
    out = s;
    return true;
}

bool writeStored(const std::string& path, const Stored& p)
{
    std::ostringstream text;
    text << p.x << ' ' << p.y << ' ' << p.width << ' ' << p.height << ' ' << (p.maximised ? 1 : 0) << ' '
         << (p.fullscreen ? 1 : 0) << ' ' << (p.fullHeight ? 1 : 0) << ' ' << p.dpi << '\n';
    // Written beside and renamed into place, so a crash never leaves half a file.
    const std::string temporary = path + ".new";
    return file_writeSynced(temporary, text.str()) && file_rename(temporary, path) && file_syncFolderOf(path);
}

} // namespace WindowPlacement
