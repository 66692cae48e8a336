#include "gui/host/DrawingTables.h"

#include "platform/ProcessorBuild.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The saturating intensity scale of the ramps: trunc(x * 255/207 + 0.75), kept in 0..255.
int32_t rampScale(float x)
{
    float v = x * 1.231884f + 0.75f;
    int32_t t = static_cast<int32_t>(v);
    return std::clamp(t, 0, 255);
}

int32_t redCurve(int i)
{
    return rampScale(static_cast<float>(i));
}

int32_t greenCurve(int i)
{
    return rampScale(0.91015625f * static_cast<float>(std::max(i - 20, 0)));
}

int32_t blueCurve(int i)
{
    float hump = 0.66796875f * static_cast<float>(std::max(i - 100, 0))
                 - 1.953125f * static_cast<float>(std::max(i - 160, 0));
    return rampScale(std::max(0.0f, hump));
}

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The fill's one body, compiled into both builds below.
inline void fillTablesBody(DrawingTables& t)
{
    t.spanCapacity = 0;
    t.spansA = t.spansB = t.spansC = nullptr;
    std::memset(t.furtherTables, 0, sizeof(t.furtherTables));

    for (int i = 0; i < 130; ++i) {
        float amplitude = static_cast<float>(i) * 0.0078125f;
        float power = std::max(amplitude * amplitude, 1e-8f);
        float log10Power = static_cast<float>(std::log(static_cast<double>(power)) * 0.4342944758723105);
        t.amplitudeLevels[i] = log10Power * 0.22222222f;
    }

    for (int i = 0; i < 256; ++i) {
        uint32_t r = static_cast<uint32_t>(redCurve(i));
        uint32_t g = static_cast<uint32_t>(greenCurve(i));
        uint32_t b = static_cast<uint32_t>(blueCurve(i));
        t.paletteA[i] = argb(255, b, g, r);
        t.paletteB[i] = argb(255, r, 0, 0);
        t.rampColours[i] = argb(0, 0, static_cast<uint32_t>(std::min(i, 128)), 0);
        t.paletteAFade[i] = (t.paletteA[i] & 0x00FFFFFFu) | (static_cast<uint32_t>(std::max(i - 1, 0)) << 24);
        t.paletteBFade[i] = (t.paletteB[i] & 0x00FFFFFFu) | (static_cast<uint32_t>(i) << 24);
        uint32_t complementRed = r > b ? r - b : 0;
        uint32_t complementGreen = (r > g ? r - g : 0) / 2;
        t.paletteAComplement[i] = argb(0, complementRed, complementGreen, 0);
    }

    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            double fx = x / 8.0;
            double fy = y / 8.0;
            double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            double m = std::max(std::max(w[0], w[1]), std::max(w[2], w[3]));
            double scale = 224.0 / std::pow(m, 0.75);
            for (int k = 0; k < 4; ++k)
                t.dotWeights[y][x][k] = static_cast<uint8_t>(std::min(static_cast<int>(w[k] * scale), 207));
        }
    }
}

// The two builds of the fill. The build changes the instructions only: contraction stays off here
// as everywhere and the logarithms and powers are the library's in both, so the two write the
// same tables.
__attribute__((flatten)) void fillTablesBaseline(DrawingTables& t)
{
    fillTablesBody(t);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void fillTablesWide(DrawingTables& t)
{
    fillTablesBody(t);
}
#else
// No wide build on this processor family: the baseline stands in.
void fillTablesWide(DrawingTables& t)
{
    fillTablesBaseline(t);
}
#endif

} // namespace

void DrawingTables::init()
{
    initAs(ProcessorBuild::current());
}

void DrawingTables::initAs(ProcessorBuild::Build build)
{
    if (build == ProcessorBuild::Build::Wide)
        fillTablesWide(*this);
    else
        fillTablesBaseline(*this);
}
