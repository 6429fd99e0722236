// The picture is for eyes only and never committed, so it may use the C library's maths.
#include "spectrogram.h"

#include "spectrum.h"

#include "engine/gfx/image.h"
#include "engine/platform/image_codec.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace quenlark::gen_songs {
namespace {

constexpr int FFT = 4096;
constexpr int PX_PER_BEAT = 4;
constexpr int STRIP = 14;
constexpr int HEIGHT = 360;
// Rows are spaced evenly in the logarithm of frequency between these limits.
constexpr double F_LO = 30.0, F_HI = 16000.0;

Color kind_colour(songs::SectionKind k) {
    switch (k) {
        case songs::SectionKind::INTRO: return Color(0.25f, 0.55f, 1.0f, 1.0f);
        case songs::SectionKind::VERSE: return Color(0.3f, 0.85f, 0.4f, 1.0f);
        case songs::SectionKind::DROP: return Color(1.0f, 0.25f, 0.25f, 1.0f);
        case songs::SectionKind::BREAK: return Color(0.7f, 0.4f, 1.0f, 1.0f);
        case songs::SectionKind::FINAL: return Color(1.0f, 0.6f, 0.1f, 1.0f);
        case songs::SectionKind::OUTRO: return Color(0.55f, 0.55f, 0.55f, 1.0f);
    }
    return Color(1.0f, 1.0f, 1.0f, 1.0f);
}

// Mixes from a (k = 0) to b (k = 1); the result is opaque.
Color blend(const Color& a, const Color& b, float k) {
    return Color(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, 1.0f);
}

}  // namespace

// Transforms one window of the mono mix for each pixel column, then colours the levels relative to
// the loudest cell, and draws sections and bar lines last, over the picture.
std::string spectrogram_png(const Song& song) {
    const songs::SongTiming& t = song.score.timing;
    const auto frames = static_cast<int64_t>(song.pcm.size());
    const double px_frames = t.beat_sec * RATE / PX_PER_BEAT;
    const int width = std::max(1, static_cast<int>(std::ceil(static_cast<double>(frames) / px_frames)));
    engine::Image img = engine::Image::filled(width, STRIP + HEIGHT, Color(0.0f, 0.0f, 0.0f, 1.0f));

    std::vector<double> window(FFT);
    // A Hann window fades both ends to zero, so cutting the signal there smears less energy into
    // other bins.
    for (int k = 0; k < FFT; ++k) window[static_cast<size_t>(k)] = 0.5 - 0.5 * std::cos(2.0 * M_PI * k / FFT);
    std::vector<std::complex<double>> a(FFT);
    std::vector<std::vector<double>> cols(static_cast<size_t>(width), std::vector<double>(HEIGHT, -200.0));
    double top = -200.0;
    for (int x = 0; x < width; ++x) {
        const auto centre = static_cast<int64_t>((x + 0.5) * px_frames);
        for (int k = 0; k < FFT; ++k) {
            // The window is centred on the column, so near the song's ends it reaches outside the
            // samples, where zeros stand in.
            const int64_t i = centre - FFT / 2 + k;
            const double v = (i >= 0 && i < frames)
                                 ? 0.5 * (song.pcm.l[static_cast<size_t>(i)] + song.pcm.r[static_cast<size_t>(i)])
                                 : 0.0;
            a[static_cast<size_t>(k)] = v * window[static_cast<size_t>(k)];
        }
        audio_kit::fft(a);
        for (int y = 0; y < HEIGHT; ++y) {
            // Row 0 is the top and holds the highest band, ending at F_HI; the bottom row starts
            // at F_LO.
            const double f_lo = F_LO * std::pow(F_HI / F_LO, static_cast<double>(HEIGHT - 1 - y) / HEIGHT);
            const double f_hi = F_LO * std::pow(F_HI / F_LO, static_cast<double>(HEIGHT - y) / HEIGHT);
            // Bin 0, the constant offset, is left out. Low rows can be narrower than a bin, so
            // k_hi is kept at or above k_lo and neighbouring rows may read the same bin.
            const int k_lo = std::max(1, static_cast<int>(f_lo * FFT / RATE));
            const int k_hi = std::max(k_lo, static_cast<int>(f_hi * FFT / RATE));
            double m = 0.0;
            for (int k = k_lo; k <= k_hi && k < FFT / 2; ++k) m = std::max(m, std::abs(a[static_cast<size_t>(k)]));
            // A full-scale sine centred on a bin peaks at FFT / 4 under this window, so it reads 0
            // dB. The small addend keeps the logarithm finite for silence.
            const double db = 20.0 * std::log10(m / (FFT / 4.0) + 1e-12);
            cols[static_cast<size_t>(x)][static_cast<size_t>(y)] = db;
            top = std::max(top, db);
        }
    }
    // Colouring needs a second pass, as the loudest level is known only after the last column. It
    // maps to 1 and a cell 20 dB below it to 0.75.
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            img.set_pixel(x, STRIP + y, audio_kit::heat_colour((cols[static_cast<size_t>(x)][static_cast<size_t>(y)] - top + 80.0) / 80.0));
        }
    }
    // The section strip, and a line at every bar.
    for (const ScoreSection& s : song.score.sections) {
        const int x0 = static_cast<int>(static_cast<double>(s.from) / px_frames);
        const int x1 = std::min(width, static_cast<int>(static_cast<double>(s.to) / px_frames));
        for (int x = std::max(0, x0); x < x1; ++x) {
            // The last two rows of the strip stay black and part it from the picture.
            for (int y = 0; y < STRIP - 2; ++y) img.set_pixel(x, y, kind_colour(s.plan.kind));
        }
        for (int bar = s.plan.bar_a; bar < s.plan.bar_b; ++bar) {
            // A loop's samples start at bar 1, so its bar frames are shifted to match.
            const int64_t f = t.frame_of(bar) - (song.score.loop ? t.frame_of(1) : 0);
            const int x = static_cast<int>(static_cast<double>(f) / px_frames);
            if (x < 0 || x >= width) continue;
            // A section's first bar gets a much brighter line than the bars inside it.
            const float k = bar == s.plan.bar_a ? 0.8f : 0.22f;
            for (int y = STRIP; y < STRIP + HEIGHT; ++y) {
                // The colour is worked out again from the stored level, then mixed toward white,
                // so the spectrum still shows through the line.
                img.set_pixel(x, y, blend(audio_kit::heat_colour((cols[static_cast<size_t>(x)][static_cast<size_t>(y - STRIP)] - top + 80.0) / 80.0),
                                          Color(1.0f, 1.0f, 1.0f, 1.0f), k));
            }
        }
    }
    Result<std::string> png = engine::encode_png(img);
    // A failed encode gives an empty string, which callers have to check for.
    return png.ok ? png.value : std::string();
}

}  // namespace quenlark::gen_songs
