// Writes the game's sound effects and the calibration click track:
//   <res>/audio/sfx/<name>.wav           every sound the game knows by name, 48 kHz 16-bit mono
//   <res>/audio/music/calib_120.ogg      32 clicks at 120 beats a minute
//   <res>/audio/music/calib_120.beats.json  {"click_times": [...]}, the clicks' onsets
// Usage: quenlark-gen-sfx <res-dir>
//        quenlark-gen-sfx --sheet <png> [<res-dir>]   draws every sound's waveform and spectrogram

#include "core/sound_names.h"
#include "ogg_vorbis_encoder.h"
#include "sheet.h"
#include "sounds.h"
#include "wav.h"

#include "base/json.h"
#include "base/log.h"
#include "base/paths.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using namespace quenlark;
using namespace quenlark::gen_sfx;

namespace {

constexpr const char* USAGE =
    "usage: quenlark-gen-sfx <res-dir>\n"
    "       quenlark-gen-sfx --sheet <png> [<res-dir>]\n"
    "Writes every sound effect into <res-dir>/audio/sfx/<name>.wav and the calibration click track into\n"
    "<res-dir>/audio/music/calib_120.ogg with its beat file; --sheet also draws every sound's waveform\n"
    "and spectrogram into one PNG.\n";

// Vorbis quality of the click track: high enough that each click's attack stays sharp.
constexpr float CLICK_TRACK_QUALITY = 0.5f;

// A folder that already exists is no error to create_directories, so the tool can be run again
// over the same tree.
bool make_dir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) log_error("GenSfx: cannot create %s (%s)", dir.c_str(), ec.message().c_str());
    return !ec;
}

bool write(const fs::path& file, std::string_view bytes) {
    if (write_text_file(file, bytes)) return true;
    log_error("GenSfx: cannot write %s", file.c_str());
    return false;
}

// Mistakes on the command line exit with 2, while failures during the work exit with 1, so a
// calling script can tell them apart.
int fail_usage(const char* what, const char* arg) {
    std::fprintf(stderr, "quenlark-gen-sfx: %s \"%s\"\n%s", what, arg, USAGE);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* res = nullptr;
    const char* sheet = nullptr;
    // Arguments are handled strictly left to right: --help ends the run as soon as it is reached,
    // but a bad argument before it is reported first.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--sheet") {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty())
                return fail_usage("missing value for", "--sheet");
            // Consumes the next argument whatever it looks like, so "--sheet --help" names a
            // picture file "--help".
            sheet = argv[++i];
            continue;
        }
        if (arg.starts_with("-")) return fail_usage("unknown option", argv[i]);
        // Only one folder is accepted, and an empty argument is refused here so that it never
        // becomes a path.
        if (arg.empty() || res != nullptr) return fail_usage("unexpected argument", argv[i]);
        res = argv[i];
    }
    // Either one is enough. With --sheet alone nothing is written but the picture.
    if (res == nullptr && sheet == nullptr) {
        std::fprintf(stderr, "quenlark-gen-sfx: the resource folder is missing\n%s", USAGE);
        return 2;
    }

    std::vector<std::string_view> names(core::sounds::NAMES.begin(), core::sounds::NAMES.end());
    names.insert(names.end(), core::sounds::OPTIONAL.begin(), core::sounds::OPTIONAL.end());
    std::vector<SheetEntry> sounds;
    for (std::string_view name : names) {
        // Every sound is rendered before anything is written, so a name without a recipe, seen as
        // an empty buffer, ends the run with the resource folder untouched.
        Buffer b = render(name);
        if (b.empty()) {
            log_error("GenSfx: no recipe for %s", std::string(name).c_str());
            return 1;
        }
        sounds.push_back({std::string(name), std::move(b)});
    }
    const ClickTrack track = render_click_track();

    if (res != nullptr) {
        const fs::path sfx_dir = fs::path(res) / "audio" / "sfx";
        const fs::path music_dir = fs::path(res) / "audio" / "music";
        if (!make_dir(sfx_dir) || !make_dir(music_dir)) return 1;
        for (const SheetEntry& s : sounds) {
            // The first failed write ends the run; files written before it stay in place.
            if (!write(sfx_dir / (s.name + ".wav"), wav_file(to_pcm16(s.samples)))) return 1;
        }
        // The encoder is given float samples, so the track is copied into a float vector first.
        std::vector<float> pcm(track.samples.begin(), track.samples.end());
        const std::string ogg = audio_kit::encode_ogg_vorbis(
            pcm.data(), static_cast<int64_t>(pcm.size()),
            {.rate = RATE, .channels = 1, .quality = CLICK_TRACK_QUALITY, .encoder = "quenlark-gen-sfx"});
        if (ogg.empty()) {
            log_error("GenSfx: libvorbis refused the click track");
            return 1;
        }
        Json beats = Json::object();
        // The times come from the same ClickTrack as the samples, which keeps the beat file and
        // the audio in step.
        beats["click_times"] = track.click_times;
        Result<std::string> text = json_write(beats, {.indent = 2});
        // The order matters: if the JSON text fails, neither file is written, and the beat file is
        // written only once the audio has been.
        if (!text.ok || !write(music_dir / "calib_120.ogg", ogg) ||
            !write(music_dir / "calib_120.beats.json", text.value + "\n")) {
            return 1;
        }
        log_info("SFX wrote %zu sounds to %s and the click track to %s", sounds.size(), sfx_dir.c_str(),
                 music_dir.c_str());
    }
    if (sheet != nullptr) {
        // The click track joins the list only now, after the loop that writes WAV files, so it
        // appears on the sheet without getting a WAV of its own or being counted in the log line
        // above.
        sounds.push_back({"calib_120", track.samples});
        const std::string png = draw_sheet(sounds);
        if (png.empty() || !write(sheet, png)) return 1;
        log_info("SFX_SHEET %s", sheet);
    }
    return 0;
}
