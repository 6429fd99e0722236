#pragma once

#include "base/result.h"
#include "engine/gfx/image.h"
#include "engine/gfx/transform_2d.h"
#include "engine/perf_counters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quenlark::engine {

enum class TextureFilter : uint8_t { NEAREST, LINEAR };
enum class TextureWrap : uint8_t { CLAMP, REPEAT };

struct TextureOptions {
    TextureFilter filter = TextureFilter::LINEAR;
    TextureWrap wrap = TextureWrap::CLAMP;
    bool mipmaps = false;
    /// Keep the pixels in memory after the upload, for textures that are changed in place later or
    /// must draw on a GL context made after their first upload (without them, that context refuses
    /// the texture).
    bool keep_image = false;
};

/// A picture the renderer samples. Made from an image in memory, a file of the resource tree or SVG
/// text; uploaded to the GPU lazily at its first draw, so textures can be made before any context
/// exists and in headless runs. Shared by the sprites, batches and materials that draw it.
class Texture {
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    static std::shared_ptr<Texture> from_image(Image image, TextureOptions options = {});
    /// A PNG, JPG, WebP or SVG file of the resource tree ("res://art/x.png" or "art/x.png"); SVG is
    /// rasterised at its own size. Fails with "texture_missing" or "texture_bad".
    static Result<std::shared_ptr<Texture>> load(std::string_view path, TextureOptions options = {});
    /// SVG text rasterised at width x height pixels; fails with "svg_bad".
    static Result<std::shared_ptr<Texture>> from_svg(std::string_view svg, int width, int height,
                                                     TextureOptions options = {});
    /// A 1 x 1 white texture: what untextured drawing samples. It keeps its pixels, so any context
    /// can upload it.
    static const std::shared_ptr<Texture>& white();

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {float(width_), float(height_)}; }
    const TextureOptions& options() const { return options_; }
    /// The resource path it was loaded from; empty for textures made in memory.
    const std::string& path() const { return path_; }
    void set_options(const TextureOptions& options);

    /// Replaces the whole picture (any size); the next draw uploads it.
    void set_image(Image image);
    /// Copies src into the kept picture at (x, y) and marks that region for upload. Needs keep_image
    /// and a source of the same format; false otherwise.
    bool update_region(const Image& src, int x, int y);
    /// The pixels while they are in memory: always with keep_image, otherwise until the upload.
    const Image& image() const { return image_; }

    // For the GPU backend: what must be uploaded since it last looked.
    struct Gpu {
        uint32_t id = 0;
        uint64_t generation = 0;  // the context the id belongs to
        bool needs_full = true;   // storage (re)created
        bool params_dirty = true;
        int dirty_x0 = 0, dirty_y0 = 0, dirty_x1 = 0, dirty_y1 = 0;  // empty when x1 <= x0
        bool lost_warned = false;  // a newer context met it without pixels, and that was logged
    };
    Gpu& gpu() const { return gpu_; }
    /// Called by the backend after the upload; drops the pixels unless they are to be kept.
    void uploaded() const;

private:
    Texture() = default;
    mutable Image image_;  // freed after the upload unless kept
    int width_ = 0;
    int height_ = 0;
    TextureOptions options_;
    std::string path_;
    mutable Gpu gpu_;
    [[no_unique_address]] LiveCount<Texture> live_;
};

/// A colour picture with optional normal and specular maps, which 2D point lights shade.
struct CanvasTexture {
    std::shared_ptr<Texture> diffuse;
    std::shared_ptr<Texture> normal;
    std::shared_ptr<Texture> specular;
    Color specular_color{1, 1, 1, 1};
    float shininess = 1.0f;  ///< 0..1, mapped to an exponent of 1..256
};

/// GPU objects whose owner died are handed here and freed by the backend at its next frame on the
/// context they belong to.
void release_gpu_texture(uint32_t id, uint64_t generation);
void release_gpu_program(uint32_t id, uint64_t generation);

}  // namespace quenlark::engine
