/*
 * Turns a handful of ages, points and lists into this frame's sprites and texts. The start_
 * methods only store a point or text and set an age to zero; advance() then moves the ages on, has
 * layout_quads() pass each mark through add() to the next pool sprite, hides the sprites left over
 * and lays out the texts. An effect is idle once its age passes its length, which is why the ages
 * begin at 9.
 */
#include "render/world_overlay.h"

#include "core/locale/l.h"
#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/text_run.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "engine/text/text_case.h"
#include "engine/text/text_format.h"
#include "render/level_theme.h"

#include <algorithm>
#include <cmath>

namespace quenlark::render {
namespace {

using engine::Vec2;
using Shape = WorldOverlay::Shape;
using Quad = WorldOverlay::Quad;

constexpr Color PLAYER = LevelTheme::PLAYER;
constexpr Color GLOW = LevelTheme::PLAYER_GLOW;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Fast at first, then settling: 0.5 gives 0.875. The input must already lie in 0 to 1.
double ease_out3(double t) { return 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t); }

Vec2 vec(double x, double y) { return {float(x), float(y)}; }

/// The overlay_fx material every pool sprite copies; loaded once per process.
const std::shared_ptr<engine::Material>& fx_material() {
    static const std::shared_ptr<engine::Material> m = engine::Material::load("shaders/overlay_fx");
    return m;
}

// Without Services the counter counts as switched on.
bool show_attempts() {
    return !core::Services::exists() || core::Services::get().settings.get_bool("show_attempts");
}

}  // namespace

WorldOverlay::WorldOverlay() : CanvasItem("overlay") {
    const auto make_text = [&](const char* name, int size) {
        engine::TextRun* run = add_child(std::make_unique<engine::TextRun>(name));
        engine::TextLayoutOptions options;
        options.size = size;
        run->set_options(options);
        run->set_color(PLAYER);
        run->z_index = 1;  // over every quad, whenever the pool grew
        run->visible = false;
        return run;
    };
    counter_ = make_text("attempt_counter", COUNTER_SIZE);
    counter_->position = {300, -300};
    title_ = make_text("level_title", TITLE_SIZE);
    set_process(true);
}

WorldOverlay::~WorldOverlay() = default;

void WorldOverlay::set_font(const engine::Font* font) {
    counter_->set_font(font);
    title_->set_font(font);
}

void WorldOverlay::start_attempt(int n, bool show_title, const std::string& title) {
    // The setting is read here and not per frame, so a change made during an attempt shows at the
    // next one. Zero makes layout_text() hide the counter.
    if (!show_attempts()) n = 0;
    attempt = n;
    attempt_age = 0.0;
    spawn_age = 0.0;
    // Without show_title a title still on screen keeps its age and fades out as usual.
    if (show_title) {
        title_text = title;
        title_age = 0.0;
    }
}

void WorldOverlay::start_drop(Vec2 point) {
    drop_pos = point;
    drop_age = 0.0;
}

void WorldOverlay::start_win(Vec2 point) {
    win_pos = point;
    win_age = 0.0;
}

void WorldOverlay::advance(double dt) {
    for (double* age : {&attempt_age, &spawn_age, &title_age, &win_age, &drop_age}) *age += dt;
    const double local = core::Services::exists() ? core::Services::get().settings.local_mul() : 1.0;
    // Sprites are handed out afresh each frame, so the same mark may land on another sprite. The
    // hiding loop has to follow layout_quads(), when shown_ has its final value.
    shown_ = 0;
    layout_quads(local);
    for (size_t i = size_t(shown_); i < pool_.size(); ++i) pool_[i]->visible = false;
    layout_text();
}

void WorldOverlay::add(const Quad& q) {
    if (q.alpha <= MIN_ALPHA) return;
    if (size_t(shown_) == pool_.size()) {
        auto sprite = std::make_unique<engine::Sprite>();
        sprite->set_texture(engine::Texture::white());
        // A copy per sprite, because the values set below differ from mark to mark. add_child
        // takes ownership; pool_ keeps plain pointers.
        sprite->material = fx_material()->duplicate();
        pool_.push_back(add_child(std::move(sprite)));
    }
    engine::Sprite& s = *pool_[size_t(shown_++)];
    engine::Material& m = *s.material;
    s.visible = true;
    s.position = q.center;
    // The margin is added on both sides: a 64 by 64 mark with margin 18 covers 100 by 100, while
    // size_px still tells the shader 64 by 64.
    s.scale = vec(q.size.x + 2.0 * q.margin, q.size.y + 2.0 * q.margin);
    m.set("kind", int(q.shape));
    m.set("color", q.color);
    m.set("energy", float(q.energy));
    m.set("alpha", float(q.alpha));
    m.set("size_px", q.size);
    m.set("margin", float(q.margin));
    m.set("width_px", float(q.width));
    m.set("fill", float(q.fill));
}

void WorldOverlay::layout_quads(double local) {
    // The oval opens in 0.25 s, holds until 0.35 s, then narrows and fades until 0.8 s, which is
    // SPAWN_S. At 0.575 s out is 0.5, so the alpha factor is 0.75 and the width 46 * 0.7 = 32.2.
    if (spawn_age < SPAWN_S) {
        const double k = ease_out3(clamp01(spawn_age / 0.25));
        const double out = clamp01((spawn_age - 0.35) / 0.45);
        const double a = 1.0 - out * out;
        const double width = 46.0 * k * (1.0 - 0.6 * out);
        if (k > 0.02)
            add({Shape::OVAL, vec(-20, -90), vec(width, 168.0 * (0.6 + 0.4 * k)), GLOW, 0.85 * a, 3, 1.2, 0.22, 26});
    }
    if (drop_age < DROP_S) {
        const double d = drop_age / DROP_S;
        const double r = 60.0 + ease_out3(d) * 900.0;
        add({Shape::RING, drop_pos, vec(2 * r, 2 * r), GLOW, (1.0 - d) * 0.45 * local, 5, 1.4, 0, 26});
    }
    if (win_age < WIN_S) {
        // Each ring lasts one second and starts 0.18 s after the one before, so the third ends at
        // 1.36 s, just inside WIN_S. At 0.5 s their t values are 0.5, 0.32 and 0.14.
        for (int i = 0; i < 3; ++i) {
            const double t = win_age - 0.18 * i;
            if (t <= 0.0 || t > 1.0) continue;
            const double r = 40.0 + ease_out3(t) * 640.0;
            add({Shape::RING, win_pos, vec(2 * r, 2 * r), GLOW, (1.0 - t) * 0.8 * local, 6.0 - 1.5 * i, 1.6, 0, 26});
        }
    }
    for (Vec2 p : death_marks) add({Shape::CROSS, p, vec(24, 24), CROSS_COLOR, CROSS_ALPHA, 3.5, 1.0});
    for (Vec2 p : checkpoints) add({Shape::DIAMOND, p, vec(24, 32), GLOW, 1.0, 3.0, 1.6, 0.3});
    for (const OverlayHint& h : hints) {
        if (h.alpha <= 0.01) continue;
        const Vec2 p = h.pos;
        add({Shape::CUBE, p - vec(0, 32), vec(64, 64), PLAYER, 0.35 * h.alpha, 3, 1.2, 0.15});
        // Every other arc point gets a dot: seven points give four.
        for (size_t i = 0; i < h.arc.size(); i += 2)
            add({Shape::DOT, h.arc[i], vec(8, 8), PLAYER, 0.45 * h.alpha, 0, 1.2, 0, 8});
        add({Shape::RING, p + vec(0, 30), vec(28, 28), GLOW, 0.6 * h.alpha, 3, 1.4});
        if (h.kind == "hold" || h.kind == "wave")
            add({Shape::BAR, p + vec(64, 30), vec(92, 6), GLOW, 0.6 * h.alpha, 0, 1.4, 0, 10});
    }
}

void WorldOverlay::layout_text() {
    const bool counting = attempt_age < COUNTER_S && attempt > 0;
    counter_->visible = counting;
    if (counting) {
        // The text is formatted only when the number changes; the initial -1 matches no attempt
        // that can be shown.
        if (counter_for_ != attempt) {
            counter_->set_text(engine::format_text(core::L::t("ATTEMPT_N"), {attempt}));
            counter_for_ = attempt;
        }
        // Holds at 0.8 for four seconds, then falls to zero at six: at 5 s it is 0.4.
        counter_->self_modulate = Color(1, 1, 1, float(clamp01(1.0 - (attempt_age - 4.0) / 2.0) * 0.8));
    }
    const bool titled = title_age < TITLE_S && !title_text.empty();
    title_->visible = titled;
    if (titled) {
        if (!title_made_ || title_for_ != title_text) {
            title_->set_text(engine::to_upper_text(title_text));
            title_for_ = title_text;
            title_made_ = true;
        }
        title_->position = vec(view_left + 80.0, -470);
        // Fades in over the first 0.2 s and out over the last 0.5 s, so the opacity is one half at
        // 0.1 s and again at 2.15 s.
        title_->self_modulate =
            Color(1, 1, 1, float(clamp01(title_age / 0.2) * clamp01((TITLE_S - title_age) / 0.5)));
    }
}

}  // namespace quenlark::render
