#pragma once

#include "base/json.h"
#include "sim/level_data.h"
#include "sim/tune.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::level {

/// Options of `deco_sprite`, with their defaults.
struct DecoOpts {
    double sx = 1.0;
    double sy = 1.0;
    double rot = 0.0;               // degrees
    std::string ch = "C1";          // channel name; a name that is no channel gives -1
    std::string blend = "mix";      // "add" is additive, anything else normal mixing
    std::vector<int32_t> groups{};  // any number of ids
    double alpha = 1.0;
};

/// Assembles a level in level space (world px, x along the run from 0, y up from the floor top) from
/// primitives, and writes it as a level document or hands it straight to the level model. Placing only
/// appends rows; all global work (solid merging, sorting, remapping visual indices) happens in
/// `to_dict`, which leaves the rows untouched and may be called any number of times.
///
/// Members with a leading underscore are for the builder's close companions: the chart builder that
/// extends it, the automatic decor that reads `_vis`, and charts that stamp decoy visuals.
class LevelBuilder {
public:
    /// Visual kinds, stored in the type column of every visual row; the level model and the renderers
    /// pick what to draw by them. Values are stored in level files: never renumber them.
    enum class VT : int32_t {
        BLOCK = 1,             // solid 48 px or taller
        SLAB = 2,              // solid under 48 px
        SPIKE = 3,             // rot: degrees (0 on a floor, 180 hanging)
        SPIKE_SMALL = 4,       // rot: degrees
        PAD = 5,               // rot 0 floor / 180 ceiling; param: Pad
        ORB = 6,               // rot: dash angle, whole degrees; param: Orb
        PORTAL_GRAV = 7,       // param: portal sub
        PORTAL_MODE = 8,       // param: portal sub
        SPEED_GATE = 9,        // param: Speed
        FINISH = 10,
        SPAWN = 11,            // no primitive writes it
        DECO = 12,             // rot: decoration kind; param: free
        COIN = 13,             // param: coin slot
        SAW = 14,              // rot 1 counter-clockwise, 0 clockwise; param: Saw
        PORTAL_TELE_IN = 15,   // param: teleport sub (26)
        PORTAL_TELE_OUT = 16,  // param: teleport sub (26)
    };

    /// One collision object: the eight numbers of an object row of the level file.
    struct ObjectRow {
        sim::LevelData::K kind = sim::LevelData::K::SOLID;
        int32_t sub = 0;
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        double aux = 0.0;
        int32_t vis = -1;  // index of its visual row, -1 none
        bool operator==(const ObjectRow&) const = default;
    };

    /// One drawn element: the nine numbers of a visual row (x, y is the lower-left corner).
    struct VisualRow {
        int32_t type = 0;  // VT
        double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
        int32_t rot = 0, param = 0;
        int32_t ch = -1;   // colour channel index, -1 none
        int32_t grp = -1;  // index into the group sets, -1 none
        bool operator==(const VisualRow&) const = default;
    };

    /// One decoration sprite: the eleven numbers of a decoration row (x, y is the bottom centre).
    struct DecoRow {
        int32_t layer = 0, sprite = 0;
        double x = 0.0, y = 0.0;
        double sx = 1.0, sy = 1.0, rot = 0.0;
        int32_t ch = -1, blend = 0, grp = -1;
        double alpha = 1.0;
        bool operator==(const DecoRow&) const = default;
    };

    struct SpeedChange {
        double x = 0.0;
        sim::Speed speed = sim::Speed::X1;
    };
    struct Gap {
        double x0 = 0.0, x1 = 0.0;  // the floor is absent strictly between them
    };

    LevelBuilder() = default;
    virtual ~LevelBuilder() = default;
    LevelBuilder(const LevelBuilder&) = default;
    LevelBuilder& operator=(const LevelBuilder&) = default;
    LevelBuilder(LevelBuilder&&) = default;
    LevelBuilder& operator=(LevelBuilder&&) = default;

    // Level-file fields, written by `to_dict`.
    std::string id = "test";
    std::string title_key;
    int32_t difficulty = 1;
    sim::Mode start_mode = sim::Mode::CUBE;
    int32_t start_grav = 1;  // 1 down, -1 up
    double start_floor = 0.0;
    sim::Speed start_speed = sim::Speed::X1;
    bool start_mini = false;
    double finish_x = 0.0;
    Json meta = Json::object();      // written as "meta"
    Json channels = Json::object();  // channel name -> "#rrggbb", in order of first setting

    // Collision primitives. Each appends one object row and its visual row.
    void solid(double x0, double y0, double x1, double y1);
    void block(double x0, int row, int cols = 1, int rows = 1);
    /// A 32 px solid on the lower half of the row, or the upper half with `top`.
    void slab(double x0, int row, int cols = 1, bool top = false);
    /// `r` turns the drawn spike in degrees; the hit box stays centred in the cell whatever the turn,
    /// except that a small spike sits on the cell's bottom at 0 and hangs from its top otherwise.
    void spike(double cx, int row = 0, int r = 0, bool small = false);
    void saw(double cx, double cy, sim::Saw size = sim::Saw::MEDIUM, bool ccw = false);
    void hazard_box(double x0, double y0, double x1, double y1, VT vis_type = VT::SPIKE);
    void pad(double cx, double surface_y = 0.0, sim::Pad t = sim::Pad::YELLOW, bool ceiling = false);
    /// `angle` (degrees) is clamped to the dash limit.
    void orb(double cx, double cy, sim::Orb t = sim::Orb::YELLOW, double angle = 0.0);
    void coin(double cx, double cy, int k);
    void portal_gravity(double cx, double cy, int sub);
    /// A full-height portal whose aux is the new corridor's floor; drawn just above that floor.
    void portal_mode(double cx, int sub, double corridor_floor = 0.0);
    /// A full-height portal drawn centred at `vis_cy`, with a free aux.
    void portal_full(double cx, int sub, double vis_cy, double aux = 0.0);
    /// The entry portal and a second, object-less visual for the exit centred at `exit_cy`.
    void portal_teleport(double cx, double cy, double exit_cy);

    // Rows without a collision object.
    void speed_at(double px, sim::Speed speed_id);
    void gap(double x0, double x1);  ///< no visual
    void set_finish(double px);
    void deco(int t, double px, double py, double w, double h, int param = 0);

    // State and stamping.
    /// The first four ids become the groups of new visuals; more are dropped.
    void set_groups(const std::vector<int32_t>& ids);
    /// The channel of new visuals; -1 for "" or a name that is no channel.
    void set_channel(std::string_view name);
    /// Stored unchanged; the reader skips names that are no channel.
    void set_channel_color(const std::string& name, const std::string& hex);
    /// Appends a copy of the record (a JSON object) with "t" set to `t`, seconds of level time.
    void trigger(double t, const Json& record);
    /// Appends a decoration row; refuses a layer that is not a decoration layer, with an error line.
    void deco_sprite(std::string_view layer, const std::string& sprite, double x, double y,
                     const DecoOpts& opts = {});
    /// Appends a visual row stamped with the current channel and groups; returns its index in `_vis`.
    int32_t _add_vis(VT type, double x, double y, double w, double h, int32_t rot = 0, int32_t param = 0);

    // Output.
    /// The level document: visuals sorted by x, adjacent solids merged into runs of at most 1024 px,
    /// objects sorted by x0 with remapped visual indices, and the keys in their fixed order. Virtual and
    /// non-const because the chart builder's override adds metadata and records errors; this one never
    /// changes the builder.
    virtual Json to_dict();
    /// One line for every collision object in a group that a "move" or "rotate" trigger names, once
    /// for each such group of the object, in placement order.
    std::vector<std::string> trigger_errors() const;
    /// The level model of `to_dict`, without a file.
    sim::LevelData build();

    // Rows in placement order; nothing is ever removed.
    std::vector<ObjectRow> _objs;
    std::vector<VisualRow> _vis;
    std::vector<int32_t> _cur_groups;  // at most four; empty = none
    int32_t _cur_ch = -1;
    std::vector<std::vector<int32_t>> _group_sets;      // in order of first use
    std::map<std::vector<int32_t>, int32_t> _group_key;  // exact ordered id list -> index
    std::vector<Json> _triggers;
    std::vector<DecoRow> _deco_rows;
    std::vector<std::string> _deco_names;  // in order of first use
    std::vector<SpeedChange> _speeds;
    std::vector<Gap> _gaps;

protected:
    /// The rows as the document orders them, for `to_dict` and for overrides that build a level model
    /// straight from the rows.
    struct DocumentRows {
        std::vector<size_t> vis_order;   // document position -> index in `_vis`
        std::vector<ObjectRow> objects;  // merged, sorted by x0, `vis` = document position or -1
    };
    DocumentRows document_rows() const;
    /// The speed changes sorted by x.
    std::vector<SpeedChange> sorted_speeds() const;
    /// The floor gaps sorted by x0.
    std::vector<Gap> sorted_gaps() const;

    /// Index of the exact ordered id list in `_group_sets`, appending it when new; -1 when empty.
    int32_t intern_groups(const std::vector<int32_t>& ids);

private:
    void add_obj(sim::LevelData::K kind, int32_t sub, double x0, double y0, double x1, double y1, double aux,
                 int32_t vis);
};

using VT = LevelBuilder::VT;

}  // namespace quenlark::level
