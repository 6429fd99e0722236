// Synthesises every level song and the two loops from their plans:
//   <res>/audio/music/<id>.ogg, <id>.beats.json, <id>.env.json   each level song
//   <res>/audio/music/menu_loop.ogg, practice_loop.ogg           seamless loops of whole bars
// Usage: quenlark-gen-songs <res-dir> [--song ID] [--preview DIR] [-j N]

#include "ogg_vorbis_encoder.h"
#include "render.h"
#include "song_files.h"
#include "song_plan.h"
#include "spectrogram.h"

#include "base/json.h"
#include "base/log.h"
#include "engine/audio/ogg_reader.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace quenlark;
using namespace quenlark::gen_songs;

namespace {

// Printed to stdout for --help, where it is the answer, and to stderr after a mistake, where it
// follows the complaint.
constexpr const char* USAGE =
    "usage: quenlark-gen-songs <res-dir> [--song ID] [--preview DIR] [-j N]\n"
    "Synthesises every level song into <res-dir>/audio/music/<id>.ogg with its beat file and loudness\n"
    "envelope, and the menu and practice loops. --song makes one song (a level song's id, menu_loop or\n"
    "practice_loop); --preview also draws each song's spectrogram into DIR/<id>.png; -j sets how many\n"
    "songs are made at once (default: the processors, at most 8).\n";

// The decoded peak every song keeps to, dBFS: a little under -1, so a decoder of another build that
// rounds differently stays below it too.
constexpr double DECODED_CEILING_DB = -1.1;

// libvorbis VBR quality: about 100 kbit/s, which keeps every song together well under 40 MB.
constexpr float QUALITY = 0.3f;

// Returns the exit code so that main can report and leave in one statement: 2 stands for a wrong
// command line, 1 for work that failed. The precision in %.*s is needed because a string_view need
// not end in a null.
int fail_usage(const char* what, std::string_view arg) {
    std::fprintf(stderr, "quenlark-gen-songs: %s \"%.*s\"\n%s", what, static_cast<int>(arg.size()), arg.data(),
                 USAGE);
    return 2;
}

// One finished file held in memory; the name is relative to the music folder.
struct Output {
    std::string name;
    std::string bytes;
};

// What one worker hands back to main. ok stays false until every step of make() is through, so a
// song that failed to encode is never taken for one with no files.
struct Made {
    std::vector<Output> files;
    std::string preview;  // PNG bytes, when asked for
    bool ok = false;
};

std::string json_text(const Json& doc) {
    Result<std::string> text = json_write(doc, {.indent = 2});
    return text.ok ? text.value + "\n" : std::string();
}

// The largest sample of a decoded stream; -1 when it does not decode.
double decoded_peak(const std::string& ogg) {
    Result<std::unique_ptr<engine::OggReader>> reader = engine::OggReader::open(ogg);
    // A real peak is never negative, so -1 cannot be mistaken for a measurement; a silent stream
    // gives 0.
    if (!reader.ok) return -1.0;
    // Room for 4096 frames of two channels. read() counts frames, which is why the scan below
    // covers 2 * n values.
    std::vector<float> buf(2 * 4096);
    double peak = 0.0;
    for (int n; (n = reader.value->read(buf.data(), 4096)) > 0;) {
        for (int i = 0; i < 2 * n; ++i) peak = std::max(peak, static_cast<double>(std::abs(buf[static_cast<size_t>(i)])));
    }
    return peak;
}

// The song's Ogg, brought down a little where the encoder's rounding lifts a decoded peak above the
// ceiling.
std::string encode(const std::string& id, std::vector<float>& pcm, int64_t frames) {
    const double ceiling = db_gain(DECODED_CEILING_DB);
    std::string ogg;
    for (int pass = 0; pass < 4; ++pass) {
        // Each pass encodes from the PCM again, never from the decoded Ogg, so coding losses do
        // not pile up.
        ogg = audio_kit::encode_ogg_vorbis(pcm.data(), frames, {.rate = RATE, .channels = 2, .quality = QUALITY,
                                                                .encoder = "quenlark-gen-songs"});
        if (ogg.empty()) {
            log_error("GenSongs: libvorbis refused %s", id.c_str());
            return ogg;
        }
        const double peak = decoded_peak(ogg);
        if (peak < 0.0) {
            log_error("GenSongs: %s does not decode", id.c_str());
            return {};
        }
        // Silence leaves here too, so the division below never sees a peak of 0.
        if (peak <= ceiling) return ogg;
        // With a ceiling of 0.88 and a decoded peak of 0.95, k is about 0.90 and the next peak
        // should land near 0.854, 3 % under the ceiling.
        const auto k = static_cast<float>(ceiling / peak * 0.97);  // with room, so one more pass does
        // Scales the caller's buffer in place: the gains of successive passes multiply, and the
        // caller is left with the very samples that were encoded.
        for (float& v : pcm) v *= k;
    }
    log_error("GenSongs: %s still peaks above %.1f dBFS", id.c_str(), DECODED_CEILING_DB);
    return {};
}

// Runs on a worker thread and writes nothing to disk; everything it makes travels back in the
// result.
Made make(const songs::SongPlan& plan, bool preview) {
    Made m;
    const Song song = render_song(plan, plan.bpm);
    std::vector<float> pcm = interleave(song.pcm);
    std::string ogg = encode(std::string(plan.id), pcm, static_cast<int64_t>(song.pcm.size()));
    if (ogg.empty()) return m;
    const std::string id(plan.id);
    m.files.push_back({id + ".ogg", std::move(ogg)});
    if (!plan.loop) {
        m.files.push_back({id + ".beats.json", json_text(songs::beats_document(plan, plan.bpm))});
        // Must come after encode(), which may have turned pcm down: the envelope then describes
        // the level of the Ogg beside it.
        m.files.push_back({id + ".env.json", json_text(envelope_document(pcm, song.score.timing.duration_sec))});
    }
    if (preview) m.preview = spectrogram_png(song);
    m.ok = true;
    return m;
}

}  // namespace

// Arguments are checked in full before any folder is created, then the songs are made in memory,
// and files are written last, by this thread alone.
int main(int argc, char** argv) {
    const char* res = nullptr;
    std::string only;
    const char* preview = nullptr;
    // 0 means that -j was not given; the option itself refuses 0, so the two cannot be confused.
    int jobs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--song" || arg == "--preview" || arg == "-j") {
            // An empty value is refused here because an empty song id later means "make them all".
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return fail_usage("missing value for", arg);
            const std::string_view value = argv[++i];
            if (arg == "--song") {
                // Looked up at once, so a mistyped id stops the run before any synthesis and the
                // later lookup of the same id finds its plan.
                if (songs::find_plan(value) == nullptr) return fail_usage("no song plan for", value);
                only = value;
            } else if (arg == "--preview") {
                preview = argv[i];
            } else {
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), jobs);
                // from_chars stops at the first character that is no digit, so "4x" parses as 4;
                // comparing the end pointer is what rejects it.
                if (ec != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > 256)
                    return fail_usage("-j needs a whole number from 1 to 256, not", value);
            }
            continue;
        }
        if (arg.starts_with("-")) return fail_usage("unknown option", arg);
        if (arg.empty() || res != nullptr) return fail_usage("unexpected argument", arg);
        res = argv[i];
    }
    if (res == nullptr) {
        std::fprintf(stderr, "quenlark-gen-songs: the resource folder is missing\n%s", USAGE);
        return 2;
    }

    const auto started = std::chrono::steady_clock::now();
    // Pointers into the plan tables, not copies; the index in this list also ties each plan to its
    // result in made.
    std::vector<const songs::SongPlan*> plans;
    for (const songs::SongPlan& p : songs::song_plans()) plans.push_back(&p);
    for (const songs::SongPlan& p : songs::loop_plans()) plans.push_back(&p);
    if (!only.empty()) plans = {songs::find_plan(only)};

    const fs::path dir = fs::path(res) / "audio" / "music";
    std::error_code ec;
    fs::create_directories(dir, ec);
    // A folder that already exists is no error, so a repeated run passes.
    if (ec) {
        log_error("GenSongs: cannot create %s (%s)", dir.c_str(), ec.message().c_str());
        return 1;
    }
    if (preview != nullptr) {
        fs::create_directories(preview, ec);
        if (ec) {
            log_error("GenSongs: cannot create %s (%s)", preview, ec.message().c_str());
            return 1;
        }
    }

    // The songs are made in parallel, each on one thread from its plan alone, so the samples do not
    // depend on the number of threads.
    if (jobs == 0) jobs = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    // Sized before the threads start and never resized, so each worker can fill its own slot
    // without a lock.
    std::vector<Made> made(plans.size());
    std::atomic<size_t> next{0};
    std::mutex log_lock;
    size_t done = 0;
    const auto worker = [&] {
        // The atomic increment gives each index to one worker only. With three plans the workers
        // draw 0, 1 and 2, and whoever draws 3 or more stops.
        for (size_t i = next++; i < plans.size(); i = next++) {
            made[i] = make(*plans[i], preview != nullptr);
            // Guards done and keeps the progress lines in counting order; the synthesis above runs
            // outside it.
            const std::lock_guard<std::mutex> lock(log_lock);
            log_info("SONG %zu/%zu %s", ++done, plans.size(), std::string(plans[i]->id).c_str());
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < std::min<int>(jobs, static_cast<int>(plans.size())); ++t) threads.emplace_back(worker);
    // After the joins all results are complete and visible here, so made is read without a lock.
    for (std::thread& t : threads) t.join();

    int written = 0;
    for (size_t i = 0; i < plans.size(); ++i) {
        // Writing follows plan order and stops at the first failure, so files of earlier songs are
        // already in place when the tool returns 1.
        if (!made[i].ok) return 1;
        for (const Output& f : made[i].files) {
            if (!write_file_atomic(dir / f.name, f.bytes)) {
                log_error("GenSongs: cannot write %s", (dir / f.name).c_str());
                return 1;
            }
            // Counts the song files only, not the previews.
            ++written;
        }
        if (preview != nullptr) {
            const fs::path png = fs::path(preview) / (std::string(plans[i]->id) + ".png");
            if (made[i].preview.empty() || !write_file_atomic(png, made[i].preview)) {
                log_error("GenSongs: cannot write %s", png.c_str());
                return 1;
            }
            log_info("SONG_PREVIEW %s", png.c_str());
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    log_info("SONGS wrote %d files in %.1f s", written, seconds);
    return 0;
}
