/*
 * Turns rendered samples into a loudness envelope in JSON, and replaces files on disk in one step.
 * The two functions share no state.
 */
#include "song_files.h"

#include "base/det_math.h"
#include "base/paths.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace quenlark::gen_songs {

Json envelope_document(const std::vector<float>& pcm, double duration_sec) {
    const auto count = static_cast<int64_t>(std::ceil(duration_sec * ENV_HZ));
    constexpr int64_t WINDOW = RATE / ENV_HZ;
    // Windows start at -300 dB, far below the floor, so silence and windows past the end of the
    // samples map to 0.
    std::vector<double> level(static_cast<size_t>(std::max<int64_t>(0, count)), -300.0);
    double loudest = ENV_FLOOR_DB;
    for (int64_t k = 0; k < count; ++k) {
        // The factor 2 steps over interleaved stereo pairs, so one mean covers both channels.
        const size_t from = std::min(pcm.size(), static_cast<size_t>(2 * k * WINDOW));
        const size_t to = std::min(pcm.size(), static_cast<size_t>(2 * (k + 1) * WINDOW));
        double sum = 0.0;
        for (size_t i = from; i < to; ++i) sum += static_cast<double>(pcm[i]) * static_cast<double>(pcm[i]);
        const double ms = to > from ? sum / static_cast<double>(to - from) : 0.0;
        const double db = ms > 0.0 ? 10.0 * det_log(ms) / det_log(10.0) : -300.0;
        level[static_cast<size_t>(k)] = db;
        loudest = std::max(loudest, db);
    }
    Json values = Json::array();
    // The loudest level starts at the floor, so the span is never negative, and it is 0 for a
    // silent song. With the loudest window at -8 dB, one at -28 dB gives 20 / 40 = 0.5.
    const double span = loudest - ENV_FLOOR_DB;
    for (const double db : level) {
        const double v = span > 0.0 ? std::clamp((db - ENV_FLOOR_DB) / span, 0.0, 1.0) : 0.0;
        values.push_back(std::round(v * 1000.0) / 1000.0);
    }
    Json doc = Json::object();
    doc["hz"] = ENV_HZ;
    doc["values"] = std::move(values);
    return doc;
}

bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    if (const std::optional<std::string> old = read_text_file(path); old && *old == bytes) return true;
    std::filesystem::path temp = path;
    // The process id keeps two runs from writing the same temporary file.
    temp += ".tmp-" + std::to_string(static_cast<long>(::getpid()));
    if (!write_text_file(temp, bytes)) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace quenlark::gen_songs
