/*
 * Builds a PNG file in a string from RGBA bytes. encode_png checks the size, filters each row with
 * the cheapest of the five filters, compresses all rows as one zlib stream and wraps the result in
 * chunks through put_chunk. Bad sizes and zlib errors come back as a failed Result, with no
 * partial file.
 */
#include "png_writer.h"

#include <zlib.h>

#include <cstdlib>
#include <utility>

namespace quenlark::gen {
namespace {

// PNG stores integers with the high byte first, whatever the machine's own order.
void put_u32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void put_chunk(std::string& out, const char type[4], const std::string& data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so start is marked after the length is
    // written.
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    // The pointer is taken after the appends, as they may move the string's storage.
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    put_u32(out, static_cast<uint32_t>(crc32(0L, bytes, static_cast<uInt>(out.size() - start))));
}

// Picks the neighbour closest to a + b - c. The order on ties, a then b then c, is part of the PNG
// format, and a decoder must make the same choice. With a = 100, b = 110, c = 100 the estimate is
// 110, so b wins.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    if (pb <= pc) return static_cast<uint8_t>(b);
    return static_cast<uint8_t>(c);
}

// The five PNG filters of one row; prev is the row above (zeros for the first row).
void filter_row(int type, const uint8_t* row, const uint8_t* prev, size_t n, uint8_t* out) {
    constexpr size_t BPP = 4;
    for (size_t i = 0; i < n; ++i) {
        // Neighbours are the same channel one pixel to the left, hence four bytes back; the first
        // pixel has zeros there.
        const int a = i >= BPP ? row[i - BPP] : 0;
        const int b = prev[i];
        const int c = i >= BPP ? prev[i - BPP] : 0;
        int v = row[i];
        switch (type) {
            case 1: v -= a; break;
            case 2: v -= b; break;
            case 3: v -= (a + b) / 2; break;
            case 4: v -= paeth(a, b, c); break;
            default: break;
        }
        // Differences wrap modulo 256: 5 - 10 is stored as 251, and adding 10 back gives 5.
        out[i] = static_cast<uint8_t>(v);
    }
}

}  // namespace

Result<std::string> encode_png(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return Result<std::string>::failure("bad_size");
    const size_t stride = static_cast<size_t>(width) * 4;
    if (rgba.size() != stride * height) return Result<std::string>::failure("bad_size");

    // Filter choice: the smallest sum of the bytes read as signed values, ties to the lower type
    // (the usual heuristic; a fixed rule, so the output never varies).
    std::string raw;
    // Every row carries one extra byte in front for its filter type.
    raw.reserve((stride + 1) * height);
    const std::vector<uint8_t> zeros(stride, 0);
    std::vector<uint8_t> best(stride), trial(stride);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba.data() + stride * y;
        const uint8_t* prev = y > 0 ? row - stride : zeros.data();
        long best_cost = -1;
        int best_type = 0;
        for (int type = 0; type < 5; ++type) {
            filter_row(type, row, prev, stride, trial.data());
            long cost = 0;
            for (uint8_t v : trial) cost += v < 128 ? v : 256 - v;
            // A cost of -1 means nothing has been tried, so type 0 is taken first; the strict
            // comparison then keeps the lower type on a tie.
            if (best_cost < 0 || cost < best_cost) {
                best_cost = cost;
                best_type = type;
                // After the swap trial holds the older row, which the next filter_row overwrites
                // completely.
                best.swap(trial);
            }
        }
        raw.push_back(static_cast<char>(best_type));
        raw.append(reinterpret_cast<const char*>(best.data()), stride);
    }

    z_stream zs{};
    // Fixed settings: level 9, a 32 KiB window, the largest memory level, the default strategy.
    if (deflateInit2(&zs, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return Result<std::string>::failure("deflate_failed");
    }
    // deflateBound gives enough room for the whole stream, so a single deflate call with Z_FINISH
    // can complete it.
    std::string packed(deflateBound(&zs, static_cast<uLong>(raw.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(raw.data());
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = reinterpret_cast<Bytef*>(packed.data());
    zs.avail_out = static_cast<uInt>(packed.size());
    const int done = deflate(&zs, Z_FINISH);
    packed.resize(zs.total_out);
    deflateEnd(&zs);
    // Checked only after deflateEnd, so the zlib state is released on failure as well.
    if (done != Z_STREAM_END) return Result<std::string>::failure("deflate_failed");

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put_u32(ihdr, static_cast<uint32_t>(width));
    put_u32(ihdr, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, which would otherwise end the string early.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    put_chunk(png, "IHDR", ihdr);
    put_chunk(png, "IDAT", packed);
    put_chunk(png, "IEND", "");
    return Result<std::string>::success(std::move(png));
}

}  // namespace quenlark::gen
