#pragma once

// Shared pieces of the DC-wave, composite-signal and goniometer tests: a window surface with its
// drawing tables, the theme, a private canvas pool, colour helpers and the golden-image check.

#include "gui/host/ColourTheme.h"
#include "gui/host/DrawingTables.h"
#include "gui/host/ImageSurface.h"
#include "gui/toolkit/PlotBufferPool.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct Argb {
    uint32_t a, r, g, b;
    bool operator==(const Argb&) const = default;
};

inline Argb argbOf(uint32_t p)
{
    return Argb {p >> 24, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
}

inline std::ostream& operator<<(std::ostream& os, const Argb& c)
{
    return os << "(" << c.a << ", " << c.r << ", " << c.g << ", " << c.b << ")";
}

inline uint32_t wordOf(Argb c)
{
    return (c.a << 24) | (c.r << 16) | (c.g << 8) | c.b;
}

// Compares a rendered canvas with its recorded image, word for word. With ZR_PRINT_GOLDEN set in
// the environment it prints the canvas as a C++ array instead, for recording a new image after a
// deliberate change of the picture.
inline void expectGolden(const char* name, const uint32_t* pixels, int32_t width, int32_t height,
                         const uint32_t* golden, size_t goldenSize)
{
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (std::getenv("ZR_PRINT_GOLDEN") != nullptr) {
        std::printf("// %s: %d x %d\ninline constexpr uint32_t %s[] = {\n", name, width, height, name);
        for (size_t i = 0; i < n; ++i)
            std::printf("0x%08X,%s", pixels[i], (i + 1) % static_cast<size_t>(width) == 0 ? "\n" : " ");
        std::printf("};\n");
        return;
    }
    ASSERT_EQ(goldenSize, n) << name;
    size_t differing = 0;
    for (size_t i = 0; i < n; ++i) {
        if (pixels[i] != golden[i] && differing++ < 5)
            ADD_FAILURE() << name << ": pixel (" << i % static_cast<size_t>(width) << ", "
                          << i / static_cast<size_t>(width) << ") is " << std::hex << pixels[i] << ", recorded "
                          << golden[i];
    }
    EXPECT_EQ(differing, 0u) << name;
}

class ScopeFixture : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    ColourTheme theme;
    PlotBufferPool pool;
    ImageSurface surface;

    ScopeFixture() { surface.resize(Size {64, 64}); }
    DrawingTables& tables() { return *surface.tables(); }
    uint32_t background() const { return theme.colour(119 - 116); }
    uint32_t traceColour() const { return theme.colour(126 - 116); }
};
