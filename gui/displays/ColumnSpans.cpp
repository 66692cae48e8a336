#include "gui/displays/ColumnSpans.h"

#include <algorithm>
#include <cmath>

void ColumnSpans::reset(int32_t width, int32_t height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (top_.size() < static_cast<size_t>(width_)) {
        top_.resize(static_cast<size_t>(width_));
        bottom_.resize(static_cast<size_t>(width_));
    }
    std::fill(top_.begin(), top_.begin() + width_, height_);
    std::fill(bottom_.begin(), bottom_.begin() + width_, 0);
}

void ColumnSpans::addSegment(float x0, float y0, float x1, float y1, float halfWidth)
{
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) || width_ == 0)
        return;
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const float margin = std::max(halfWidth, 0.0f) + 2.0f;
    const float dx = x1 - x0;
    const int32_t first = std::max(static_cast<int32_t>(std::floor(x0 - margin)), 0);
    const int32_t last = std::min(static_cast<int32_t>(std::floor(x1 + margin)), width_ - 1);
    for (int32_t c = first; c <= last; ++c) {
        float ya = y0;
        float yb = y1;
        if (dx > 1e-6f) {
            const float xa = std::clamp(static_cast<float>(c) - margin, x0, x1);
            const float xb = std::clamp(static_cast<float>(c) + 1.0f + margin, x0, x1);
            ya = y0 + (y1 - y0) * ((xa - x0) / dx);
            yb = y0 + (y1 - y0) * ((xb - x0) / dx);
        }
        const float lo = std::min(ya, yb) - margin;
        const float hi = std::max(ya, yb) + margin;
        const int32_t t = std::clamp(static_cast<int32_t>(std::floor(lo)), 0, height_);
        const int32_t b = std::clamp(static_cast<int32_t>(std::floor(hi)) + 1, 0, height_);
        top_[static_cast<size_t>(c)] = std::min(top_[static_cast<size_t>(c)], t);
        bottom_[static_cast<size_t>(c)] = std::max(bottom_[static_cast<size_t>(c)], b);
    }
}
