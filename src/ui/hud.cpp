/*
 * Builds and runs the overlay of a level: progress bar, buttons, death and countdown texts, pause
 * and results panels, and toasts. The nodes are created once, by build, which setup, the show
 * calls and enter_tree start with. relayout then computes the rectangles from the view and the
 * panels' minimum sizes and tells the input which areas belong to buttons. Presses leave as
 * request signals, apart from the practice switch, which can start the level itself when nobody
 * listens. Services may be absent, and defaults then take their place.
 */
#include "ui/hud.h"

#include "core/garage.h"
#include "core/locale/l.h"
#include "core/services.h"
#include "engine/canvas/viewport.h"
#include "engine/gui/gui.h"
#include "engine/gui/label.h"
#include "engine/gui/texture_rect.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "engine/text/text_case.h"
#include "engine/text/font.h"
#include "engine/text/text_format.h"
#include "render/fx.h"
#include "sim/level_data.h"
#include "ui/glass_panel.h"
#include "ui/pause_panel.h"
#include "ui/results_panel.h"
#include "ui/ui_button.h"
#include "ui/ui_theme.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quenlark::ui {
namespace {

using core::L;
using engine::Rect2;
using engine::Vec2;

Color darkened(Color c, float by, float alpha) {
    return {c.r * (1 - by), c.g * (1 - by), c.b * (1 - by), alpha};
}

Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

/// The shade behind the top of the screen that keeps the bar and the buttons readable.
class TopBand final : public engine::Control {
public:
    TopBand() : Control("top_band") { mouse_filter = engine::MouseFilter::IGNORE; }

protected:
    void draw(engine::Canvas& c) override {
        const Color top = darkened(UiTheme::base, 0.5f, 0.6f);
        const Color bottom = with_alpha(top, 0);
        const Vec2 s = size();
        const Vec2 q[4] = {{0, 0}, {s.x, 0}, {s.x, s.y}, {0, s.y}};
        const Color k[4] = {top, top, bottom, bottom};
        c.draw_quad_colors(q, k);
    }
    void size_changed() override { queue_redraw(); }
};

/// A soft glow in one colour behind the text of the label it is a child of, so it moves and fades
/// with the label. Drawn as one soft shape rather than as the label's per-glyph outline, whose
/// translucent glyphs would overlap into blotches.
class TextHalo final : public engine::Control {
public:
    TextHalo(Color colour, float spread) : Control("halo"), colour_(colour), spread_(spread) {
        mouse_filter = engine::MouseFilter::IGNORE;
        show_behind_parent = true;
    }

protected:
    void draw(engine::Canvas& c) override {
        const auto* l = dynamic_cast<const engine::Label*>(parent());
        if (!l || !l->font() || l->text().empty()) return;
        const float w = l->font()->string_width(l->text(), l->font_size());
        // With spread 14, font size 72 and a text 100 px wide the half size is 92 by 64, so the
        // glow covers 184 by 128 px around the label's centre and reaches past the text on all
        // sides.
        const Vec2 half{w * 0.5f + spread_ * 3, float(l->font_size()) * 0.5f + spread_ * 2};
        c.draw_texture_rect(render::Fx::glow(), {l->size() * 0.5f - half, half * 2}, colour_);
    }
    void size_changed() override { queue_redraw(); }

private:
    Color colour_;
    float spread_;
};

// Null when no services exist; callers then fall back to defaults or do nothing.
core::Services* services() { return core::Services::exists() ? &core::Services::get() : nullptr; }

/// Redraws the halo of a label whose text changed; the halo spans the label.
void halo_of(engine::Label* label) {
    if (auto* halo = dynamic_cast<engine::Control*>(label->find_child("halo"))) {
        halo->set_rect({{0, 0}, label->size()});
        // A new text needs a new glow even when the label keeps its size, so the redraw is asked
        // for explicitly.
        halo->queue_redraw();
    }
}

bool is_inside(const engine::Node* node, const engine::Node* ancestor) {
    for (const engine::Node* n = node; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

}  // namespace

// ---- Progress bar ----------------------------------------------------------------------------

HudBar::HudBar(float k_) : Control("bar"), k(k_) { mouse_filter = engine::MouseFilter::IGNORE; }

// Works from its arguments and the theme colours, without a canvas. For width 200, height 16, k 1,
// pct 50 and best 75 the track is 5 px high at y 5.5, the fill is 100 px wide, the head colour
// lies halfway between the two accents, and the marker is 3 px wide from x 148.5 with a 7 px cap
// from 146.5.
HudBar::Shapes HudBar::shapes(float width, float height, float k, double pct, double best) {
    Shapes s;
    const float h = 5 * k;
    s.track = {0, (height - h) * 0.5f, width, h};
    // NaN is tested before the clamp, which would let it through; it then counts as 0.
    const auto part = [](double v) { return std::isnan(v) ? 0.0f : float(std::clamp(v, 0.0, 100.0) / 100.0); };
    const float w = width * part(pct);
    s.has_fill = w > 0.5f;
    if (s.has_fill) {
        // The fill is at least as wide as it is high, so a small start is still visible: 1 px of
        // progress is drawn 5 px wide at k 1.
        s.fill = {s.track.position, {std::max(w, h), h}};
        s.head = UiTheme::accent.lerp(UiTheme::accent2, width > 0 ? w / width : 0.0f);
    }
    s.has_marker = best > 0.5;
    if (s.has_marker) {
        const float x = width * part(best);
        s.marker = {x - 1.5f, 0, 3, height};
        s.cap = {x - 3.5f, 0, 7, 2};
    }
    return s;
}

void HudBar::draw(engine::Canvas& canvas) {
    ++draws_;
    const Shapes s = shapes(size().x, size().y, k, pct, best);
    const float h = s.track.size.y;
    const float r = std::floor(h / 2);
    canvas.draw_style_box(UiTheme::box({0.03f, 0.01f, 0.07f, 0.6f}, r + 1, {0.88f, 0.85f, 1.0f, 0.28f}, 1),
                          s.track.grown(1.5f));
    if (s.has_fill) {
        // Only the shadow of this box is drawn, as a glow around the fill; the centre is left to
        // the gradient painted next.
        engine::StyleBox glow = UiTheme::box({0, 0, 0, 0}, r);
        glow.draw_center = false;
        glow.shadow_color = with_alpha(UiTheme::accent, 0.5f);
        glow.shadow_size = std::floor(10 * k);
        canvas.draw_style_box(glow, s.fill);
        const Rect2& f = s.fill;
        const Vec2 q[4] = {f.position, {f.end().x, f.position.y}, f.end(), {f.position.x, f.end().y}};
        // s.head already is the colour for this place on the whole track, so the right end turns
        // into accent2 only as the bar fills up.
        const Color cols[4] = {UiTheme::accent, s.head, s.head, UiTheme::accent};
        canvas.draw_quad_colors(q, cols);
        canvas.draw_rect({f.position.x, f.position.y + 0.5f, f.size.x, 0.35f * h}, {1, 1, 1, 0.35f});
        const Vec2 tip{f.end().x, f.position.y + h * 0.5f};
        const Color hot{s.head.r * 2, s.head.g * 2, s.head.b * 2, 1};
        canvas.draw_circle(tip, 0.9f * h, hot, true, 1, true, 24);
        canvas.draw_circle(tip, 0.45f * h, {2.2f, 2.2f, 2.2f, 1}, true, 1, true, 16);
    }
    if (s.has_marker) {
        canvas.draw_rect(s.marker, {0.95f, 0.93f, 1.0f, 0.85f});
        canvas.draw_rect(s.cap, with_alpha(UiTheme::GOLD, 0.9f));
    }
}

// ---- Layout ----------------------------------------------------------------------------------

HudLayout HudLayout::compute(const Rect2& view, const Rect2& safe, float k, Vec2 pause_panel_size,
                             Vec2 results_panel_size) {
    HudLayout l;
    const float bar_w = view.size.x * 0.46f, bar_h = 16 * k;
    // Horizontally the bar follows the whole view, while its top follows the safe area. In a
    // 1280x720 view whose safe area is the same, at k 1, it is 588.8 px wide from x 345.6 at y 24.
    l.bar = {view.position.x + (view.size.x - bar_w) * 0.5f, safe.position.y + 24 * k, bar_w, bar_h};
    l.pct_label = {l.bar.end().x + 16, l.bar.position.y + bar_h * 0.5f - 18 * k, 110 * k, 36 * k};
    l.top_band = {view.position, {view.size.x, safe.position.y - view.position.y + 110 * k}};
    l.practice_tag = {safe.position.x + 32, safe.position.y + 22 * k};

    const float pause_side = UiTheme::ICON_BTN * k, cp_side = Hud::CP_SIDE * k;
    l.pause_button = {safe.end().x - 24 - pause_side, safe.position.y + 12, pause_side, pause_side};
    l.cp_add = {safe.position.x + 24, view.end().y - 24 - cp_side, cp_side, cp_side};
    l.cp_remove = {l.cp_add.end().x + 16, l.cp_add.position.y, cp_side, cp_side};

    const float x = view.position.x, w = view.size.x, y = view.position.y, h = view.size.y;
    l.death = {x, y + h * 0.3f, w, 90};
    l.new_best = {x, y + h * 0.3f + 92, w, 40};
    l.countdown = {x, y + h * 0.5f - 80, w, 160};

    const auto panel = [&](Vec2 size) {
        // Panels sit a little above the middle but start no higher than 20 px below the safe top.
        // With 720 px of height and a safe top of 0, a 300 px panel starts at 193.2, and a 690 px
        // one at 20 instead of 13.8.
        return Rect2{x + (w - size.x) * 0.5f, std::max(safe.position.y + 20, y + (h - size.y) * 0.46f), size.x, size.y};
    };
    l.pause_panel = panel(pause_panel_size);
    l.results_panel = panel(results_panel_size);
    return l;
}

// ---- Overlay ---------------------------------------------------------------------------------

Hud::Hud() : CanvasLayer(LAYER, "hud") {
    // The services are looked up at each sound rather than captured, so the HUD can be made before
    // they exist and stays silent without them.
    play_sound = [](std::string_view name) {
        if (core::Services* s = services()) s->sfx.play(name);
    };
}

Hud::~Hud() = default;

double Hud::parse_demo_pause(std::string_view text) {
    double v = -1;
    const char* end = text.data() + text.size();
    // The whole text must be one number: "2.5" gives 2.5, while "2.5s", "-1", "inf" and an empty
    // text give -1, which means no demo pause.
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < 0) return -1;
    return v;
}

void Hud::set_input(HudInput* input) {
    input_ = input;
    engine::Node* node = dynamic_cast<engine::Node*>(input);
    // The handle lets relayout notice that an input node has been freed. An input that is no node
    // gets an empty handle and no such check, so it must be unset or outlive the HUD's use of it.
    input_node_ = node ? node->handle() : engine::NodeHandle{};
    if (built_) relayout();
}

void Hud::enter_tree() {
    build();
    relayout();
    // Frames are needed only to time the demo pause, so processing stays off otherwise. build has
    // to come first because it reads that option.
    set_process(demo_pause_ >= 0);
    set_process_unhandled_input(true);
}

void Hud::build() {
    if (built_) return;
    built_ = true;
    core::Services* s = services();
    // Read once while building: the bar, the fonts and the buttons take their sizes from k_ below,
    // so a later change of big_hud does not resize them.
    k_ = s && s->settings.get_bool("big_hud") ? BIG_K : 1.0f;
    if (s) {
        visible = !s->game.cli.has("nohud");
        if (s->game.cli.has("demo_pause")) demo_pause_ = parse_demo_pause(s->game.cli.get("demo_pause"));
    }

    auto holder = std::make_unique<engine::Control>("root");
    holder->mouse_filter = engine::MouseFilter::IGNORE;
    root_ = add_child(std::move(holder));
    root_->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    root_->resized.connect(this, [this] { relayout(); });

    top_band_ = root_->add_child(std::make_unique<TopBand>());
    bar_ = root_->add_child(std::make_unique<HudBar>(k_));

    pct_label_ = root_->add_child(UiTheme::label("0%", int(UiTheme::FS_BODY * k_), "num", 800));
    pct_label_->set_name("pct_label");
    pct_label_->set_align(engine::TextAlign::LEFT, engine::VAlign::CENTER);
    pct_label_->visible = !s || s->settings.get_bool("show_percent");

    attempt_label_ = root_->add_child(UiTheme::label(""));
    attempt_label_->set_name("attempt_label");
    attempt_label_->visible = false;  // the world draws the attempt number

    practice_tag_ = root_->add_child(UiTheme::label(engine::to_upper_text(L::t("PRACTICE")),
                                                    int(UiTheme::FS_SMALL * k_), "display", 700, UiTheme::accent));
    practice_tag_->set_name("practice_tag");
    practice_tag_->visible = false;

    auto icon_button = [&](const char* name, const char* icon, float side) {
        UiButton* b = root_->add_child(UiButton::make("", UiButton::Kind::ICON, icon));
        b->set_name(name);
        b->focus_mode = engine::FocusMode::NONE;
        b->set_custom_minimum_size({side, side});
        return b;
    };
    pause_btn_ = icon_button("pause_btn", "pause", UiTheme::ICON_BTN * k_);
    pause_btn_->pressed.connect(this, [this] { pause_requested.emit(); });
    cp_add_ = icon_button("cp_add", "flag_add", CP_SIDE * k_);
    cp_add_->badge = std::string("Z");
    cp_add_->tooltip_text = L::t("CP_ADD");
    cp_add_->visible = false;
    cp_add_->pressed.connect(this, [this] { cp_add_requested.emit(); });
    cp_remove_ = icon_button("cp_remove", "flag_remove", CP_SIDE * k_);
    cp_remove_->badge = std::string("X");
    cp_remove_->tooltip_text = L::t("CP_REMOVE");
    cp_remove_->visible = false;
    cp_remove_->pressed.connect(this, [this] { cp_remove_requested.emit(); });

    death_label_ = root_->add_child(UiTheme::label("", 72, "num", 800));
    death_label_->set_name("death_label");
    death_label_->set_align(engine::TextAlign::CENTER, engine::VAlign::CENTER);
    death_label_->add_child(std::make_unique<TextHalo>(with_alpha(UiTheme::accent2, 0.55f), 14));
    death_label_->visible = false;
    best_label_ = root_->add_child(UiTheme::label("", UiTheme::FS_H3, "display", 800, UiTheme::GOLD));
    best_label_->set_name("best_label");
    best_label_->set_align(engine::TextAlign::CENTER, engine::VAlign::CENTER);
    best_label_->add_child(std::make_unique<TextHalo>(with_alpha(UiTheme::GOLD, 0.55f), 10));
    best_label_->visible = false;

    countdown_ = root_->add_child(UiTheme::label("", 120, "display", 800));
    countdown_->set_name("countdown");
    countdown_->set_align(engine::TextAlign::CENTER, engine::VAlign::CENTER);
    UiTheme::chrome(*countdown_, 1.0f);
    countdown_->visible = false;

    // The dim takes every press on the play field while a panel is up.
    modal_dim_ = root_->add_child(std::make_unique<engine::ColorRect>(darkened(UiTheme::base, 0.6f, 0.45f), "modal_dim"));
    modal_dim_->mouse_filter = engine::MouseFilter::STOP;
    modal_dim_->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    modal_dim_->visible = false;

    pause_panel_ = root_->add_child(std::make_unique<PausePanel>());
    pause_panel_->visible = false;
    pause_panel_->resume_pressed.connect(this, [this] { resume_requested.emit(); });
    pause_panel_->restart_pressed.connect(this, [this] { restart_requested.emit(); });
    pause_panel_->menu_pressed.connect(this, [this] { menu_requested.emit(); });
    pause_panel_->practice_pressed.connect(this, [this] { practice_pressed(); });

    results_panel_ = root_->add_child(std::make_unique<ResultsPanel>());
    results_panel_->visible = false;
    results_panel_->menu_pressed.connect(this, [this] { menu_requested.emit(); });
    results_panel_->restart_pressed.connect(this, [this] { restart_requested.emit(); });
    results_panel_->next_pressed.connect(this, [this] { next_requested.emit(); });
    connect_services();
}

void Hud::connect_services() {
    core::Services* s = services();
    if (!s) return;
    s->settings.changed.connect(this, [this](const std::string& key) {
        if (key == "show_percent" && core::Services::exists())
            pct_label_->visible = core::Services::get().settings.get_bool("show_percent");
    });
    s->progress.achievement_unlocked.connect(this, [this](const std::string& id) {
        // The text key is made from the id: pilot looks up ACH_pilot.
        toast(engine::format_text(L::t("ACH_UNLOCKED"), {L::t("ACH_" + id)}), "sfx_achievement");
    });
    s->progress.item_unlocked.connect(this, [this](const std::string& kind, const std::string& item) {
        const std::string what = engine::format_text("%s — %s", {L::t("G_" + kind), core::Garage::item_name(item)});
        toast(engine::format_text(L::t("G_NEW"), {what}), "sfx_unlock");
    });
    s->progress.level_unlocked.connect(this, [this](const std::string& id) {
        toast(engine::format_text(L::t("LEVEL_OPENED"), {L::level_title(id)}), "sfx_unlock");
    });
    s->perf.quality_auto_changed.connect(this, [this](int quality) {
        toast(L::t(quality == 0 ? "Q_AUTO_LOW" : "Q_AUTO_HIGH"));
    });
}

Rect2 Hud::view_rect() const {
    const engine::Viewport* vp = tree() ? tree()->viewport() : nullptr;
    // Outside a tree there is no viewport, and the layout falls back to 1280x720 so that setup can
    // run before the HUD is added.
    return vp ? vp->visible_rect() : Rect2{0, 0, 1280, 720};
}

Rect2 Hud::safe_area(const Rect2& view) const {
    const engine::Viewport* vp = tree() ? tree()->viewport() : nullptr;
    return vp ? UiTheme::safe_rect(*vp) : view;
}

void Hud::relayout() {
    if (!built_) return;
    const Rect2 view = view_rect();
    layout_ = HudLayout::compute(view, safe_area(view), k_, pause_panel_->combined_minimum_size(),
                                 results_panel_->combined_minimum_size());
    // Children of root, which covers the view from its corner.
    const auto place = [&](engine::Control* c, const Rect2& r) { c->set_rect({r.position - view.position, r.size}); };
    place(top_band_, layout_.top_band);
    place(bar_, layout_.bar);
    place(pct_label_, layout_.pct_label);
    practice_tag_->set_position(layout_.practice_tag - view.position);
    place(pause_btn_, layout_.pause_button);
    place(cp_add_, layout_.cp_add);
    place(cp_remove_, layout_.cp_remove);
    place(death_label_, layout_.death);
    place(best_label_, layout_.new_best);
    place(countdown_, layout_.countdown);
    // The digits are scaled about this point, so it is kept at the middle of the label whenever
    // the layout changes.
    countdown_->pivot = layout_.countdown.size * 0.5f;
    place(pause_panel_, layout_.pause_panel);
    place(results_panel_, layout_.results_panel);
    for (const Toast& t : toasts_) {
        // Live toasts are only centred again; their height stays as it was when they were made. A
        // panel that is already gone reads as null.
        if (GlassPanel* p = t.panel.get()) p->set_position({(view.size.x - p->size().x) * 0.5f, p->position.y});
    }

    // The panels' visible flags decide this, so a method must set them before it calls relayout.
    const bool modal = is_modal();
    modal_dim_->visible = modal;
    pause_btn_->visible = !modal;

    HudInput* input = input_;
    // A non-empty handle that finds no node means that the input was freed, and its pointer must
    // not be used.
    if (input && input_node_ != engine::NodeHandle{} && !input_node_.get()) input = nullptr;
    if (!input) return;
    // The grown rectangles also cover presses just beside a button. The checkpoint pair is listed
    // only while its buttons show, so that outside practice the bottom left corner stays part of
    // the play field.
    std::vector<Rect2> rects{pause_rect()};
    if (cp_add_->visible) {
        rects.push_back(layout_.cp_add.grown(CP_GROW));
        rects.push_back(layout_.cp_remove.grown(CP_GROW));
    }
    input->set_exclude(std::move(rects));
}

Rect2 Hud::pause_rect() const { return layout_.pause_button.grown(PAUSE_GROW); }

bool Hud::pause_visible() const { return pause_panel_ && pause_panel_->visible; }

bool Hud::is_modal() const { return pause_visible() || (results_panel_ && results_panel_->visible); }

// ---- Owner's calls ---------------------------------------------------------------------------

void Hud::setup(const sim::LevelData* level, bool practice) {
    build();
    // Only the pointer is kept, and show_results and practice_pressed read it later, so the level
    // must stay alive as long as the HUD uses it; null is allowed.
    level_ = level;
    practice_ = practice;
    practice_tag_->visible = practice;
    cp_add_->visible = practice;
    cp_remove_->visible = practice;
    pause_panel_->set_practice(practice);
    core::Services* s = services();
    level_id_ = level && !level->id.empty() ? level->id : s ? s->game.level_id : std::string();
    pause_panel_->set_level_line(L::level_title(level_id_));
    UiTheme::set_level(level_id_);
    relayout();
}

void Hud::set_progress(double pct, double best) {
    build();
    // Compared with the last values taken over, not the last ones passed, so slow progress adds
    // up: from 10.000, a call with 10.006 is skipped and one with 10.012 gets through.
    if (std::abs(pct - pct_) < 0.01 && std::abs(best - best_) < 0.01) return;
    pct_ = pct;
    best_ = best;
    bar_->pct = pct;
    bar_->best = best;
    bar_->queue_redraw();
    pct_label_->set_text(whole_percent(pct));
}

void Hud::set_attempt(int attempt) {
    build();
    attempt_ = attempt;
    attempt_label_->set_text(engine::format_text(L::t("ATTEMPT_N"), {attempt}));
}

const std::string& Hud::attempt_text() const {
    static const std::string none;
    return attempt_label_ ? attempt_label_->text() : none;
}

void Hud::show_death(double pct, double best, bool new_best) {
    build();
    death_label_->set_text(whole_percent(pct));
    halo_of(death_label_);
    death_label_->set_rect({layout_.death.position - view_rect().position, layout_.death.size});
    death_label_->visible = true;
    UiTheme::slide_in(*death_label_, {0, 10}, 0, 0.12);
    best_label_->visible = new_best;
    if (!new_best) return;
    // Rounded down, so 87.9 reads 87 and 100 appears only for a full 100. NaN becomes 0 first, as
    // converting it to int would be undefined.
    const double whole = std::isnan(best) ? 0.0 : std::floor(std::clamp(best, 0.0, 100.0));
    best_label_->set_text(engine::format_text(L::t("NEW_BEST_N"), {int(whole)}));
    halo_of(best_label_);
    best_label_->set_rect({layout_.new_best.position - view_rect().position, layout_.new_best.size});
    UiTheme::slide_in(*best_label_, {0, 10}, 0, 0.16);
    sound("sfx_new_best");
}

void Hud::hide_death() {
    build();
    death_label_->visible = false;
    best_label_->visible = false;
}

bool Hud::death_visible() const { return death_label_ && death_label_->visible; }
std::string Hud::death_text() const { return death_label_ ? death_label_->text() : std::string(); }
bool Hud::new_best_visible() const { return best_label_ && best_label_->visible; }
std::string Hud::new_best_text() const { return best_label_ ? best_label_->text() : std::string(); }

std::string Hud::countdown_text() const {
    return countdown_ && countdown_->visible ? countdown_->text() : std::string();
}

void Hud::show_pause() {
    build();
    // A running countdown would go on under the panel. The panel is then filled and made visible
    // before relayout, which reads its minimum size and the modal state, and the slide starts once
    // its place is set.
    stop_countdown();
    pause_panel_->fill(pct_, best_);
    pause_panel_->visible = true;
    relayout();
    UiTheme::slide_in(*pause_panel_, {0, 36}, 0, UiTheme::D_PANEL);
    pause_panel_->resume()->grab_focus();
}

void Hud::hide_panels() {
    build();
    pause_panel_->close();
    results_panel_->visible = false;
    results_visible_ = false;
    stop_countdown();
    relayout();
    if (engine::Gui* gui = root_->gui()) {
        // Focus is released only when it lies in this HUD; a focus held elsewhere stays.
        if (is_inside(gui->focus_owner(), this)) gui->release_focus();
    }
}

void Hud::show_countdown(double beat_sec) {
    build();
    stop_countdown();
    // The tween needs a tree to run; without one a digit would stay on the screen.
    if (!tree()) return;
    // A beat that is not a positive length runs the countdown through in one frame.
    const double beat = std::isfinite(beat_sec) && beat_sec > 0 ? beat_sec : 0.0;
    countdown_->visible = true;
    countdown_tween_ = tree()->create_tween(this);
    for (int n = 3; n >= 1; --n) {
        const auto show = [this, n] {
            countdown_->set_text(std::to_string(n));
            countdown_->modulate.a = 1;
            countdown_->scale = {1.15f, 1.15f};
            sound("count_beat");
        };
        // The first digit shows at once; the tween starts with the next frame.
        if (n == 3)
            show();
        else
            countdown_tween_.callback(show);
        // The fade sets the length of a digit, as the scale runs beside it and ends sooner: at a
        // beat of 0.5 s they take 0.45 s and 0.25 s. The next digit's callback waits for both.
        countdown_tween_.property(&countdown_->modulate.a, 0.2f, 0.9 * beat);
        countdown_tween_.parallel().property(&countdown_->scale, Vec2{1, 1}, 0.5 * beat, engine::Curve::BACK_OUT);
    }
    countdown_tween_.callback([this] { countdown_->visible = false; });
}

void Hud::stop_countdown() {
    // Killing the tween also drops its closing callback, so the label has to be hidden here.
    countdown_tween_.kill();
    countdown_tween_ = {};
    if (countdown_) countdown_->visible = false;
}

void Hud::show_results(int attempts, int64_t jumps, double seconds, bool practice, bool first_clear,
                       const std::optional<std::vector<int>>& coins, int stars) {
    build();
    results_visible_ = true;
    // The kept record turns missing coins into an empty list, while the panel below gets the
    // optional itself and can tell the two apart.
    results_ = {attempts, jumps, seconds, practice, first_clear, coins.value_or(std::vector<int>{})};
    ResultsPanel::Clear clear;
    core::Services* s = services();
    clear.level_id = level_ && !level_->id.empty() ? level_->id : s ? s->game.level_id : level_id_;
    clear.attempts = attempts;
    clear.jumps = jumps;
    clear.seconds = seconds;
    clear.practice = practice;
    clear.first_clear = first_clear;
    clear.coins = coins;
    clear.stars = stars;
    // Filled before relayout, because the content decides the panel's minimum size and so its
    // place; enter follows once that place is set.
    results_panel_->build(clear);
    results_panel_->visible = true;
    relayout();
    results_panel_->enter();
}

void Hud::practice_pressed() {
    // A listener takes over the switch completely; the rest runs only when nobody is connected.
    if (practice_toggle_requested.has_receivers()) {
        practice_toggle_requested.emit();
        return;
    }
    core::Services* s = services();
    if (!s) return;
    // Progress is flushed before play_level starts the same level again with practice turned over,
    // so the new run does not begin with unsaved progress.
    s->progress.flush_now();
    const std::string id = !s->game.level_id.empty() ? s->game.level_id : level_ ? level_->id : level_id_;
    s->game.play_level(id, !practice_);
}

// ---- Toasts ----------------------------------------------------------------------------------

void Hud::toast(const std::string& text, std::string_view sound_name) {
    // A toast lives by its tween, which only a tree runs: outside one it would never go.
    if (!tree()) return;
    build();
    auto made = std::make_unique<GlassPanel>(-1, UiTheme::R_MD);
    made->set_name("toast");
    made->padding = {UiTheme::S5, UiTheme::S2, UiTheme::S5, UiTheme::S2};
    made->mouse_filter = engine::MouseFilter::IGNORE;
    made->add_child(UiTheme::label(text, UiTheme::FS_BODY, "text", 700));
    GlassPanel* panel = root_->add_child(std::move(made));
    // The padding was replaced after construction, so the panel must take it in before its minimum
    // size is read.
    panel->refresh();
    const Vec2 size = panel->combined_minimum_size();
    // The number of toasts still alive decides the height: for panels 40 px high the first lies 56
    // px below the bar's top and a second one 106 px below it.
    const int slot = live_toasts_++;
    const Rect2 view = view_rect();
    panel->set_rect({{(view.size.x - size.x) * 0.5f, layout_.bar.position.y - view.position.y + 56 +
                                                         float(slot) * (size.y + 10)},
                     size});
    toasts_.push_back({panel, slot});
    // Entries whose panel has been freed are dropped here, so the list does not grow with each
    // toast.
    std::erase_if(toasts_, [](const Toast& t) { return !t.panel; });

    panel->modulate.a = 0;
    engine::TweenRef tw = tree()->create_tween(panel);
    // Toasts raised together appear one after another, and their sounds too, as the wait comes
    // before the sound.
    if (slot > 0) tw.interval(TOAST_STAGGER * slot);
    // The tween runs later than this call, when the text behind the view may be gone, so the
    // callback keeps its own copy.
    const std::string name(sound_name);
    if (!name.empty()) tw.callback([this, name] { sound(name); });
    tw.property(&panel->modulate.a, 1.0f, UiTheme::dur(0.18));
    tw.interval(TOAST_HOLD);
    tw.property(&panel->modulate.a, 0.0f, UiTheme::dur(0.3));
    tw.callback([this, panel] {
        --live_toasts_;
        panel->queue_free();
    });
}

std::vector<std::pair<GlassPanel*, int>> Hud::toasts() const {
    // A toast that has faded out can still exist until its queued deletion is carried out; it is
    // left out of the result.
    std::vector<std::pair<GlassPanel*, int>> out;
    for (const Toast& t : toasts_)
        if (GlassPanel* p = t.panel.get(); p && !p->is_queued_for_deletion()) out.emplace_back(p, t.slot);
    return out;
}

// ---- Frames and keys -------------------------------------------------------------------------

void Hud::process(double dt) {
    if (demo_pause_ < 0) return;
    demo_clock_ += dt;
    if (demo_clock_ < demo_pause_) return;
    // Switched off before the signal goes out, so the pause is requested once. With 2.5 s and
    // frames of 0.5 s it comes at the fifth frame.
    demo_pause_ = -1;
    set_process(false);
    pause_requested.emit();
}

bool Hud::unhandled_input(const engine::InputEvent& event) {
    // The keys work only in practice and with no panel open; otherwise false reports the event as
    // not handled.
    if (!practice_ || is_modal() || !tree()) return false;
    const engine::ActionMap& actions = tree()->actions();
    if (actions.is_action_pressed(event, "cp_add", false, true)) {
        cp_add_requested.emit();
        return true;
    }
    if (actions.is_action_pressed(event, "cp_remove", false, true)) {
        cp_remove_requested.emit();
        return true;
    }
    return false;
}

void Hud::sound(std::string_view name) {
    if (play_sound) play_sound(name);
}

}  // namespace quenlark::ui
