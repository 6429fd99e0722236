/*
 * Keeps the memory side of a picture and records in gpu_ what the GPU still has to receive. The
 * factories all end in from_image and set_image, which ask for a full upload; later update_region
 * only widens a dirty rectangle, and set_options only flags the sampling parameters. The backend
 * calls uploaded() once it has caught up, which clears those marks and may free the pixels.
 */
#include "engine/gfx/texture.h"

#include "engine/gfx/gpu_releases.h"
#include "engine/platform/image_codec.h"

#include "base/paths.h"

#include <algorithm>
#include <cstring>

namespace quenlark::engine {

Texture::~Texture() {
    if (gpu_.id) release_gpu_texture(gpu_.id, gpu_.generation);
}

// The constructor is private, so make_shared could not reach it; the object is created with new
// inside the class.
std::shared_ptr<Texture> Texture::from_image(Image image, TextureOptions options) {
    std::shared_ptr<Texture> tex(new Texture());
    tex->options_ = options;
    tex->set_image(std::move(image));
    return tex;
}

namespace {

// Only s is folded to lower case, and only for ASCII letters, so suffix must be given in lower
// case: "X.SVG" matches ".svg".
bool ends_with_ci(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char a = s[s.size() - suffix.size() + i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (a != suffix[i]) return false;
    }
    return true;
}

}  // namespace

Result<std::shared_ptr<Texture>> Texture::load(std::string_view path, TextureOptions options) {
    using R = Result<std::shared_ptr<Texture>>;
    auto file = res_path(path);
    if (!file) return R::failure("texture_missing");
    auto bytes = read_text_file(*file);
    if (!bytes) return R::failure("texture_missing");
    // The decoder is chosen by the extension, not by the content.
    Result<Image> img = ends_with_ci(path, ".svg") ? rasterize_svg(*bytes, 0, 0) : decode_image(*bytes);
    if (!img.ok) return R::failure("texture_bad");
    std::shared_ptr<Texture> tex = from_image(std::move(img.value), options);
    tex->path_ = std::string(path);
    return R::success(std::move(tex));
}

Result<std::shared_ptr<Texture>> Texture::from_svg(std::string_view svg, int width, int height,
                                                   TextureOptions options) {
    using R = Result<std::shared_ptr<Texture>>;
    Result<Image> img = rasterize_svg(svg, width, height);
    // The rasteriser's own error is passed on here, while load() turns every decoding failure into
    // "texture_bad".
    if (!img.ok) return R::failure(img.error);
    return R::success(from_image(std::move(img.value), options));
}

const std::shared_ptr<Texture>& Texture::white() {
    // Its four bytes stay in memory, so a later context can upload it again: every untextured draw
    // samples it.
    static const std::shared_ptr<Texture> tex = [] {
        TextureOptions options;
        options.keep_image = true;
        return from_image(Image::filled(1, 1, {1, 1, 1, 1}), options);
    }();
    return tex;
}

void Texture::set_options(const TextureOptions& options) {
    // Sampling changes only: the pixels may already be gone from memory, and mipmaps are made from
    // what the GPU holds.
    options_ = options;
    gpu_.params_dirty = true;
}

void Texture::set_image(Image image) {
    image_ = std::move(image);
    // The size is copied out of the image because width() and height() must still answer after
    // uploaded() has dropped it.
    width_ = image_.width();
    height_ = image_.height();
    gpu_.needs_full = true;
    gpu_.dirty_x0 = gpu_.dirty_y0 = gpu_.dirty_x1 = gpu_.dirty_y1 = 0;
}

bool Texture::update_region(const Image& src, int x, int y) {
    if (!options_.keep_image || image_.empty() || src.format() != image_.format()) return false;
    // Clips to the picture. A source 4 wide at x = -1 gives x0 = 0 and x1 = 3, and copying starts
    // at source column x0 - x = 1.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + src.width()), y1 = std::min(height_, y + src.height());
    // A source wholly outside changes nothing, which counts as success.
    if (x1 <= x0 || y1 <= y0) return true;
    size_t bpp = image_.bytes_per_pixel();
    for (int row = y0; row < y1; ++row) {
        const uint8_t* from = src.pixels().data() + ((row - y) * size_t(src.width()) + (x0 - x)) * bpp;
        uint8_t* to = image_.pixels().data() + (row * size_t(width_) + x0) * bpp;
        std::memcpy(to, from, (x1 - x0) * bpp);
    }
    // One rectangle covers all pending changes: columns 0..2 and then 8..10 become 0..10,
    // including the untouched pixels between.
    if (gpu_.dirty_x1 <= gpu_.dirty_x0) {
        gpu_.dirty_x0 = x0, gpu_.dirty_y0 = y0, gpu_.dirty_x1 = x1, gpu_.dirty_y1 = y1;
    } else {
        gpu_.dirty_x0 = std::min(gpu_.dirty_x0, x0), gpu_.dirty_y0 = std::min(gpu_.dirty_y0, y0);
        gpu_.dirty_x1 = std::max(gpu_.dirty_x1, x1), gpu_.dirty_y1 = std::max(gpu_.dirty_y1, y1);
    }
    return true;
}

void Texture::uploaded() const {
    gpu_.needs_full = false;
    gpu_.params_dirty = false;
    gpu_.dirty_x0 = gpu_.dirty_y0 = gpu_.dirty_x1 = gpu_.dirty_y1 = 0;
    if (!options_.keep_image) image_ = Image{};
}

}  // namespace quenlark::engine
