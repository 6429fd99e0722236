/*
 * Loads font files, shapes text into positioned glyphs and renders single glyphs, with HarfBuzz
 * doing the shaping and FreeType the outlines and bitmaps. make_font finds or opens the file,
 * finds or builds the face for the effective weight, then creates a Font whose fallbacks are
 * flattened into one chain. Measuring and layout both go through shape_em, which splits the text
 * by script, shapes each run along that chain and caches the result in em units; the pixel size is
 * applied only afterwards. A FreeType face has one current size and one glyph slot, so outline and
 * render set the size before loading a glyph.
 */
#include "engine/text/font.h"

#include "base/log.h"
#include "base/paths.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace quenlark::engine {
namespace {

constexpr hb_tag_t WGHT = HB_TAG('w', 'g', 'h', 't');

// Texts kept shaped per font. Labels re-layout on every redraw, so the working set is every text on
// screen; beyond this the least recently used half is dropped (about 200 bytes a text).
constexpr size_t SHAPE_CACHE_TEXTS = 2048;

// FreeType positions are 26.6 fixed point here, 64 units to a pixel: 96 becomes 1.5.
float to_px(FT_Pos v) { return static_cast<float>(v) / 64.0f; }

// Characters that take the script of their neighbours (spaces, digits, punctuation, marks).
bool is_neutral_script(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

struct ScriptRun {
    uint32_t start;
    uint32_t end;
    hb_script_t script;
};

// Splits text into runs of one script each; neutral characters join the run before them (or the
// first run, at the start), so "Привет, 世界!" becomes "Привет, " and "世界!".
std::vector<ScriptRun> itemize(std::string_view text) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    std::vector<ScriptRun> runs;
    hb_script_t current = HB_SCRIPT_COMMON;
    uint32_t run_start = 0;
    for (size_t pos = 0; pos < text.size();) {
        // Taken before utf8_next moves pos: a new run must begin at the first byte of the
        // character that changes the script.
        const uint32_t at = static_cast<uint32_t>(pos);
        const hb_script_t s = hb_unicode_script(uf, utf8_next(text, pos));
        if (is_neutral_script(s) || s == current) continue;
        if (is_neutral_script(current)) {
            current = s;  // the leading neutral characters belong to the first real script
            continue;
        }
        // In the example above, 世 at byte 14 closes [0, 14) as Cyrillic; the tail [14, 21) is
        // added after the loop.
        runs.push_back({run_start, at, current});
        run_start = at;
        current = s;
    }
    // A text of neutral characters alone gives one run still marked common; an empty text gives no
    // run.
    if (run_start < text.size()) runs.push_back({run_start, static_cast<uint32_t>(text.size()), current});
    return runs;
}

}  // namespace

// ---- FontFace ----------------------------------------------------------------------------------

FontFace::~FontFace() {
    // Each atlas was built from this face, so they go while its FreeType and HarfBuzz handles
    // still exist.
    atlases_.clear();
    if (hb_font_) hb_font_destroy(hb_font_);
    if (ft_face_) FT_Done_Face(ft_face_);
}

uint32_t FontFace::glyph_for(char32_t cp) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(hb_font_, cp, &glyph) ? glyph : 0;
}

bool FontFace::set_size(int size) const {
    if (size <= 0) return false;
    // The size is state of the FreeType face itself; remembering it skips repeated calls when
    // glyphs of one size follow each other.
    if (size == ft_size_) return true;
    if (FT_Set_Pixel_Sizes(ft_face_, 0, static_cast<FT_UInt>(size)) != 0) return false;
    ft_size_ = size;
    return true;
}

GlyphOutline FontFace::outline(uint32_t glyph, int size) const {
    GlyphOutline out;
    // A failed load gives the same empty outline as a glyph without contours, so callers cannot
    // tell the two apart.
    if (!set_size(size) || FT_Load_Glyph(ft_face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
    const FT_GlyphSlot slot = ft_face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return out;
    const FT_Outline& o = slot->outline;
    out.points.reserve(static_cast<size_t>(o.n_points));
    for (int i = 0; i < o.n_points; ++i) {
        const char tag = FT_CURVE_TAG(o.tags[i]);
        const OutlineTag t = tag == FT_CURVE_TAG_ON      ? OutlineTag::ON
                             : tag == FT_CURVE_TAG_CONIC ? OutlineTag::CONIC
                                                         : OutlineTag::CUBIC;
        // FreeType's y grows upward, so it is negated: 640 units above the baseline become -10 px.
        out.points.push_back({to_px(o.points[i].x), -to_px(o.points[i].y), t});
    }
    // The ends index into points across all contours: contours of 4 and 3 points give 3 and 6.
    for (int c = 0; c < o.n_contours; ++c) out.contour_ends.push_back(o.contours[c]);
    return out;
}

namespace {

GlyphBitmap copy_bitmap(const FT_Bitmap& src, int left, int top) {
    GlyphBitmap bm;
    // Only 8-bit gray is copied; other modes and blank glyphs come back as an empty bitmap with no
    // placement.
    if (src.pixel_mode != FT_PIXEL_MODE_GRAY || src.width == 0 || src.rows == 0) return bm;
    bm.width = static_cast<int>(src.width);
    bm.height = static_cast<int>(src.rows);
    bm.left = left;
    bm.top = top;
    bm.pixels.resize(static_cast<size_t>(bm.width) * bm.height);
    for (int y = 0; y < bm.height; ++y) {
        // Source rows are pitch bytes apart, which can exceed the width, while the copy is packed.
        // With width 5 and pitch 8, row 2 is read from byte 16 and written at 10.
        const unsigned char* row = src.buffer + static_cast<ptrdiff_t>(y) * src.pitch;
        std::copy(row, row + bm.width, bm.pixels.begin() + static_cast<ptrdiff_t>(y) * bm.width);
    }
    return bm;
}

}  // namespace

GlyphBitmap FontFace::render(uint32_t glyph, int size, int outline) const {
    if (!set_size(size) || FT_Load_Glyph(ft_face_, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return {};
    const FT_GlyphSlot slot = ft_face_->glyph;
    if (outline <= 0) {
        // Renders in place into the face's glyph slot, which the next load overwrites; that is why
        // the pixels are copied out.
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return {};
        return copy_bitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
    }
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return {};
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(slot->library, &stroker) != 0) return {};
    // The radius is 26.6 fixed point too: an outline of 2 px is passed as 128.
    FT_Stroker_Set(stroker, FT_Fixed(outline) * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    GlyphBitmap bm;
    FT_Glyph g = nullptr;
    // The outer border alone, filled: the whole glyph grown by the outline width.
    if (FT_Get_Glyph(slot, &g) == 0 && FT_Glyph_StrokeBorder(&g, stroker, 0, 1) == 0 &&
        FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_LIGHT, nullptr, 1) == 0) {
        // Each conversion replaced g and freed the glyph before it, so g is now a bitmap glyph and
        // the cast holds.
        const auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
        bm = copy_bitmap(bg->bitmap, bg->left, bg->top);
    }
    // g is null if the glyph could not be fetched; if a later step failed it still holds the last
    // glyph made, so one release covers each case.
    if (g) FT_Done_Glyph(g);
    FT_Stroker_Done(stroker);
    return bm;
}

GlyphAtlas& FontFace::atlas(int size, int outline) {
    // The map owns atlases by pointer, so a returned reference stays valid while atlases for other
    // sizes are added.
    std::unique_ptr<GlyphAtlas>& slot = atlases_[{size, outline}];
    if (!slot) slot = std::make_unique<GlyphAtlas>(*this, size, outline);
    return *slot;
}

// ---- Font --------------------------------------------------------------------------------------

float Font::ascent(int size) const {
    float em = 0;
    // chain_ begins with this font, so its own face takes part. With 0.9 and 1.1 em in the chain,
    // size 20 gives 22 px.
    for (const Font* f : chain_) em = std::max(em, f->face_->ascent_em());
    return em * static_cast<float>(size);
}

float Font::descent(int size) const {
    float em = 0;
    for (const Font* f : chain_) em = std::max(em, f->face_->descent_em());
    return em * static_cast<float>(size);
}

// The reference points into the cache. Rehashing does not move it, but a later call with a new
// text may evict the entry, so finish reading it before shaping anything else.
const std::vector<Font::EmGlyph>& Font::shape_em(std::string_view text) const {
    const uint64_t now = ++use_clock_;
    if (auto it = cache_.find(text); it != cache_.end()) {
        it->second.last_use = now;
        return it->second.glyphs;
    }
    // Evicts before inserting, so the new text is never a candidate. The clock gives each entry a
    // different last_use, so the median splits them exactly: of 2048 texts, the 1024 older ones
    // go. nth_element is enough because only the middle value matters.
    if (cache_.size() >= SHAPE_CACHE_TEXTS) {
        std::vector<uint64_t> uses;
        uses.reserve(cache_.size());
        for (const auto& [key, entry] : cache_) uses.push_back(entry.last_use);
        std::nth_element(uses.begin(), uses.begin() + static_cast<ptrdiff_t>(uses.size() / 2), uses.end());
        const uint64_t cut = uses[uses.size() / 2];
        std::erase_if(cache_, [cut](const auto& kv) { return kv.second.last_use < cut; });
    }
    CacheEntry entry;
    entry.last_use = now;
    // Runs are shaped in text order into one list, and each gets the whole text, so cluster
    // offsets count from its start and not from the run's.
    for (const ScriptRun& run : itemize(text)) shape_range(text, 0, run.start, run.end, run.script, entry.glyphs);
    return cache_.emplace(std::string(text), std::move(entry)).first->second.glyphs;
}

// Shapes text[start, end) with chain_[level]; clusters that font lacks go to the next font, whole
// runs of them at once so that the fallback shapes them in context.
void Font::shape_range(std::string_view text, size_t level, uint32_t start, uint32_t end, uint32_t script,
                       std::vector<EmGlyph>& out) const {
    const Font& font = *chain_[level];
    FontFace& face = *font.face_;
    hb_buffer_t* buf = hb_buffer_create();
    // The whole text is passed with the range to shape, which lets HarfBuzz see the neighbouring
    // characters as context and keeps clusters as byte offsets in the full text.
    hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), start, static_cast<int>(end - start));
    // Left to right also keeps clusters in ascending order, which the fallback ranges below rely
    // on.
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, static_cast<hb_script_t>(script));
    hb_buffer_set_language(buf, hb_language_get_default());
    std::vector<hb_feature_t> features;
    // Features come from the font at this level, so a fallback shapes with its own and not with
    // those of the font that asked.
    for (const FontFeature& f : font.features_) {
        // HB_TAG needs exactly four characters; a tag of another length is skipped.
        if (f.tag.size() != 4) continue;
        features.push_back(
            {HB_TAG(f.tag[0], f.tag[1], f.tag[2], f.tag[3]), f.value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    }
    hb_shape(face.hb_font(), buf, features.data(), static_cast<unsigned>(features.size()));

    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
    // A new HarfBuzz font is scaled to its units per em, so this turns positions into ems: 600 of
    // 1000 units is 0.6. The cache can then serve every pixel size.
    const float scale = 1.0f / static_cast<float>(face.units_per_em());
    const bool last_font = level + 1 >= chain_.size();

    const auto cluster_end = [&](unsigned i) {
        unsigned j = i + 1;
        while (j < n && info[j].cluster == info[i].cluster) ++j;
        return j;
    };
    // After shaping, codepoint holds a glyph index and 0 means missing. One missing glyph sends
    // the whole cluster on, so a base letter and its mark are not split between fonts.
    const auto is_missing = [&](unsigned i, unsigned j) {
        for (unsigned k = i; k < j; ++k)
            if (info[k].codepoint == 0) return true;
        return false;
    };

    for (unsigned i = 0; i < n;) {
        unsigned j = cluster_end(i);
        if (!last_font && is_missing(i, j)) {
            unsigned k = j;
            while (k < n) {
                const unsigned m = cluster_end(k);
                if (!is_missing(k, m)) break;
                k = m;
            }
            // Glyphs 7, 0, 0, 9 at clusters 0, 1, 3, 5 send bytes [1, 5) on as one range. If the
            // missing run reaches the last glyph, the range ends at end.
            const uint32_t sub_end = k < n ? info[k].cluster : end;
            // The next font appends to out at this point, which keeps the glyphs in text order.
            // The recursion stops at the last font, which keeps its missing-glyph shapes. buf must
            // outlive the call, since info and pos point into it.
            shape_range(text, level + 1, info[i].cluster, sub_end, script, out);
            i = k;
            continue;
        }
        for (unsigned g = i; g < j; ++g) {
            // HarfBuzz's y grows upward, hence the negated offset. The last field is true only for
            // the final glyph of the cluster.
            out.push_back({&face, info[g].codepoint, info[g].cluster, static_cast<float>(pos[g].x_offset) * scale,
                           -static_cast<float>(pos[g].y_offset) * scale, static_cast<float>(pos[g].x_advance) * scale,
                           g + 1 == j});
        }
        i = j;
    }
    hb_buffer_destroy(buf);
}

ShapedLine Font::shape_line(std::string_view text, int size) const {
    ShapedLine line;
    const std::vector<EmGlyph>& em = shape_em(text);
    const float px = static_cast<float>(size);
    line.glyphs.reserve(em.size());
    for (const EmGlyph& g : em) {
        // Spacing is already in pixels and is not scaled: 0.6 em at size 20 with spacing 2
        // advances 14. A letter with a separate mark gets it once.
        const float advance = g.advance * px + (g.ends_cluster ? spacing_ : 0.0f);
        line.glyphs.push_back({g.face, g.glyph, g.cluster, g.x_offset * px, g.y_offset * px, advance});
        line.width += advance;
    }
    return line;
}

float Font::string_width(std::string_view text, int size) const {
    float width = 0;
    const float px = static_cast<float>(size);
    // Same sum as in shape_line without building the glyphs; change both together, or measured and
    // laid out widths will differ.
    for (const EmGlyph& g : shape_em(text)) width += g.advance * px + (g.ends_cluster ? spacing_ : 0.0f);
    return width;
}

// ---- FontLibrary -------------------------------------------------------------------------------

struct FontLibrary::File {
    // Both HarfBuzz's blob and FreeType's memory face read these bytes without copying, so they
    // must not change or move while a face uses them.
    std::string bytes;
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    ~File() {
        if (face) hb_face_destroy(face);
        if (blob) hb_blob_destroy(blob);
    }
};

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&ft_) != 0) {
        log_error("FontLibrary: FreeType did not start");
        // A null ft_ makes make_font fail with "font_bad" instead of calling into FreeType.
        ft_ = nullptr;
    }
}

FontLibrary::~FontLibrary() {
    fonts_.clear();
    faces_.clear();  // faces hold FreeType faces: gone before the library
    // After the faces, whose FreeType handles read from the files' bytes.
    files_.clear();
    if (ft_) FT_Done_FreeType(ft_);
}

Result<FontLibrary::File*> FontLibrary::file(const std::string& path) {
    // Only successful loads are stored, so a path that failed is tried again on the next call.
    if (auto it = files_.find(path); it != files_.end()) return Result<File*>::success(it->second.get());
    const std::optional<std::filesystem::path> fs_path = res_path(path);
    if (!fs_path) return Result<File*>::failure("font_path");
    std::optional<std::string> bytes = read_text_file(*fs_path);
    if (!bytes) return Result<File*>::failure("font_missing");
    auto file = std::make_unique<File>();
    file->bytes = std::move(*bytes);
    file->blob = hb_blob_create(file->bytes.data(), static_cast<unsigned>(file->bytes.size()), HB_MEMORY_MODE_READONLY,
                                nullptr, nullptr);
    file->face = hb_face_create(file->blob, 0);
    // hb_face_create does not return null for bad data but gives an empty face, so the glyph count
    // tells whether the file is usable.
    if (hb_face_get_glyph_count(file->face) == 0) return Result<File*>::failure("font_bad");
    File* raw = file.get();
    files_.emplace(path, std::move(file));
    return Result<File*>::success(raw);
}

Result<Font*> FontLibrary::make_font(const FontSpec& spec) {
    if (!ft_) return Result<Font*>::failure("font_bad");
    const Result<File*> file_result = file(spec.path);
    if (!file_result.ok) {
        log_warn("FontLibrary: cannot load %s (%s)", spec.path.c_str(), file_result.error.c_str());
        return Result<Font*>::failure(file_result.error);
    }
    File& file = *file_result.value;

    // The weight actually used decides which face is shared, so look the axis up first.
    hb_ot_var_axis_info_t axis{};
    bool has_axis = false;
    {
        unsigned count = hb_ot_var_get_axis_count(file.face);
        std::vector<hb_ot_var_axis_info_t> axes(count);
        hb_ot_var_get_axis_infos(file.face, 0, &count, axes.data());
        for (unsigned i = 0; i < count; ++i) {
            if (axes[i].tag == WGHT) {
                axis = axes[i];
                has_axis = true;
            }
        }
    }
    // On an axis from 100 to 900 with default 400, asking 950 gives 900 and asking nothing gives
    // 400. Without the axis it is 0 whatever was asked, so all such requests share one face.
    const double weight = !has_axis     ? 0.0
                          : spec.weight ? std::clamp(*spec.weight, static_cast<double>(axis.min_value),
                                                     static_cast<double>(axis.max_value))
                                        : static_cast<double>(axis.default_value);

    // The lookup inserts an empty slot when the key is new; it is filled only once the face is
    // complete.
    std::unique_ptr<FontFace>& face = faces_[{spec.path, weight}];
    if (!face) {
        auto made = std::unique_ptr<FontFace>(new FontFace());
        made->path_ = spec.path;
        made->has_weight_axis_ = has_axis;
        made->weight_ = weight;
        made->upem_ = static_cast<int>(hb_face_get_upem(file.face));
        if (FT_New_Memory_Face(ft_, reinterpret_cast<const FT_Byte*>(file.bytes.data()),
                               static_cast<FT_Long>(file.bytes.size()), 0, &made->ft_face_) != 0) {
            // Takes the empty slot out again, so that face_count does not count it. The reference
            // face is dead from here on.
            faces_.erase({spec.path, weight});
            log_warn("FontLibrary: cannot load %s (%s)", spec.path.c_str(), "font_bad");
            return Result<Font*>::failure("font_bad");
        }
        made->hb_font_ = hb_font_create(file.face);
        if (has_axis) {
            // HarfBuzz and FreeType each hold their own variation state. Both get the same weight,
            // or advances would not match the drawn shapes.
            const hb_variation_t v{WGHT, static_cast<float>(weight)};
            hb_font_set_variations(made->hb_font_, &v, 1);
            FT_MM_Var* mm = nullptr;
            if (FT_Get_MM_Var(made->ft_face_, &mm) == 0) {
                std::vector<FT_Fixed> coords(mm->num_axis);
                for (FT_UInt i = 0; i < mm->num_axis; ++i) {
                    // FreeType takes 16.16 fixed point, so weight 400 is 26214400. It needs a
                    // value for each axis in the file's order; the others stay at their default.
                    coords[i] = mm->axis[i].tag == WGHT ? static_cast<FT_Fixed>(std::lround(weight * 65536.0))
                                                        : mm->axis[i].def;
                }
                FT_Set_Var_Design_Coordinates(made->ft_face_, mm->num_axis, coords.data());
                FT_Done_MM_Var(ft_, mm);
            }
        }
        // Read after the variations are set, so that the metrics are those of this weight.
        hb_font_extents_t ext{};
        hb_font_get_h_extents(made->hb_font_, &ext);
        const float upem = static_cast<float>(made->upem_);
        made->ascent_em_ = static_cast<float>(ext.ascender) / upem;
        // The descender is negative below the baseline: -250 of 1000 units gives 0.25.
        made->descent_em_ = -static_cast<float>(ext.descender) / upem;
        face = std::move(made);
    }

    auto font = std::unique_ptr<Font>(new Font());
    font->face_ = face.get();
    font->features_ = spec.features;
    font->spacing_ = spec.spacing;
    font->fallbacks_ = spec.fallbacks;
    font->chain_.push_back(font.get());
    // Depth first, each font once: a fallback's own fallbacks come before the next fallback.
    std::vector<const Font*> stack(spec.fallbacks.rbegin(), spec.fallbacks.rend());
    while (!stack.empty()) {
        const Font* f = stack.back();
        stack.pop_back();
        // Skips null entries and fonts already in the chain, which also ends any cycle. With
        // fallbacks A and B, where A falls back to C, the chain becomes this font, A, C, B.
        if (!f || std::find(font->chain_.begin(), font->chain_.end(), f) != font->chain_.end()) continue;
        font->chain_.push_back(f);
        stack.insert(stack.end(), f->fallbacks_.rbegin(), f->fallbacks_.rend());
    }
    // Moving the pointer leaves the Font where it is, so the pointer to itself in chain_ and those
    // held by callers stay valid as fonts_ grows.
    fonts_.push_back(std::move(font));
    return Result<Font*>::success(fonts_.back().get());
}

}  // namespace quenlark::engine
