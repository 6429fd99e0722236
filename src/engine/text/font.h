#pragma once

#include "base/result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace quenlark::engine {

class Font;
class FontLibrary;
class GlyphAtlas;

/// An OpenType feature set for a whole text, such as {"tnum", 1} for tabular figures.
struct FontFeature {
    std::string tag;  ///< four characters
    uint32_t value = 1;
};

enum class OutlineTag : uint8_t { ON, CONIC, CUBIC };  ///< on the curve, quadratic or cubic control

struct OutlinePoint {
    float x = 0;
    float y = 0;
    OutlineTag tag = OutlineTag::ON;
};

/// A glyph's outline at one size: points in pixels from the glyph origin, y growing downward, and for
/// each contour the index of its last point.
struct GlyphOutline {
    std::vector<OutlinePoint> points;
    std::vector<int> contour_ends;
};

/// A coverage bitmap of one glyph: pixels, row-major, top row first; left and top place it from the
/// pen on the baseline (x + left, baseline - top).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> pixels;
};

/// One font file at one point of its weight axis: the FreeType face and HarfBuzz font of that
/// instance, and its glyph atlases, one per pixel size. Faces belong to their FontLibrary.
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& path() const { return path_; }
    bool has_weight_axis() const { return has_weight_axis_; }
    /// The "wght" value in effect: the asked weight clamped to the axis, the axis default when none
    /// was asked; 0 for a face without the axis.
    double weight() const { return weight_; }
    int units_per_em() const { return upem_; }

    /// The glyph index for a character, 0 when the face has none.
    uint32_t glyph_for(char32_t cp) const;
    /// Ascent and descent at 1 px, both positive, with the instance's metric variations.
    float ascent_em() const { return ascent_em_; }
    float descent_em() const { return descent_em_; }

    /// The outline of a glyph at a pixel size, unhinted; empty for a glyph without one (a space).
    GlyphOutline outline(uint32_t glyph, int size) const;
    /// The glyph rendered at a pixel size (anti-aliased, hinted only vertically so that advances stay
    /// those of shaping). With an outline, the glyph grown by that many pixels all round (round
    /// joins): what shadows and outlines of text are drawn with.
    GlyphBitmap render(uint32_t glyph, int size, int outline = 0) const;
    /// The atlas of this face at a pixel size (and outline), made on first use.
    GlyphAtlas& atlas(int size, int outline = 0);

    hb_font_t* hb_font() const { return hb_font_; }

private:
    friend class FontLibrary;
    FontFace() = default;
    bool set_size(int size) const;

    std::string path_;
    FT_FaceRec_* ft_face_ = nullptr;
    hb_font_t* hb_font_ = nullptr;
    mutable int ft_size_ = 0;
    bool has_weight_axis_ = false;
    double weight_ = 0;
    int upem_ = 1000;
    float ascent_em_ = 0;
    float descent_em_ = 0;
    std::map<std::pair<int, int>, std::unique_ptr<GlyphAtlas>> atlases_;  // by size and outline
};

/// One glyph of a shaped line, in pixels.
struct ShapedGlyph {
    FontFace* face = nullptr;  ///< the face it comes from: a fallback's for characters the font lacks
    uint32_t glyph = 0;        ///< glyph index in face; 0 is that face's missing-glyph shape
    uint32_t cluster = 0;      ///< byte offset in the text of the first character it shows
    float x_offset = 0;
    float y_offset = 0;  ///< y growing downward
    float advance = 0;   ///< with the font's glyph spacing after the last glyph of each cluster
};

struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    float width = 0;  ///< sum of the advances
};

/// What a font is made of: a file, the weight to vary it to, features, extra spacing and fallbacks.
struct FontSpec {
    std::string path;              ///< in the resource tree: "res://fonts/Exo2.ttf" or "fonts/Exo2.ttf"
    std::optional<double> weight;  ///< "wght"; ignored by a file without the axis
    std::vector<FontFeature> features;
    float spacing = 0;                   ///< pixels added after each character
    std::vector<const Font*> fallbacks;  ///< tried in order, per cluster, for missing characters
};

/// A face with its features, glyph spacing and fallback chain: what labels draw with. Shaping is
/// cached per text; a font is built by a FontLibrary and lives as long as it.
class Font {
public:
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    FontFace& face() const { return *face_; }
    const std::vector<FontFeature>& features() const { return features_; }
    float spacing() const { return spacing_; }
    const std::vector<const Font*>& fallbacks() const { return fallbacks_; }

    // Line metrics at a pixel size: the largest over the face and its fallbacks, so that a line keeps
    // its height whether or not it holds fallback characters.
    float ascent(int size) const;
    float descent(int size) const;
    float height(int size) const { return ascent(size) + descent(size); }

    /// The text shaped as one line, left to right, with fallback per cluster.
    ShapedLine shape_line(std::string_view text, int size) const;
    /// The width of the text as one line at a pixel size.
    float string_width(std::string_view text, int size) const;

    /// Shaping results kept for reuse (texts, not sizes: shaping is done once per text).
    size_t cached_texts() const { return cache_.size(); }

    // A shaped glyph in units of the pixel size (1 em), as cached.
    struct EmGlyph {
        FontFace* face;
        uint32_t glyph;
        uint32_t cluster;
        float x_offset, y_offset, advance;
        bool ends_cluster;
    };
    const std::vector<EmGlyph>& shape_em(std::string_view text) const;

private:
    friend class FontLibrary;
    Font() = default;
    void shape_range(std::string_view text, size_t level, uint32_t start, uint32_t end, uint32_t script,
                     std::vector<EmGlyph>& out) const;

    struct CacheEntry {
        std::vector<EmGlyph> glyphs;
        uint64_t last_use = 0;
    };
    // Looks texts up by view, so a cache hit allocates nothing.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    FontFace* face_ = nullptr;
    std::vector<FontFeature> features_;
    float spacing_ = 0;
    std::vector<const Font*> fallbacks_;
    std::vector<const Font*> chain_;  // this font, then every fallback depth first, each once
    mutable std::unordered_map<std::string, CacheEntry, TextHash, std::equal_to<>> cache_;
    mutable uint64_t use_clock_ = 0;
};

/// Loads font files from the resource tree and makes fonts of them. Files and faces are shared: every
/// font of one file at one weight draws from the same face and atlases.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// A new font; fails with "font_path" (outside the resource tree), "font_missing" or "font_bad".
    Result<Font*> make_font(const FontSpec& spec);
    size_t face_count() const { return faces_.size(); }

private:
    struct File;
    Result<File*> file(const std::string& path);

    FT_LibraryRec_* ft_ = nullptr;
    std::map<std::string, std::unique_ptr<File>> files_;
    std::map<std::pair<std::string, double>, std::unique_ptr<FontFace>> faces_;
    std::vector<std::unique_ptr<Font>> fonts_;
};

}  // namespace quenlark::engine
