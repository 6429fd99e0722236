#pragma once

#include "base/color.h"
#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"
#include "engine/node.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quenlark::core {
class Settings;
}
namespace quenlark::engine {
class CpuParticles;
class Material;
class PointLight;
class Sprite;
}  // namespace quenlark::engine
namespace quenlark::sim {
class LevelData;
}

namespace quenlark::render {

/// A level time per visual row, dense over the level's visuals, so that marking one never allocates
/// during play. Indices outside the visuals read as absent and are not stored.
class VisTimes {
public:
    /// Room for n visuals, all absent.
    void resize(size_t n);
    void clear();
    void set(int32_t vis, double t);
    void erase(int32_t vis);
    std::optional<double> get(int32_t vis) const;
    bool contains(int32_t vis) const { return get(vis).has_value(); }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    std::vector<double> t_;  // NaN: absent
    size_t count_ = 0;
};

/// The layer of the objects the player touches rather than stands on: pads, orbs, portals, speed
/// gates, the finish and coins, each near the view in a pooled slot of its own that animates by
/// itself. The play scene feeds it the view, the beat and the level time every frame and reports
/// uses, contacts and coins.
class InteractiveLayer : public engine::CanvasItem {
public:
    enum class Kind { PAD, ORB, PORTAL, GATE, FINISH, COIN };
    static constexpr int KIND_COUNT = 6;

    /// px: each kind's quad, and its shader under shaders/.
    static constexpr std::array<engine::Vec2, KIND_COUNT> QUAD{
        {{112, 112}, {160, 160}, {120, 248}, {96, 232}, {176, 1600}, {112, 112}}};
    static constexpr std::array<const char*, KIND_COUNT> SHADERS{"pad", "orb", "portal", "gate", "finish", "coin"};

    /// Symbols drawn inside pads, orbs and portals (0: none).
    enum Glyph : int32_t {
        G_NONE = 0,
        G_UP = 1,
        G_UP_SMALL = 2,
        G_UP2 = 3,
        G_UPDOWN = 4,
        G_SWAP = 5,
        G_DOWN = 6,
        G_CUBE = 10,
        G_SHIP = 11,
        G_BALL = 12,
        G_WAVE = 13,
        G_UFO = 14,
        G_ROBOT = 15,
        G_SPIDER = 16,
        G_SWING = 17,
        G_SIZE_NORMAL = 20,
        G_SIZE_MINI = 21,
        G_MIRROR_OFF = 22,
        G_MIRROR_ON = 23,
        G_DUAL_OFF = 24,
        G_DUAL_ON = 25,
        G_TELE_IN = 26,
        G_TELE_OUT = 27,
        G_SPIDER_JUMP = 28,
        G_DASH = 29,
    };

    /// s: the pop of a touched pad, portal or gate and of a used orb.
    static constexpr double POP_S = 0.35;
    /// s: a coin's pick-up.
    static constexpr double COIN_S = 0.45;
    /// px kept beyond the view on each side (and a quad's reach more on the left).
    static constexpr double MARGIN = 256.0;
    /// px: half width and half height of a portal's frame: in general, for size portals, for teleports.
    static constexpr engine::Vec2 HALF_FRAME{28, 94};
    static constexpr engine::Vec2 HALF_FRAME_SIZE{28, 58};
    static constexpr engine::Vec2 HALF_FRAME_TELE{28, 74};

    // Object colours. Pads by Pad type, orbs by Orb type, speed gates by Speed.
    static constexpr std::array<Color, 5> PAD_COLORS{{{1.0f, 0xD2 / 255.0f, 0x1F / 255.0f},
                                                      {1.0f, 0x5F / 255.0f, 0xD2 / 255.0f},
                                                      {1.0f, 0x4A / 255.0f, 0x3D / 255.0f},
                                                      {0x3D / 255.0f, 0xA5 / 255.0f, 1.0f},
                                                      {0xA5 / 255.0f, 0x5C / 255.0f, 1.0f}}};
    static constexpr std::array<int32_t, 5> PAD_GLYPHS{G_UP, G_UP_SMALL, G_UP2, G_UPDOWN, G_SPIDER_JUMP};
    static constexpr std::array<Color, 9> ORB_COLORS{{{1.0f, 0xD2 / 255.0f, 0x1F / 255.0f},
                                                      {1.0f, 0x5F / 255.0f, 0xD2 / 255.0f},
                                                      {1.0f, 0x4A / 255.0f, 0x3D / 255.0f},
                                                      {0x3D / 255.0f, 0xA5 / 255.0f, 1.0f},
                                                      {0x3D / 255.0f, 1.0f, 0x8A / 255.0f},
                                                      {0x8C / 255.0f, 0x5C / 255.0f, 1.0f},
                                                      {0xA5 / 255.0f, 0x5C / 255.0f, 1.0f},
                                                      {0x3D / 255.0f, 1.0f, 0x8A / 255.0f},
                                                      {1.0f, 0x3D / 255.0f, 0xDB / 255.0f}}};
    static constexpr std::array<int32_t, 9> ORB_GLYPHS{G_UP,   G_UP_SMALL,    G_UP2,  G_UPDOWN, G_SWAP,
                                                       G_DOWN, G_SPIDER_JUMP, G_DASH, G_DASH};
    static constexpr std::array<Color, 5> GATE_COLORS{{{1.0f, 0x9A / 255.0f, 0x1F / 255.0f},
                                                       {0x4F / 255.0f, 0xC3 / 255.0f, 1.0f},
                                                       {0x3D / 255.0f, 1.0f, 0x8A / 255.0f},
                                                       {1.0f, 0x5F / 255.0f, 0xD2 / 255.0f},
                                                       {1.0f, 0x4A / 255.0f, 0x3D / 255.0f}}};
    static constexpr Color COIN_COLOR{1.0f, 0xC8 / 255.0f, 0x3D / 255.0f};
    static constexpr Color FINISH_COLOR{0x29 / 255.0f, 0xE6 / 255.0f, 1.0f};
    /// The black orb's dark core, #2A1A3D.
    static constexpr Color CORE_COLOR{0x2A / 255.0f, 0x1A / 255.0f, 0x3D / 255.0f};

    /// A portal's frame colour by its sub-code (teleport exit: `exit`).
    static Color portal_color(int32_t sub, bool gravity_portal, bool exit = false);
    /// A portal's glyph by its sub-code (teleport exit: `exit`).
    static int32_t portal_glyph(int32_t sub, bool gravity_portal, bool exit = false);

    /// One pooled object node; `vis` is -1 while it waits in its pool.
    class Slot : public engine::CanvasItem {
    public:
        explicit Slot(Kind k) : CanvasItem("Slot"), kind(k) {}
        const Kind kind;
        int32_t vis = -1;
        int64_t stamp = 0;  ///< the last frame it was in the view window
        engine::Sprite* body = nullptr;
        engine::Sprite* glyph = nullptr;  ///< the symbol inside a pad, orb or portal
        std::shared_ptr<engine::Material> mat, glyph_mat;
        engine::PointLight* light = nullptr;     ///< orbs and portals
        engine::CpuParticles* sparks = nullptr;  ///< orbs and portals; may be absent
        bool decoy = false;
        Color color;  ///< the object's colour: its light's and its sparks'
    };

    InteractiveLayer();
    ~InteractiveLayer() override;

    /// Resets the layer for a level (or none): every slot back, the maps cleared.
    void setup(const sim::LevelData* level);
    /// The per-frame update; the layer runs it itself.
    void sync();
    /// The coin of this visual is taken at the current `t`.
    void collect_coin(int32_t vis);
    /// The pad, portal or gate of this visual pops from the current `t`.
    void flash(int32_t vis);
    /// Eight slots (one of each kind, a second orb and portal) moved under `holder` at (x, 300),
    /// x from 0 in steps of 140, lights on or off as asked, so their materials draw once there.
    std::vector<engine::Weak<Slot>> prewarm(engine::Node* holder, bool lights);
    /// Each of these slots that still exists goes back under the layer, hidden, into its pool.
    void park(const std::vector<engine::Weak<Slot>>& slots);
    /// Slots waiting in the pool of a kind.
    int pooled(Kind kind) const { return static_cast<int>(pools_[static_cast<size_t>(kind)].size()); }
    /// The slot drawing a visual, or null.
    Slot* slot_of(int32_t vis) const;
    /// Slots drawing a visual now.
    int active() const { return int(live_.size()); }

    /// A new emitter of sparks circling an object of the kind, not in the tree: a drifting ring of
    /// 26 to 34 px for an orb, an upright oval of 48 to 64 px pulled inward for the rest; 8 (orb) or
    /// 14 sparks times the settings' particle multiplier, rounded. Null with particles off or fewer
    /// than 2 sparks.
    static std::unique_ptr<engine::CpuParticles> make_sparks(Kind kind);
    static std::unique_ptr<engine::CpuParticles> make_sparks(Kind kind, const core::Settings& settings);
    /// The layer's kind of a visual kind (a VT of the level builder); empty for one it does not draw.
    static std::optional<Kind> kind_of(int32_t vis_type);

    /// The class-colour mask: sets the shaders' global `class_mask`.
    static void set_class_mask(bool on);
    static bool mask_mode() { return mask_mode_; }

    // Fed by the play scene every frame.
    double view_left = 0.0;  ///< world x
    double view_right = 1280.0;
    double pulse = 0.0;  ///< the beat pulse
    double t = 0.0;      ///< level time of the last tick
    Color decoy_flash{0, 0, 0, 0};

    /// Visual -> the level time an orb was used or a coin taken; the play scene writes it too.
    VisTimes used_vis;
    /// Visual -> the level time of a contact pop.
    VisTimes pops;

protected:
    void process(double dt) override;

private:
    Slot* take(Kind kind);
    void bind(Slot& s, int32_t vis);
    void update(Slot& s, bool lights);
    void release(Slot& s);
    void share_lights();
    /// The pop value 0..1 of a time mark, or -1 outside its span (or without one).
    double pop_of(std::optional<double> since, double span) const;

    const sim::LevelData* level_ = nullptr;
    std::vector<int32_t> order_;  ///< drawable visuals by vis_x
    std::vector<double> xs_;      ///< their vis_x
    std::vector<Slot*> by_vis_;   ///< visual -> its slot, null when none
    std::vector<int32_t> live_;   ///< visuals with a slot
    std::array<std::vector<Slot*>, KIND_COUNT> pools_;
    std::vector<std::pair<double, Slot*>> lit_;  ///< scratch: slots that want a light, by distance
    int64_t frame_ = 0;
    static bool mask_mode_;
};

}  // namespace quenlark::render
