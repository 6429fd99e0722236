#include "webp_writer.h"

#include <webp/encode.h>

namespace quenlark::gen {
namespace {

int collect(const uint8_t* data, size_t size, const WebPPicture* picture) {
    static_cast<std::string*>(picture->custom_ptr)->append(reinterpret_cast<const char*>(data), size);
    return 1;
}

}  // namespace

Result<std::string> encode_webp(int width, int height, const std::vector<uint8_t>& rgba, float quality) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        return Result<std::string>::failure("bad_size");
    }
    WebPConfig config;
    if (!WebPConfigInit(&config)) return Result<std::string>::failure("encode_failed");
    config.quality = quality;
    config.method = 5;        // slower and smaller; the files are made once
    config.thread_level = 0;  // one thread: the bytes must not depend on scheduling
    config.use_sharp_yuv = 1;  // keeps thin neon lines crisp through the colour subsampling
    if (!WebPValidateConfig(&config)) return Result<std::string>::failure("encode_failed");
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return Result<std::string>::failure("encode_failed");
    picture.width = width;
    picture.height = height;
    std::string out;
    picture.writer = collect;
    picture.custom_ptr = &out;
    const bool ok = WebPPictureImportRGBX(&picture, rgba.data(), width * 4) && WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    if (!ok) return Result<std::string>::failure("encode_failed");
    return Result<std::string>::success(std::move(out));
}

}  // namespace quenlark::gen
