// The sheet is for eyes only and never committed, so it may use the C library's maths.
#include "sheet.h"

#include "spectrum.h"

#include "engine/gfx/image.h"
#include "engine/platform/image_codec.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace quenlark::gen_sfx {
namespace {

// A cell is 744 by 92 pixels: the waveform fills x to x + 359 and the spectrogram starts at x +
// 364, so 20 pixels stay clear before the next column.
constexpr int PANEL_W = 360;
constexpr int PANEL_H = 72;
constexpr int LABEL_H = 10;
constexpr int CELL_W = 2 * PANEL_W + 24;
constexpr int CELL_H = PANEL_H + LABEL_H + 10;
constexpr int COLUMNS = 2;
// At 48000 Hz this gives bins 46.875 Hz wide and a window of about 21 ms: a longer window would
// part low notes better but smear short clicks.
constexpr int FFT = 1024;

// 3x5 glyphs, a row of three bits per entry, top row first.
struct Glyph {
    char c;
    // Bit 4 is the left column and bit 1 the right, so a row of 6 lights the left and middle.
    uint8_t rows[5];
};
constexpr Glyph GLYPHS[] = {
    {'a', {2, 5, 7, 5, 5}}, {'b', {6, 5, 6, 5, 6}}, {'c', {3, 4, 4, 4, 3}}, {'d', {6, 5, 5, 5, 6}},
    {'e', {7, 4, 6, 4, 7}}, {'f', {7, 4, 6, 4, 4}}, {'g', {3, 4, 5, 5, 3}}, {'h', {5, 5, 7, 5, 5}},
    {'i', {7, 2, 2, 2, 7}}, {'j', {1, 1, 1, 5, 2}}, {'k', {5, 5, 6, 5, 5}}, {'l', {4, 4, 4, 4, 7}},
    {'m', {5, 7, 7, 5, 5}}, {'n', {6, 5, 5, 5, 5}}, {'o', {2, 5, 5, 5, 2}}, {'p', {6, 5, 6, 4, 4}},
    {'q', {2, 5, 5, 6, 3}}, {'r', {6, 5, 6, 5, 5}}, {'s', {3, 4, 2, 1, 6}}, {'t', {7, 2, 2, 2, 2}},
    {'u', {5, 5, 5, 5, 7}}, {'v', {5, 5, 5, 5, 2}}, {'w', {5, 5, 7, 7, 5}}, {'x', {5, 5, 2, 5, 5}},
    {'y', {5, 5, 2, 2, 2}}, {'z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
    {'_', {0, 0, 0, 0, 7}}, {'.', {0, 0, 0, 0, 2}}, {'-', {0, 0, 7, 0, 0}}, {' ', {0, 0, 0, 0, 0}},
};

// Draws at double size, so a glyph takes 6 by 10 pixels and the advance of 8 leaves a gap of 2. A
// character with no glyph, such as a capital, draws nothing but still takes its space.
void text(engine::Image& img, int x, int y, const std::string& s, const Color& c) {
    for (char ch : s) {
        for (const Glyph& g : GLYPHS) {
            if (g.c != ch) continue;
            for (int r = 0; r < 5; ++r) {
                for (int b = 0; b < 3; ++b) {
                    if (g.rows[r] & (4 >> b)) {
                        img.set_pixel(x + 2 * b, y + 2 * r, c);
                        img.set_pixel(x + 2 * b + 1, y + 2 * r, c);
                        img.set_pixel(x + 2 * b, y + 2 * r + 1, c);
                        img.set_pixel(x + 2 * b + 1, y + 2 * r + 1, c);
                    }
                }
            }
        }
        x += 8;
    }
}

void waveform(engine::Image& img, int x0, int y0, const Buffer& b) {
    const Color bg(0.07f, 0.08f, 0.1f, 1.0f);
    for (int y = 0; y < PANEL_H; ++y)
        for (int x = 0; x < PANEL_W; ++x) img.set_pixel(x0 + x, y0 + y, bg);
    const double ceiling = db(-1.0);
    const int mid = y0 + PANEL_H / 2;
    // Image rows grow downward, so positive values are subtracted from mid. Full scale of 1 lands
    // 35 rows from the middle, inside the panel; nothing clamps here, so larger samples would
    // leave it.
    const auto row = [&](double v) { return mid - static_cast<int>(std::lround(v * (PANEL_H / 2 - 1))); };
    for (int x = 0; x < PANEL_W; ++x) {
        img.set_pixel(x0 + x, row(ceiling), Color(0.5f, 0.2f, 0.2f, 1.0f));
        img.set_pixel(x0 + x, row(-ceiling), Color(0.5f, 0.2f, 0.2f, 1.0f));
        img.set_pixel(x0 + x, mid, Color(0.25f, 0.25f, 0.3f, 1.0f));
        // Column x covers its share of the samples: with 48000 of them, column 1 takes 133 to 265.
        // When there are fewer samples than columns, the max below still gives a column one
        // sample.
        const size_t from = b.size() * static_cast<size_t>(x) / PANEL_W;
        const size_t to = std::max(from + 1, b.size() * static_cast<size_t>(x + 1) / PANEL_W);
        // Starting both at zero ties the bar to the middle line, even when the samples of a column
        // share one sign. An empty buffer leaves a flat line.
        double lo = 0.0, hi = 0.0;
        for (size_t i = from; i < to && i < b.size(); ++i) {
            lo = std::min(lo, b[i]);
            hi = std::max(hi, b[i]);
        }
        for (int y = row(hi); y <= row(lo); ++y) img.set_pixel(x0 + x, y, Color(0.4f, 0.85f, 1.0f, 1.0f));
    }
}

// Runs one transform per pixel column, centred on that column's sample, so neighbouring windows
// overlap unless the sound is very long.
void spectrogram(engine::Image& img, int x0, int y0, const Buffer& b) {
    std::vector<std::complex<double>> a(FFT);
    for (int x = 0; x < PANEL_W; ++x) {
        const auto centre = static_cast<int64_t>(b.size() * static_cast<size_t>(x) / PANEL_W);
        for (int k = 0; k < FFT; ++k) {
            const int64_t i = centre - FFT / 2 + k;
            // A Hann window: it tapers the block to zero so that its cut ends don't spread energy
            // over the other bins.
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * k / FFT);
            // Positions before the start or past the end count as silence; in column 0 that is the
            // first half of the block.
            a[static_cast<size_t>(k)] =
                (i >= 0 && i < static_cast<int64_t>(b.size())) ? b[static_cast<size_t>(i)] * w : 0.0;
        }
        audio_kit::fft(a);
        for (int y = 0; y < PANEL_H; ++y) {
            // Log frequency, 50 Hz at the bottom to 20 kHz at the top; the strongest bin in the row.
            const double f_lo = 50.0 * std::pow(400.0, static_cast<double>(PANEL_H - 1 - y) / PANEL_H);
            // The upper edge of a row is the lower edge of the row above, each step being a ratio
            // of about 1.087.
            const double f_hi = 50.0 * std::pow(400.0, static_cast<double>(PANEL_H - y) / PANEL_H);
            // Bin 0, the constant offset, is left out. Near the bottom a row is narrower than a
            // bin, so several rows show the same one: 50 Hz gives 1.07, hence bin 1, which also
            // serves up to 93 Hz.
            const int k_lo = std::max(1, static_cast<int>(f_lo * FFT / RATE));
            const int k_hi = std::max(k_lo, static_cast<int>(f_hi * FFT / RATE));
            double m = 0.0;
            for (int k = k_lo; k <= k_hi && k < FFT / 2; ++k) m = std::max(m, std::abs(a[static_cast<size_t>(k)]));
            // A full-scale sine on a bin reaches FFT / 4 in an unscaled transform: half its
            // amplitude times the window's sum of 512. That makes it 0 dB, and the tiny addend
            // keeps silence at -240 instead of the log of zero.
            const double level = 20.0 * std::log10(m / (FFT / 4.0) + 1e-12);
            // Maps -90 dB to 0 and 0 dB to 1, so -45 dB sits at 0.5.
            img.set_pixel(x0 + x, y0 + y, audio_kit::heat_colour((level + 90.0) / 90.0));
        }
    }
}

}  // namespace

std::string draw_sheet(const std::vector<SheetEntry>& entries) {
    // Rounds up so that an odd last entry gets its own row: 35 entries make 18 rows. No entries
    // leave just the 12-pixel margin.
    const int rows = static_cast<int>((entries.size() + COLUMNS - 1) / COLUMNS);
    engine::Image img =
        engine::Image::filled(COLUMNS * CELL_W + 12, rows * CELL_H + 12, Color(0.02f, 0.02f, 0.03f, 1.0f));
    for (size_t n = 0; n < entries.size(); ++n) {
        const int x = 12 + static_cast<int>(n % COLUMNS) * CELL_W;
        const int y = 8 + static_cast<int>(n / COLUMNS) * CELL_H;
        const SheetEntry& e = entries[n];
        char info[96];
        const double seconds = static_cast<double>(e.samples.size()) / RATE;
        const double p = peak(e.samples);
        // A long name is cut to fit the buffer rather than overrunning it. The wording stays in
        // lower case because the glyph table has no capitals, and silence, which has no finite
        // level, prints as -999.0.
        std::snprintf(info, sizeof info, "%s  %.3f s  peak %.1f db", e.name.c_str(), seconds,
                      p > 0.0 ? 20.0 * std::log10(p) : -999.0);
        text(img, x, y, info, Color(0.85f, 0.85f, 0.9f, 1.0f));
        waveform(img, x, y + LABEL_H + 2, e.samples);
        spectrogram(img, x + PANEL_W + 4, y + LABEL_H + 2, e.samples);
    }
    Result<std::string> png = engine::encode_png(img);
    return png.ok ? png.value : std::string();
}

}  // namespace quenlark::gen_sfx
