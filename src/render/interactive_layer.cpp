/*
 * Draws the interactive objects near the view with pooled nodes, and derives their animation from
 * the level time and the marks in used_vis and pops. setup sorts the level's drawable visuals by
 * left edge. After that process runs sync, which finds the window on that order, hands slots that
 * left it to release, fills gaps through take and bind, and runs update on what is inside. The
 * view, t and pulse have to be current before sync, and without a level sync does nothing. The
 * node tree owns the slots; the pools and lookup tables hold plain pointers, while prewarm and
 * park move slots to another parent and back.
 */
#include "render/interactive_layer.h"

#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/material.h"
#include "engine/gfx/shader.h"
#include "level/level_builder.h"
#include "render/fx.h"
#include "render/mask_pass.h"
#include "render/white_square.h"
#include "sim/level_data.h"
#include "sim/tune.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <limits>

namespace quenlark::render {
namespace {

// NaN compares unequal even to itself, so an absent entry has to be tested with std::isnan, never
// with ==.
constexpr double ABSENT = std::numeric_limits<double>::quiet_NaN();
using Kind = InteractiveLayer::Kind;
using engine::Vec2;

size_t k_of(Kind k) { return static_cast<size_t>(k); }
bool lit_kind(Kind k) { return k == Kind::ORB || k == Kind::PORTAL; }
bool has_glyph(Kind k) { return k == Kind::PAD || k == Kind::ORB || k == Kind::PORTAL; }

/// The sparks' additive glow, one for every emitter of the process.
const std::shared_ptr<engine::Material>& spark_material() {
    // Built on the first call and shared from then on, so changing a parameter on it changes the
    // sparks of all emitters. If the material is missing, the null result is kept as well.
    static const std::shared_ptr<engine::Material> m = [] {
        std::shared_ptr<engine::Material> out = material_if_present("fx_glow");
        if (out) out->set("energy", 1.6f);
        return out;
    }();
    return m;
}

/// The class colour an object fills under the mask.
Color class_color(Kind k) {
    switch (k) {
        case Kind::PAD:
        case Kind::ORB: return MaskPass::IMPULSE;
        case Kind::COIN: return MaskPass::COLLECT;
        default: return MaskPass::PORTAL;  // portals, and the gates and finish that are passed through
    }
}

/// px: the glyph's square, and its centre in the slot (a pad's stands above its anchor).
constexpr float GLYPH_PX = 44.0f;
Vec2 glyph_at(Kind k) { return k == Kind::PAD ? Vec2{0, -34} : Vec2{0, 0}; }

}  // namespace

// Drops all marks as well as resizing, so marks of a previous level cannot carry over to rows of
// the next.
void VisTimes::resize(size_t n) {
    t_.assign(n, ABSENT);
    count_ = 0;
}

// With no marks stored, the pass over the whole array is skipped.
void VisTimes::clear() {
    if (count_ == 0) return;
    std::fill(t_.begin(), t_.end(), ABSENT);
    count_ = 0;
}

// The count goes up only when the entry was absent, so marking the same visual twice still counts
// as one.
void VisTimes::set(int32_t vis, double time) {
    if (vis < 0 || size_t(vis) >= t_.size()) return;
    double& slot = t_[size_t(vis)];
    if (std::isnan(slot)) ++count_;
    // A NaN time would read as absent; it stands for "long ago".
    slot = std::isnan(time) ? -std::numeric_limits<double>::infinity() : time;
}

// Erasing an absent entry returns early; otherwise count_ would drop below the number of stored
// marks and wrap around at zero.
void VisTimes::erase(int32_t vis) {
    if (vis < 0 || size_t(vis) >= t_.size() || std::isnan(t_[size_t(vis)])) return;
    t_[size_t(vis)] = ABSENT;
    --count_;
}

std::optional<double> VisTimes::get(int32_t vis) const {
    if (vis < 0 || size_t(vis) >= t_.size() || std::isnan(t_[size_t(vis)])) return std::nullopt;
    return t_[size_t(vis)];
}

// Static, so all layers switch together.
bool InteractiveLayer::mask_mode_ = false;

// Processing is turned on here so that the engine calls process, and through it sync, without the
// owner doing so.
InteractiveLayer::InteractiveLayer() : CanvasItem("dyn") { set_process(true); }

InteractiveLayer::~InteractiveLayer() = default;

// Gravity portals have their own sub-codes and are settled first. Other portals use the sub-code
// as key, plus one for a teleport exit: sub 26 gives the colour of row 26 as an entry and that of
// row 27 as an exit.
Color InteractiveLayer::portal_color(int32_t sub, bool gravity_portal, bool exit) {
    const auto c = [](int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f); };
    if (gravity_portal) {
        if (sub == sim::LevelData::P_GRAV_UP) return c(0xFF, 0xD2, 0x1F);
        if (sub == sim::LevelData::P_GRAV_TOGGLE) return c(0x3D, 0xFF, 0x8A);
        return c(0x4F, 0xC3, 0xFF);
    }
    switch (sub + (exit ? 1 : 0)) {
        case 11: return c(0xFF, 0x3D, 0xDB);
        case 12: return c(0xFF, 0x6A, 0x2B);
        case 13: return c(0x29, 0xE6, 0xFF);
        case 14: return c(0xFF, 0xA5, 0x1F);
        case 15: return c(0xC8, 0xD4, 0xF5);
        case 16: return c(0xA5, 0x5C, 0xFF);
        case 17: return c(0xE6, 0xFF, 0x3D);
        case 21: return c(0xFF, 0x5F, 0xD2);
        case 22: return c(0x5A, 0x6B, 0xFF);
        case 23: return c(0xFF, 0x3D, 0x6E);
        case 24: return c(0x5A, 0x6B, 0xFF);
        case 25: return c(0x8C, 0xFF, 0x3D);
        case 26: return c(0x3D, 0x8B, 0xFF);
        case 27: return c(0xFF, 0x8A, 0x3D);
        default: return c(0x3D, 0xFF, 0x8A);  // mode cube, size normal, and any key without a row
    }
}

int32_t InteractiveLayer::portal_glyph(int32_t sub, bool gravity_portal, bool exit) {
    if (gravity_portal) return sub == sim::LevelData::P_GRAV_TOGGLE ? G_UPDOWN : G_NONE;
    // Widened to 64 bits before the addition, so the largest int32 sub-code plus one cannot
    // overflow.
    const int64_t key = int64_t(sub) + (exit ? 1 : 0);
    // The glyphs of the mode, size, mirror, dual and teleport portals carry their keys' numbers.
    if ((key >= G_CUBE && key <= G_SWING) || (key >= G_SIZE_NORMAL && key <= G_TELE_OUT)) return int32_t(key);
    // Keys in the gap (18 and 19) and outside both ranges land here. Glyphs 28 and 29 belong to
    // pads and orbs and cannot be reached through a portal key.
    return G_CUBE;
}

// Four portal types fold into one kind and so share a pool; bind looks at the visual type again to
// tell them apart. An empty result keeps a visual out of order_, which is what lets sync
// dereference this without a check.
std::optional<InteractiveLayer::Kind> InteractiveLayer::kind_of(int32_t vis_type) {
    using level::VT;
    switch (static_cast<VT>(vis_type)) {
        case VT::PAD: return Kind::PAD;
        case VT::ORB: return Kind::ORB;
        case VT::PORTAL_GRAV:
        case VT::PORTAL_MODE:
        case VT::PORTAL_TELE_IN:
        case VT::PORTAL_TELE_OUT: return Kind::PORTAL;
        case VT::SPEED_GATE: return Kind::GATE;
        case VT::FINISH: return Kind::FINISH;
        case VT::COIN: return Kind::COIN;
        default: return std::nullopt;
    }
}

// ---- level ---------------------------------------------------------------------------------------

void InteractiveLayer::setup(const sim::LevelData* level) {
    // 1. Every slot goes: the active ones back to their pools, then the pools.
    for (int32_t vis : live_) {
        if (Slot* s = slot_of(vis)) {
            // Done by hand instead of through release, because the lookup table and live_ are
            // rebuilt below anyway.
            s->vis = -1;
            pools_[k_of(s->kind)].push_back(s);
        }
    }
    live_.clear();
    for (std::vector<Slot*>& pool : pools_) {
        // remove_child hands back ownership and the result is dropped, so the slot is destroyed
        // here and the pool's pointers dangle until the clear. Slots lent out by prewarm are in no
        // pool and survive this.
        for (Slot* s : pool) remove_child(s);
        pool.clear();
    }
    order_.clear();
    xs_.clear();
    // Kept as a plain pointer that bind and sync read later, so the level has to outlive its use
    // here, until the next setup.
    level_ = level;
    const size_t n = level ? level->vis_type.size() : 0;
    // The slot table and both mark stores share the length of vis_type, so one visual index fits
    // all three.
    by_vis_.assign(n, nullptr);
    used_vis.resize(n);
    pops.resize(n);
    // 2, 3. The drawable visuals by their left edge.
    if (!level) return;
    for (size_t i = 0; i < n; ++i) {
        // Rows without an x are left out, so the sort and the copy below can index vis_x directly.
        if (kind_of(level->vis_type[i]) && i < level->vis_x.size()) order_.push_back(int32_t(i));
    }
    // sync searches by bisection and needs this order. Being stable, the sort keeps objects with
    // equal left edges in level order.
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int32_t a, int32_t b) { return level->vis_x[size_t(a)] < level->vis_x[size_t(b)]; });
    xs_.reserve(order_.size());
    // xs_ runs parallel to order_: xs_[i] is the left edge of visual order_[i]. Reordering one
    // without the other breaks the window search.
    for (int32_t v : order_) xs_.push_back(level->vis_x[size_t(v)]);
    live_.reserve(64);
    lit_.reserve(64);
}

InteractiveLayer::Slot* InteractiveLayer::slot_of(int32_t vis) const {
    return vis >= 0 && size_t(vis) < by_vis_.size() ? by_vis_[size_t(vis)] : nullptr;
}

// The time step is ignored: the animation depends on t, so a paused or rewound level time shows
// the matching picture.
void InteractiveLayer::process(double) { sync(); }

void InteractiveLayer::sync() {
    // 1.
    if (!level_) return;
    // A new number outdates all stamps at once, so no slot needs a flag cleared before the window
    // is walked.
    ++frame_;
    // 2.
    const core::Settings& settings = core::Services::get().settings;
    const bool lights = settings.get_int("quality") >= 2 && settings.get_bool("lighting") && !mask_mode_;
    // 3. The window on the visuals' left edges.
    const double lo = view_left - MARGIN - 64.0;
    // With a view from 0 to 1280 the window takes left edges from -320 to 1536. The extra 64 px on
    // the left allow for objects that begin further left but still reach in.
    const double hi = view_right + MARGIN;
    const size_t first = size_t(std::lower_bound(xs_.begin(), xs_.end(), lo) - xs_.begin());
    size_t last = first;
    // Slots already in the window are only stamped here. Visuals without one wait until the
    // release pass is over, so that they can reuse what it frees.
    for (; last < xs_.size() && xs_[last] <= hi; ++last) {
        if (Slot* s = by_vis_[size_t(order_[last])]) s->stamp = frame_;
    }
    // 4. Slots that left the window go back to their pools.
    size_t kept = 0;
    for (int32_t vis : live_) {
        // Not null: a visual enters live_ right after bind fills its entry, and leaves it in the
        // pass where release clears that entry.
        Slot* s = by_vis_[size_t(vis)];
        if (s->stamp == frame_) {
            // Compacts in place. kept never runs ahead of the read position, so no unread entry is
            // overwritten.
            live_[kept++] = vis;
        } else {
            release(*s);
        }
    }
    live_.resize(kept);
    // 5.
    lit_.clear();
    for (size_t i = first; i < last; ++i) {
        const int32_t vis = order_[i];
        Slot* s = by_vis_[size_t(vis)];
        if (!s) {
            s = take(*kind_of(level_->vis_type[size_t(vis)]));
            bind(*s, vis);
            s->stamp = frame_;
            live_.push_back(vis);
        }
        // Runs after bind, since it relies on the slot's visual and decoy flag. It also collects
        // the lit slots, which is why the lights are shared out after the loop.
        update(*s, lights);
    }
    share_lights();
}

void InteractiveLayer::share_lights() {
    // The engine shades at most MAX_LIGHTS lights on a layer: the objects nearest the view's centre
    // keep theirs, so none on screen loses its light to one beyond the edge.
    constexpr size_t MAX = size_t(engine::MAX_LIGHTS);
    if (lit_.size() <= MAX) return;
    // Puts the MAX nearest in front, in no particular order, which is cheaper than a full sort and
    // enough here. If 3 more than MAX want a light, the 3 farthest lose it for this frame; update
    // asks again for all of them in the next.
    std::nth_element(lit_.begin(), lit_.begin() + ptrdiff_t(MAX), lit_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = MAX; i < lit_.size(); ++i) lit_[i].second->light->enabled = false;
}

// ---- slots ---------------------------------------------------------------------------------------

InteractiveLayer::Slot* InteractiveLayer::take(Kind kind) {
    // Reuses the slot returned last, or builds one. Either way the slot is a visible child of the
    // layer with vis still -1, and it shows no particular object until bind runs.
    std::vector<Slot*>& pool = pools_[k_of(kind)];
    if (!pool.empty()) {
        Slot* s = pool.back();
        pool.pop_back();
        s->visible = true;
        return s;
    }
    auto slot = std::make_unique<Slot>(kind);
    const Vec2 quad = QUAD[k_of(kind)];
    auto body = std::make_unique<engine::Sprite>();
    body->set_name("body");
    body->set_texture(white_square());
    // The scale is the size in px over 4, so a 112 px pad gets 28. It depends on the size of the
    // white square and has to change along with it.
    body->scale = quad * 0.25f;
    // A pad stands on its anchor.
    if (kind == Kind::PAD) body->position = {0.0f, -quad.y * 0.5f};
    // The assignment is intended: mat stays null when the shader's material is missing, and bind
    // and update then skip its parameters.
    if ((slot->mat = material_if_present(SHADERS[k_of(kind)]))) {
        // Values fixed for a kind are set once here, those of an object in bind, and those that
        // change by frame in update.
        slot->mat->set("size", quad);
        slot->mat->set("mask_color", class_color(kind));
        body->material = slot->mat;
    }
    // The slot owns the node from here on; body, glyph, light and sparks are plain pointers that
    // live as long as the slot.
    slot->body = slot->add_child(std::move(body));
    if (has_glyph(kind)) {
        auto glyph = std::make_unique<engine::Sprite>();
        glyph->set_name("glyph");
        glyph->set_texture(white_square());
        glyph->scale = Vec2{GLYPH_PX, GLYPH_PX} * 0.25f;
        glyph->position = glyph_at(kind);
        if ((slot->glyph_mat = material_if_present("glyph"))) glyph->material = slot->glyph_mat;
        slot->glyph = slot->add_child(std::move(glyph));
    }
    if (lit_kind(kind)) {
        auto light = std::make_unique<engine::PointLight>();
        light->set_name("light");
        light->light_texture = Fx::glow();
        light->texture_scale = kind == Kind::ORB ? 3.0f : 4.0f;
        light->height = 48.0f;
        light->energy = 0.9f;
        // Off until update decides, so a slot never lights anything before it is bound.
        light->enabled = false;
        // A hidden light lights nothing: the mask hides it even while no sync runs.
        light->add_to_group(MaskPass::GROUP_HIDE);
        slot->light = slot->add_child(std::move(light));
        // The settings are read when a slot is built. A later change of the particle setting does
        // not reach slots already built, since pooling reuses them as they are.
        if (std::unique_ptr<engine::CpuParticles> sparks = make_sparks(kind)) {
            slot->sparks = slot->add_child(std::move(sparks));
        }
    }
    return add_child(std::move(slot));
}

// Sets up a slot for one visual. The slot may come from another object of the same kind, so
// whatever that object could have changed has to be written again here.
void InteractiveLayer::bind(Slot& s, int32_t vis) {
    const sim::LevelData& lv = *level_;
    const size_t i = size_t(vis);
    s.vis = vis;
    by_vis_[i] = &s;
    const double x = lv.vis_x[i], y = lv.vis_y[i], w = lv.vis_w[i], h = lv.vis_h[i];
    // Rotation and parameter may be missing for a row and then count as 0. vis_y, vis_w and vis_h
    // are read without such a check and must cover the row.
    const int32_t rot = i < lv.vis_rot.size() ? lv.vis_rot[i] : 0;
    const int32_t param = i < lv.vis_param.size() ? lv.vis_param[i] : 0;
    const int32_t type = lv.vis_type[i];
    // Level y points up and canvas y down, hence the minus. A box at x 100, y 30 of 60 by 60 has
    // its centre at (130, -60).
    const Vec2 centre{float(x + w / 2), float(-(y + h / 2))};
    engine::Material* m = s.mat.get();
    const auto set = [&](std::string_view name, auto v) {
        if (m) m->set(name, v);
    };
    set("seed", float(std::fmod(double(vis) * 0.618034, 1.0)));
    s.decoy = lit_kind(s.kind) && i < lv.decoys().size() && lv.decoys()[i] != 0;
    if (lit_kind(s.kind)) set("holo", s.decoy ? 1.0f : 0.0f);
    // A reused slot may still be turned from a ceiling pad or a dash orb.
    s.rotation = 0.0f;
    int32_t glyph = G_NONE;
    switch (s.kind) {
        case Kind::PAD: {
            const bool ceiling = rot == 180;
            // A pad is placed by the edge it sits on: the bottom on a floor, the top on a ceiling.
            // With y 300 and h 30 that is canvas y -300 or -330. The half turn then makes the
            // body, which rises from the anchor, hang down from it.
            s.position = {float(x + w / 2), float(ceiling ? -(y + h) : -y)};
            if (ceiling) s.rotation = std::numbers::pi_v<float>;
            // The clamp keeps the index inside the five-entry tables, so a parameter of 7 looks
            // like pad 4.
            const size_t k = size_t(std::clamp(param, 0, 4));
            s.color = PAD_COLORS[k];
            glyph = PAD_GLYPHS[k];
            set("pad_color", s.color);
            break;
        }
        case Kind::ORB: {
            s.position = centre;
            // Clamped to the nine orb entries; a negative parameter becomes 0.
            const size_t k = size_t(std::clamp(param, 0, 8));
            s.color = ORB_COLORS[k];
            glyph = ORB_GLYPHS[k];
            // The level's rotation is applied to dash orbs only: a rot of 90 becomes minus half
            // pi.
            const bool dash = k == size_t(sim::Orb::DASH_GREEN) || k == size_t(sim::Orb::DASH_MAGENTA);
            set("ring_color", s.color);
            set("thin", k == size_t(sim::Orb::PINK) ? 1.0f : 0.0f);
            set("dark_core", k == size_t(sim::Orb::BLACK));
            set("core_color", CORE_COLOR);
            set("dash_tail", dash ? 1.0f : 0.0f);
            // The dash angle turns counter-clockwise on screen; rotation turns clockwise.
            if (dash) s.rotation = float(-double(rot) * std::numbers::pi / 180.0);
            break;
        }
        case Kind::PORTAL: {
            s.position = centre;
            // A teleport entry sets neither flag and is known by its parameter alone; the exit
            // carries the same kind of parameter and is shifted to the next key.
            const bool grav = type == int32_t(level::VT::PORTAL_GRAV);
            const bool exit = type == int32_t(level::VT::PORTAL_TELE_OUT);
            s.color = portal_color(param, grav, exit);
            glyph = portal_glyph(param, grav, exit);
            float arrows = 0.0f;
            Vec2 half = HALF_FRAME;
            if (grav) {
                // 1 for a portal that turns gravity up, 0 for the toggle, and -1 for any other
                // gravity code.
                arrows = param == sim::LevelData::P_GRAV_TOGGLE ? 0.0f : param == sim::LevelData::P_GRAV_UP ? 1.0f : -1.0f;
            } else if (param == sim::LevelData::P_SIZE_NORMAL || param == sim::LevelData::P_SIZE_MINI) {
                half = HALF_FRAME_SIZE;
            } else if (param == sim::LevelData::P_TELEPORT) {
                half = HALF_FRAME_TELE;
            }
            set("arrows", arrows);
            set("half_frame", half);
            set("frame_color", s.color);
            break;
        }
        case Kind::GATE: {
            s.position = centre;
            // The clamped speed picks the colour and the symbol count. Speeds 0 and 1 both show
            // one symbol, 4 shows four, and the negative direction sets HALF apart.
            const int32_t speed = std::clamp(param, 0, 4);
            s.color = GATE_COLORS[size_t(speed)];
            set("gate_color", s.color);
            set("count", float(std::max(speed, 1)));
            set("dir", speed == int32_t(sim::Speed::HALF) ? -1.0f : 1.0f);
            break;
        }
        // The quad is 1600 px tall and centred on the slot, so a centre at canvas y -500 covers
        // -1300 to 300.
        case Kind::FINISH:
            // The wall reaches from 300 px below the floor line to 1300 px above it, whatever its row.
            s.position = {float(x + 32.0), -500.0f};
            s.color = FINISH_COLOR;
            set("wall_color", s.color);
            break;
        case Kind::COIN:
            s.position = centre;
            s.color = COIN_COLOR;
            set("coin_color", s.color);
            set("index", float(std::clamp(param, 0, 2)));
            break;
    }
    set("glyph", glyph);
    if (s.glyph_mat) {
        s.glyph_mat->set("glyph", glyph);
        s.glyph_mat->set("glyph_color", s.color);
        s.glyph_mat->set("holo", s.decoy ? 1.0f : 0.0f);
    }
    // 8.
    s.body->position = {0.0f, s.kind == Kind::PAD ? -QUAD[k_of(Kind::PAD)].y * 0.5f : 0.0f};
    // update hides and lifts the body of a collected coin; without this reset the next coin in the
    // slot would start out hidden.
    s.body->visible = true;
    if (s.light) s.light->color = s.color;
    if (s.sparks) {
        s.sparks->color = s.color;
        // Starts the emitter afresh, so sparks of the slot's previous object do not show up at the
        // new place.
        s.sparks->restart();
    }
}

// Maps a mark to its progress through the span. With a mark at 10.0 and a span of 0.35, a t of
// 10.07 gives 0.2, while 10.35 and 9.9 both give -1.
double InteractiveLayer::pop_of(std::optional<double> since, double span) const {
    if (!since) return -1.0;
    const double d = t - *since;
    // A mark after t (the level time went back) or one whose span is over shows nothing; the span
    // ends a hair early, since t - time falls a rounding short of it at the last frame.
    if (d < 0.0 || d >= span - 1e-9) return -1.0;
    return d / span;
}

void InteractiveLayer::update(Slot& s, bool lights) {
    engine::Material* m = s.mat.get();
    const auto set = [&](std::string_view name, auto v) {
        if (m) m->set(name, v);
    };
    // 1, 2.
    set("t", float(t));
    set("pulse", float(pulse));
    double pop = -1.0;
    if (const std::optional<double> at = pops.get(s.vis)) {
        pop = pop_of(at, POP_S);
        // An ended pop is forgotten, and so is one lying in the future after t went back; it will
        // not play again when t passes that point.
        if (pop < 0.0) pops.erase(s.vis);
    }
    // Marks in used_vis are not erased here: they say that an object is spent, not just that it is
    // animating. They last until someone erases them or setup runs.
    const std::optional<double> used_at = used_vis.get(s.vis);
    const bool used_orb = s.kind == Kind::ORB && used_at.has_value();
    switch (s.kind) {
        case Kind::ORB:
            // 3. A used orb pops from its use instead of any contact.
            set("used", used_orb ? 1.0f : 0.0f);
            // Replaces the contact pop even when the use is long past, in which case the value is
            // -1 and no pop shows.
            if (used_orb) pop = pop_of(used_at, POP_S);
            set("pop", float(pop));
            break;
        case Kind::COIN: {
            // 4. Rises 48 px over its pick-up, then is gone.
            double taken = -1.0;
            if (used_at) {
                // pop_of gives -1 once the span is over, but for a coin -1 means untouched, so a
                // finished pick-up becomes 2. Halfway, at 0.225 s, taken is 0.5 and the body
                // stands 24 px up.
                const double k = pop_of(used_at, COIN_S);
                taken = k < 0.0 ? 2.0 : k;
            }
            set("taken", float(taken));
            // True for -1 (not taken) and for 0 to 1 (rising), false for the 2 of a coin that is
            // gone.
            s.body->visible = taken <= 1.0;
            s.body->position.y = float(-48.0 * std::max(taken, 0.0));
            break;
        }
        case Kind::FINISH: break;
        // Pads, portals and gates. The finish has no pop at all.
        default: set("pop", float(pop)); break;
    }
    if (s.glyph_mat) {
        s.glyph_mat->set("pop", float(pop));
        s.glyph_mat->set("used", used_orb ? 1.0f : 0.0f);
        s.glyph_mat->set("t", float(t));
    }
    // 6.
    if (s.decoy) {
        set("holo_flash", decoy_flash);
        if (s.glyph_mat) s.glyph_mat->set("holo_flash", decoy_flash);
    }
    // 7.
    if (s.light) {
        // Decoys and used orbs stay dark, which also leaves their share of the limited lights to
        // other objects.
        const bool on = lights && !s.decoy && !used_orb;
        s.light->enabled = on;
        if (on) {
            // Follows the beat: 0.8 at a pulse of 0, 1.2 at a pulse of 1.
            s.light->energy = float(0.8 + 0.4 * pulse);
            const double centre = (view_left + view_right) * 0.5;
            // Measured along x only, from the middle of the view. Slots whose light is off are not
            // listed, so share_lights counts real candidates.
            lit_.emplace_back(std::abs(double(s.position.x) - centre), &s);
        }
    }
    // 8.
    if (s.sparks) s.sparks->visible = !mask_mode_ && !used_orb;
}

// Keeps the node as a hidden child with its materials, ready for take. The table entry must be
// cleared before vis is reset, as vis is its index. Removing the visual from live_ is left to the
// caller.
void InteractiveLayer::release(Slot& s) {
    if (s.vis >= 0 && size_t(s.vis) < by_vis_.size()) by_vis_[size_t(s.vis)] = nullptr;
    s.vis = -1;
    s.visible = false;
    if (s.light) s.light->enabled = false;
    pools_[k_of(s.kind)].push_back(&s);
}

// ---- marks ---------------------------------------------------------------------------------------

void InteractiveLayer::collect_coin(int32_t vis) { used_vis.set(vis, t); }

// A second contact overwrites the first mark, so the pop starts over.
void InteractiveLayer::flash(int32_t vis) { pops.set(vis, t); }

// ---- warm-up -------------------------------------------------------------------------------------

std::vector<engine::Weak<InteractiveLayer::Slot>> InteractiveLayer::prewarm(engine::Node* holder, bool lights) {
    std::vector<engine::Weak<Slot>> out;
    // Checked before any slot is taken, so nothing leaves the pools when there is nowhere to put
    // it.
    if (!holder) return out;
    const Kind kinds[] = {Kind::PAD,    Kind::ORB,  Kind::ORB,    Kind::PORTAL,
                          Kind::PORTAL, Kind::GATE, Kind::FINISH, Kind::COIN};
    float x = 0.0f;
    for (Kind k : kinds) {
        // A lent slot has vis -1 and is in neither a pool nor live_, so sync and setup leave it
        // alone until park returns it.
        Slot* s = take(k);
        // take leaves the slot under the layer; removing it yields the ownership that the holder
        // then receives.
        std::unique_ptr<Node> owned = remove_child(s);
        s->visible = true;
        s->position = {x, 300.0f};
        x += 140.0f;
        if (s->light) s->light->enabled = lights;
        holder->add_child(std::move(owned));
        // Weak, because the holder now owns the slot and may be destroyed before park is called.
        out.emplace_back(s);
    }
    return out;
}

void InteractiveLayer::park(const std::vector<engine::Weak<Slot>>& slots) {
    for (const engine::Weak<Slot>& w : slots) {
        Slot* s = w.get();
        // Skips slots that were destroyed meanwhile, and any that draws a visual and so must not
        // enter a pool.
        if (!s || s->vis >= 0) continue;
        std::unique_ptr<engine::Node> owned = s->parent() ? s->parent()->remove_child(s) : nullptr;
        // Without a parent there is no ownership to take over, so the slot is left as it is.
        if (!owned) continue;
        s->visible = false;
        if (s->light) s->light->enabled = false;
        add_child(std::move(owned));
        // Hidden and dark like a slot from release, and from here on available to take.
        pools_[k_of(s->kind)].push_back(s);
    }
}

// ---- sparks and mask -----------------------------------------------------------------------------

std::unique_ptr<engine::CpuParticles> InteractiveLayer::make_sparks(Kind kind) {
    return make_sparks(kind, core::Services::get().settings);
}

std::unique_ptr<engine::CpuParticles> InteractiveLayer::make_sparks(Kind kind, const core::Settings& settings) {
    if (!settings.get_bool("particles")) return nullptr;
    // Any kind other than an orb gets the portal's oval.
    const bool orb = kind == Kind::ORB;
    // With a multiplier of 0.5 an orb gets 4 sparks and a portal 7. At 0.1 these round to 1 each,
    // which is too few, and no emitter is made.
    const int n = static_cast<int>(std::lround((orb ? 8.0 : 14.0) * settings.particle_mul()));
    if (n < 2) return nullptr;

    auto p = std::make_unique<engine::CpuParticles>();
    p->set_name("Sparks");
    p->amount = n;
    p->emission = engine::CpuParticles::Emission::RING;
    if (orb) {
        p->ring_inner = 26.0f;
        p->ring_radius = 34.0f;
        p->direction = {0.0f, -1.0f};
        p->spread_degrees = 30.0f;
        p->speed_min = 8.0f;
        p->speed_max = 22.0f;
        p->lifetime = 1.3f;
    } else {
        p->ring_inner = 48.0f;
        p->ring_radius = 64.0f;
        // Stretches the ring to suit a tall portal frame: a radius of 64 becomes 48 across and
        // about 109 upward.
        p->ring_scale = {0.75f, 1.7f};
        p->spread_degrees = 180.0f;
        p->speed_min = 0.0f;
        p->speed_max = 4.0f;
        // Negative values accelerate toward the centre, which gives the inward pull; the starting
        // speed is almost nothing.
        p->radial_accel_min = -150.0f;
        p->radial_accel_max = -90.0f;
        p->lifetime = 0.9f;
    }
    p->gravity = {0.0f, 0.0f};
    p->texture = Fx::glow();
    // A particle's scale multiplies its texture's size: a spark is 6 to 14 px of the 128 px glow.
    p->scale_min = 0.05f;
    p->scale_max = 0.11f;
    // Sparks fade in over the first quarter of their life and out over the rest. The ramp stays
    // white, so the tint comes from the colour bind sets on the emitter.
    p->color_ramp.add(0.0f, Color(1, 1, 1, 0)).add(0.25f, Color(1, 1, 1, 1)).add(1.0f, Color(1, 1, 1, 0));
    // Longer than both lifetimes, 1.3 s and 0.9 s, so an emitter starts with its ring already
    // filled.
    p->preprocess = 1.5f;
    p->local_coords = true;
    p->light_mask = 0;
    p->material = spark_material();
    p->set_process(true);
    return p;
}

// The shaders see the change at once, but lights and sparks follow at a layer's next sync, which
// reads mask_mode_.
void InteractiveLayer::set_class_mask(bool on) {
    mask_mode_ = on;
    engine::shader_globals().class_mask = on;
}

}  // namespace quenlark::render
