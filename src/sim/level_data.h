#pragma once

#include "base/color.h"
#include "base/json.h"
#include "base/result.h"
#include "sim/trigger_track.h"
#include "sim/tune.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::sim {

/// The run along speed segments that the simulation makes: the x reached `t` seconds (t > 0) after
/// being at `x` in segment `s`. Segment i starts at `starts[i]`, runs at `VX` of `ids[i]` (clamped to a
/// speed) and ends where segment i + 1 starts; the last segment never ends. Shared by the level model
/// and the chart builder, so a chart's beat positions and a simulated run agree.
double x_after(std::span<const double> starts, std::span<const int32_t> ids, size_t s, double x, double t);

/// The four colours of one theme phase.
struct PhaseColors {
    Color bg;
    Color line;
    Color fill;
    Color deco;
};

/// A level in memory: everything a level file holds, as parallel arrays (one array per field, one
/// index per object, visual or decoration row). Built by `from_dict` and read-only afterwards, apart
/// from `channels_from_phases` before play starts; a loaded level can be shared between threads.
///
/// Level space: world px, x along the run from 0, y up from the floor top at 0. Times: seconds of
/// level time. Objects are in file order, ascending by x0; visuals and decoration rows ascending by x.
class LevelData {
public:
    /// Object kinds, as stored in level files.
    enum class K : int32_t { SOLID = 1, HAZARD = 2, PAD = 3, ORB = 4, PORTAL = 5, COIN = 6 };

    // Hazard shapes (the sub of a HAZARD): the hit box itself, or a circle inscribed in its width.
    static constexpr int32_t HZ_BOX = 0;
    static constexpr int32_t HZ_SAW = 1;

    // Portal codes (the sub of a PORTAL).
    static constexpr int32_t P_GRAV_DOWN = 0;
    static constexpr int32_t P_GRAV_UP = 1;
    static constexpr int32_t P_GRAV_TOGGLE = 2;
    static constexpr int32_t P_MODE_CUBE = 10;  // P_MODE_CUBE + Mode for every mode
    static constexpr int32_t P_MODE_SHIP = 11;
    static constexpr int32_t P_MODE_BALL = 12;
    static constexpr int32_t P_MODE_WAVE = 13;
    static constexpr int32_t P_MODE_UFO = 14;
    static constexpr int32_t P_MODE_ROBOT = 15;
    static constexpr int32_t P_MODE_SPIDER = 16;
    static constexpr int32_t P_MODE_SWING = 17;
    static constexpr int32_t P_SIZE_NORMAL = 20;
    static constexpr int32_t P_SIZE_MINI = 21;
    static constexpr int32_t P_MIRROR_OFF = 22;
    static constexpr int32_t P_MIRROR_ON = 23;
    static constexpr int32_t P_DUAL_OFF = 24;
    static constexpr int32_t P_DUAL_ON = 25;
    static constexpr int32_t P_TELEPORT = 26;

    /// Coin slots a level file may use: bits of `coins_mask` of the simulation.
    static constexpr int32_t COIN_SLOTS = 32;

    /// Extents a level file may have. A long level runs a few hundred thousand px with tens of
    /// thousands of rows; these leave wide room, and keep every reader that sizes work by a level's
    /// length or rows (the simulation's queries, chunks, drawings, the render feed) within reason.
    static constexpr double MAX_LEVEL_X = 4'000'000.0;  ///< |start_x| and finish_x, px (about an hour)
    static constexpr size_t MAX_ROWS = 500'000;         ///< object, visual and decoration rows each
    static constexpr size_t MAX_TRIGGERS = 100'000;
    static constexpr size_t MAX_MARKS = 100'000;        ///< speed changes, and gap edges

    /// The format number the writer puts into level files.
    static constexpr int32_t FORMAT = 2;

    static constexpr int CHANNEL_COUNT = 21;
    static constexpr std::array<std::string_view, CHANNEL_COUNT> CHANNELS = {
        "BG", "GROUND", "LINE", "OBJ", "GLOW", "C1",  "C2",  "C3",  "C4",  "C5", "C6",
        "C7", "C8",     "C9",   "C10", "C11",  "C12", "C13", "C14", "C15", "C16"};
    static constexpr std::array<std::string_view, 8> LAYERS = {"BG_FAR", "BG_MID1", "BG_MID2", "B3",
                                                               "B2",     "B1",      "T1",      "T2"};
    static constexpr std::array<std::string_view, 11> DECO_FIELDS = {"layer", "sprite", "x",     "y",   "sx",   "sy",
                                                                     "rot",   "ch",     "blend", "grp", "alpha"};

    // Header.
    int32_t format = FORMAT;
    std::string id;
    std::string title_key;
    int32_t difficulty = 1;
    double start_x = 0.0;
    double finish_x = 0.0;

    // Start block.
    Mode start_mode = Mode::CUBE;
    int32_t start_grav = 1;    ///< gravity sign: 1 down, -1 up
    double start_floor = 0.0;  ///< corridor floor of the start mode, px
    bool start_mini = false;

    // Objects (collision), ascending by x0.
    std::vector<K> kind;
    std::vector<int32_t> sub;
    std::vector<double> x0, y0, x1, y1, aux;
    std::vector<int32_t> vis_of;  ///< index of the object's visual, -1 none

    // Speed segments: segment s covers speed_x[s] <= x < speed_x[s+1]; speed_x ends with +infinity.
    std::vector<double> speed_x = {0.0, std::numeric_limits<double>::infinity()};
    std::vector<int32_t> speed_id = {static_cast<int32_t>(Speed::X1)};

    /// Floor gaps as flat pairs (a, b): no floor for a < x < b.
    std::vector<double> gaps;

    // Visuals, ascending by x.
    std::vector<int32_t> vis_type, vis_rot, vis_param;
    std::vector<int32_t> vis_ch;   ///< channel index, -1 none
    std::vector<int32_t> vis_grp;  ///< index into group_sets, -1 none
    std::vector<double> vis_x, vis_y, vis_w, vis_h;

    std::vector<std::vector<int32_t>> group_sets;

    std::array<Color, CHANNEL_COUNT> ch_init = default_channels();
    TriggerTrack triggers = TriggerTrack(channel_names(), {ch_init.begin(), ch_init.end()}, Json::array());

    // Decoration rows, ascending by x.
    std::vector<std::string> deco_sprites;
    std::vector<int32_t> deco_layer;   ///< index into LAYERS, -1 none (not drawn)
    std::vector<int32_t> deco_sprite;  ///< index into deco_sprites, -1 none
    std::vector<int32_t> deco_ch, deco_blend, deco_grp;
    std::vector<double> deco_x, deco_y;
    std::vector<float> deco_sx, deco_sy, deco_rot, deco_alpha;

    Json meta = Json::object();

    /// A level from a level-file dictionary (or the builder's document). Total: a missing key takes
    /// its default, a trailing partial row is dropped, and nothing is refused. Channel, group-set,
    /// sprite and layer indices that point nowhere become -1, since they only affect drawing.
    static LevelData from_dict(const Json& doc);
    /// Reads a level file. Logs "LevelData: cannot open %s", "LevelData: bad json %s" or
    /// "LevelData: bad level %s (%s)" and fails when the file cannot be read, is not a JSON object or
    /// fails `check_file`; error is "cannot_open", "bad_json" or the reason of `check_file`.
    static Result<LevelData> load_json(const std::filesystem::path& path);
    /// The same for the text of a level file; name stands for the file in the log lines.
    static Result<LevelData> load_text(std::string_view text, const std::string& name);
    /// The checks a level file from outside must pass before it is played: ok, or a short reason
    /// ("speed_order", "finish_x", "object_order", "too_long", "too_many_objects", ...). The extents
    /// are checked first, before anything is built from the rows. Builder documents are not checked.
    static Status check_file(const Json& doc);
    static std::array<Color, CHANNEL_COUNT> default_channels();
    static std::vector<std::string> channel_names();

    int32_t count() const { return static_cast<int32_t>(kind.size()); }
    int32_t coin_count() const;
    /// Index of the speed segment holding px; positions before the first segment belong to it.
    int32_t speed_index_at(double px) const;
    /// False when px lies strictly inside a floor gap.
    bool floor_at(double px) const;
    /// Progress 0..100 of px between start_x and finish_x; 0 when the finish is not after the start.
    double percent_at(double px) const;
    /// x reached after t seconds from start_x along the speed segments; start_x for t <= 0.
    double x_at_time(double t) const;
    /// Seconds from start_x to px along the speed segments; 0 for px <= start_x.
    double time_at_x(double px) const;

    /// One byte per visual: 1 for a decoy (a grouped visual that looks like a collision object but
    /// has none). Computed by `from_dict`.
    const std::vector<uint8_t>& decoys() const { return decoys_; }
    /// First group id of the first decoy's group set; -1 without decoys or when that set is empty.
    int32_t decoy_group() const { return decoy_group_; }
    /// Group ids of a visual; empty when it has none or the index is out of range.
    const std::vector<int32_t>& groups_of_vis(int32_t vis) const;

    /// Replaces ch_init and triggers with the theme's colours: phase 0 as the start colours and, for
    /// every mark [t, phase] with t > 0, colour records fading BG, LINE, OBJ and C1 to that phase over
    /// 0.4 s. `marks` is a JSON list of [level time s, phase index]; phase indices are clamped.
    void channels_from_phases(const std::vector<PhaseColors>& phases, const Json& marks);

private:
    void compute_decoys();

    std::vector<uint8_t> decoys_;
    int32_t decoy_group_ = -1;
};

}  // namespace quenlark::sim
