// The software renderer on whole 1920 x 1080 frames: a page of controls (fills, frames, blended
// frames, shaded borders, labels and icons) and a text-heavy page, both with a warm glyph cache.

#include "gui/host/ColourTheme.h"
#include "gui/host/FontFace.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/host/TextLayout.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<int32_t> cps(const std::string& s)
{
    return std::vector<int32_t>(s.begin(), s.end());
}

struct Page {
    RegionSet regions;
    ColourTheme theme;
    ImageSurface surface;
    std::vector<std::unique_ptr<TextLayout>> labels;
    std::vector<std::unique_ptr<IconGlyph>> icons;

    Page()
    {
        surface.resize(Size {1920, 1080});
        const char* names[] = {"Input gain", "Output level", "Pre-emphasis", "Limiter drive", "Bass", "Stereo width",
                               "Release", "Attack", "Threshold", "Ratio", "Knee", "Gate"};
        for (int i = 0; i < 240; ++i)
            labels.push_back(std::make_unique<TextLayout>(regions.font(2), cps(std::string(names[i % 12]) + " "
                                                                              + std::to_string(i))));
        for (int i = 0; i < 240; ++i)
            icons.push_back(std::make_unique<IconGlyph>(regions.font(13), i % 2 ? 0xF013 : 0xF025));
    }

    // 240 controls in 12 columns: block fill, frame, blended hover frame, shaded inner border,
    // value bar, label and icon.
    void drawControls()
    {
        ImageSurface& s = surface;
        s.setClip(Rect {0, 1920, 0, 1080});
        s.fillClip(theme.style(9).fill().resolve(0, 0));
        const uint32_t panel = theme.terms().panel;
        const uint32_t ink = theme.style(23).text().resolve(0, 0);
        const uint32_t accent = theme.terms().accent;
        for (int i = 0; i < 240; ++i) {
            const int x = 8 + (i % 12) * 159;
            const int y = 8 + (i / 12) * 53;
            const Rect box {x, x + 152, y, y + 46};
            s.fillRectangle(x, y, 152, 46, panel);
            s.fillFrame(box, Rect {1, 1, 1, 1}, 0xFF555555u);
            s.fillFrameBlend(box, Rect {2, 2, 2, 2}, 0x33FFFFFFu);
            s.fillFrameShaded(Rect {x + 4, x + 148, y + 26, y + 42}, Rect {2, 2, 2, 2}, 0x99000000u);
            s.fillRectangle(x + 6, y + 30, (i * 7) % 136, 8, accent);
            labels[static_cast<size_t>(i)]->drawAt(s, Point {x + 26, y + 4}, ink);
            icons[static_cast<size_t>(i)]->drawAt(s, Point {x + 6, y + 6}, ink);
        }
        s.damageAll();
    }

    // 60 lines of 150 characters each in the regular face.
    void drawText(std::vector<std::unique_ptr<TextLayout>>& lines)
    {
        ImageSurface& s = surface;
        s.setClip(Rect {0, 1920, 0, 1080});
        s.fillClip(theme.style(9).fill().resolve(0, 0));
        const uint32_t ink = theme.style(23).text().resolve(0, 0);
        int y = 2;
        for (auto& line : lines) {
            line->drawAt(s, Point {4, y}, ink);
            y += regions.font(2)->lineAdvance();
        }
        s.damageAll();
    }
};

void BM_FullFrameOfControls(benchmark::State& state)
{
    Page page;
    page.drawControls(); // warm the glyph cache
    for (auto _ : state) {
        page.drawControls();
        benchmark::DoNotOptimize(page.surface.pixels()[1920 * 540 + 960]);
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_FullFrameOfControls)->Unit(benchmark::kMillisecond);

void BM_FullFrameOfText(benchmark::State& state)
{
    Page page;
    std::string text;
    for (int i = 0; text.size() < 150; ++i)
        text += "Peak limiter gain reduction " + std::to_string(i) + " dB; ";
    text.resize(150);
    std::vector<std::unique_ptr<TextLayout>> lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back(std::make_unique<TextLayout>(page.regions.font(2), cps(text)));
    page.drawText(lines);
    for (auto _ : state) {
        page.drawText(lines);
        benchmark::DoNotOptimize(page.surface.pixels()[1920 * 540 + 960]);
    }
    state.SetItemsProcessed(state.iterations() * 60 * 150);
}
BENCHMARK(BM_FullFrameOfText)->Unit(benchmark::kMillisecond);

// Laying a label out again with the same text: the incremental pass that finds nothing changed.
void BM_RelayoutUnchangedLabel(benchmark::State& state)
{
    Page page;
    std::vector<int32_t> text = cps("Output level 12.5 dBFS");
    TextLayout layout(page.regions.font(2), text);
    for (auto _ : state) {
        LayoutCursor cursor = layout.freshCursor();
        layout.addGlyphs(text.data(), static_cast<int32_t>(text.size()), cursor);
        benchmark::DoNotOptimize(layout.finishLayout(cursor));
    }
}
BENCHMARK(BM_RelayoutUnchangedLabel);

} // namespace
