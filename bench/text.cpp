// Text on the frame path: labels measure and lay out their text on every redraw (the world overlay
// redraws its counter each attempt), so cached shaping, layout and quad building must stay cheap;
// shaping new texts (a language switch, the first draw of a screen) is the cold path.
#include "engine/text/font.h"
#include "engine/text/text_layout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quenlark;
using namespace quenlark::engine;

struct Fonts {
    FontLibrary lib;
    Font* cjk = lib.make_font({"res://fonts/NotoSansSC-UI.ttf", 600, {}, 0, {}}).value;
    Font* exo = lib.make_font({"res://fonts/Exo2.ttf", 600, {}, 0, {cjk}}).value;
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

void BM_WidthCachedText(benchmark::State& state) {
    Font& font = *fonts().exo;
    for (auto _ : state) benchmark::DoNotOptimize(font.string_width("Attempt 1234", 22));
}
BENCHMARK(BM_WidthCachedText);

void BM_ShapeNewLatinText(benchmark::State& state) {
    Font& font = *fonts().exo;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(font.string_width("Attempt " + std::to_string(i++), 22));
}
BENCHMARK(BM_ShapeNewLatinText);

void BM_ShapeNewMixedText(benchmark::State& state) {
    Font& font = *fonts().exo;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(font.string_width("第 " + std::to_string(i++) + " 次尝试 · Попытка", 22));
}
BENCHMARK(BM_ShapeNewMixedText);

const char* const PARAGRAPH =
    "Press in time with the song to jump, fly and flip gravity past blocks, spikes and saws. Every level "
    "hides three coins, and practice mode lets you place checkpoints wherever you like.";

void BM_LayoutWrappedParagraph(benchmark::State& state) {
    Font& font = *fonts().exo;
    TextLayoutOptions opt;
    opt.size = 22;
    opt.wrap_width = 420;
    opt.align = TextAlign::CENTER;
    for (auto _ : state) benchmark::DoNotOptimize(layout_text(font, PARAGRAPH, opt));
}
BENCHMARK(BM_LayoutWrappedParagraph);

void BM_QuadsOfParagraph(benchmark::State& state) {
    Font& font = *fonts().exo;
    TextLayoutOptions opt;
    opt.size = 22;
    opt.wrap_width = 420;
    const TextLayout layout = layout_text(font, PARAGRAPH, opt);
    for (auto _ : state) benchmark::DoNotOptimize(text_quads(layout));
}
BENCHMARK(BM_QuadsOfParagraph);

void BM_RasteriseIdeographs(benchmark::State& state) {
    // The cold cost of a Chinese screen: ideographs rendered and packed into an empty atlas.
    FontFace& face = fonts().cjk->face();
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        GlyphAtlas atlas(face, size);
        for (char32_t cp = 0x4E00; cp < 0x4E00 + 64; ++cp) benchmark::DoNotOptimize(atlas.glyph(face.glyph_for(cp)));
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_RasteriseIdeographs)->Arg(22)->Arg(52);

}  // namespace
BENCHMARK_MAIN();
