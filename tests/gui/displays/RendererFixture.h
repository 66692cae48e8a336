#pragma once

// What the renderer tests share: a fake model with its text area, the default theme, a pool of
// their own, a surface to paint into, and a stable fingerprint of a finished canvas for the
// golden pictures (kept as PNG files under the build folder to look at).

#include "gui/displays/PlotRenderer.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/toolkit/PlotBufferPool.h"
#include "tests/gui/host/PngFile.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class RendererFixture : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    ColourTheme theme;
    PlotBufferPool pool;
    ImageSurface surface;

    uint32_t entry(int n) const { return theme.colour(n - 116); }
    uint32_t background() const { return entry(PlotRenderer::kBackgroundEntry); }

    // One frame: sized, asked for news, painted.
    bool paint(PlotRenderer& plot, Size size)
    {
        plot.resize(size);
        if (surface.width() < size.width || surface.height() < size.height)
            surface.resize(Size {std::max(size.width, 1), std::max(size.height, 1)});
        const bool news = plot.invalidate();
        plot.drawAt(surface, Point {0, 0}, 0xFFFFFFFFu);
        return news;
    }
    static uint32_t pixel(const PlotRenderer& plot, int x, int y)
    {
        return plot.canvas()[static_cast<size_t>(y) * static_cast<size_t>(plot.width()) + static_cast<size_t>(x)];
    }
    // Rows of a column whose pixel is the colour.
    static std::vector<int> rowsOf(const PlotRenderer& plot, int x, uint32_t colour)
    {
        std::vector<int> rows;
        for (int y = 0; y < plot.height(); ++y)
            if (pixel(plot, x, y) == colour)
                rows.push_back(y);
        return rows;
    }
    size_t count(const PlotRenderer& plot, uint32_t colour) const
    {
        size_t n = 0;
        for (size_t i = 0; i < static_cast<size_t>(plot.width()) * static_cast<size_t>(plot.height()); ++i)
            n += plot.canvas()[i] == colour;
        return n;
    }
    // FNV-1a over the canvas; the picture is kept as build/<...>/golden/<name>.png.
    static uint64_t fingerprint(const PlotRenderer& plot, const std::string& name)
    {
        const size_t n = static_cast<size_t>(plot.width()) * static_cast<size_t>(plot.height());
        std::vector<uint32_t> px(plot.canvas(), plot.canvas() + n);
        const std::filesystem::path folder = std::filesystem::path(ZR_BINARY_DIR) / "golden";
        std::filesystem::create_directories(folder);
        writePng((folder / (name + ".png")).string(), px, plot.width(), plot.height());
        uint64_t h = 1469598103934665603ull;
        for (uint32_t p : px)
            for (int s = 0; s < 32; s += 8) {
                h ^= (p >> s) & 0xFFu;
                h *= 1099511628211ull;
            }
        return h;
    }
};
