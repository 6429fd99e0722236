/*
 * Builds the level carousel and shows one catalogue entry at a time on a glass panel. view_of
 * turns the entry at index_ and the saved progress into plain values, and fill rebuilds the
 * panel's content from them. Buttons, keys, wheel and swipes go through step to select, which
 * moves index_ at once and calls fill when the old panel has slid out. _launch and leave hand over
 * to game. The order in build matters: fill uses the backdrop, panel, arrows, dots and back
 * button, so they must exist before its first call.
 */
#include "ui/level_select.h"

#include "base/json.h"
#include "core/game.h"
#include "core/level_meta.h"
#include "core/locale/l.h"
#include "core/platform_facts.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/web_host.h"
#include "engine/action_map.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/viewport.h"
#include "engine/files/res_tree.h"
#include "engine/gfx/image.h"
#include "engine/gfx/texture.h"
#include "engine/gui/container.h"
#include "engine/gui/gui.h"
#include "engine/gui/label.h"
#include "engine/gui/texture_rect.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "engine/text/text_case.h"
#include "engine/text/text_format.h"
#include "ui/glass_panel.h"
#include "ui/menu_backdrop.h"
#include "ui/menu_music.h"
#include "ui/screen_frame.h"
#include "ui/tier_emblem.h"
#include "ui/ui_bar.h"
#include "ui/ui_button.h"
#include "ui/ui_icons.h"
#include "ui/ui_sound.h"
#include "ui/ui_theme.h"

#include <algorithm>
#include <cmath>

namespace quenlark::ui {
namespace {

using engine::Vec2;

// Layout of the screen, in interface pixels.
constexpr float PANEL_SIDE = 256;  // the panel is the view less this, kept to PANEL_MIN..PANEL_MAX
// A 1280 px view gives a panel of 1280 - 256 = 1024 px; 1100 px would give 844 and is raised to
// 900, and 1920 px would give 1664 and is cut to 1240.
constexpr float PANEL_MIN = 900;
constexpr float PANEL_MAX = 1240;
// PAD_X counts twice against the panel width: a 1024 px panel leaves 1024 - 96 = 928 px for the
// content that fill lays out.
constexpr float PAD_X = 48, PAD_TOP = 28, PAD_BOTTOM = 32;
// The lowest y place_panel gives the resting panel, so that tall content grows downward instead of
// up into the title row.
constexpr float PANEL_TOP_MIN = 112;
constexpr float COLUMN_GAP = 32;
constexpr float DOT_STEP = 26;
// How far the panel travels on each half of a carousel step: the old entry leaves by this much,
// the new one starts this far off on the other side.
constexpr float SLIDE_PX = 80;

core::Services& services() { return core::Services::get(); }

Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

// Scales the colour channels and leaves alpha alone: an amount of 0.4 keeps 60 %, so a channel of
// 0.5 becomes 0.3.
Color darkened(const Color& c, float amount) {
    const float k = 1.0f - amount;
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// True for a build with the mobile feature and also for a web page whose host reports a mobile
// device. It decides whether the keyboard hints are built.
bool on_phone() { return core::PlatformFacts::get().has_feature("mobile") || core::WebHost::is_mobile(); }

/// An icon of UiIcons, centred in the control.
class IconView final : public engine::Control {
public:
    IconView(std::string icon, float side, Color colour)
        : Control("Icon"), icon_(std::move(icon)), side_(side), colour_(colour) {
        // Passing the mouse through keeps a decorative icon from taking presses meant for what
        // lies under it; the other helpers here do the same.
        mouse_filter = engine::MouseFilter::IGNORE;
        set_custom_minimum_size({side, side});
    }

protected:
    // The icon name, side and colour are fixed at construction, so a changed state needs a new
    // IconView; fill makes new ones each time.
    void draw(engine::Canvas& canvas) override { UiIcons::draw(canvas, this, icon_, size() * 0.5f, side_, colour_); }
    void size_changed() override { queue_redraw(); }

private:
    std::string icon_;
    float side_;
    Color colour_;
};

/// A control that takes room without drawing.
std::unique_ptr<engine::Control> spacer(Vec2 size, bool expand = false) {
    // With expand set, the spacer takes the spare width of its row and so pushes what follows it
    // to the right edge, as in the tier row.
    auto s = std::make_unique<engine::Control>("Spacer");
    s->mouse_filter = engine::MouseFilter::IGNORE;
    s->set_custom_minimum_size(size);
    if (expand) s->set_h_size_flags(engine::SizeFlags::EXPAND_FILL);
    return s;
}

// Makes a container of the given kind that ignores the mouse, with `separation` px between its
// children. The caller owns it until it is handed to add_child.
template <class Box>
std::unique_ptr<Box> box(const char* name, float separation) {
    auto b = std::make_unique<Box>(name);
    b->mouse_filter = engine::MouseFilter::IGNORE;
    b->set_separation(separation);
    return b;
}

/// One dot per entry, the shown one a bar.
class DotRow final : public engine::Control {
public:
    DotRow() : Control("Dots") { mouse_filter = engine::MouseFilter::IGNORE; }

    struct Dot {
        bool open = false;
    };
    // Filled once in build, in catalogue order, so an index here is the same as index_. Later
    // calls of fill change `shown` and redraw, not this list.
    std::vector<Dot> entries;
    int shown = 0;

protected:
    void draw(engine::Canvas& canvas) override {
        const int n = static_cast<int>(entries.size());
        if (n == 0) return;
        const float cy = size().y * 0.5f;
        // Centres the row: n dots span n - 1 steps. Five dots in a 1280 px row start at 640 - 26 *
        // 4 / 2 = 588 and end at 692.
        const float x0 = size().x * 0.5f - DOT_STEP * float(n - 1) * 0.5f;
        for (int i = 0; i < n; ++i) {
            const float cx = x0 + DOT_STEP * float(i);
            if (i == shown) {
                // The bar is 30 px wide where a dot is 10, centred on the same spot, so the dots
                // beside it stay in place as the selection moves.
                canvas.draw_style_box(UiTheme::box(UiTheme::text(), 6), {{cx - 15, cy - 5}, {30, 10}});
            } else {
                // Entries that are not unlocked get a much fainter dot, so the row also shows how
                // far the player has got.
                const float a = entries[size_t(i)].open ? 0.6f : 0.22f;
                canvas.draw_circle({cx, cy}, 5, with_alpha(UiTheme::text(), UiTheme::light_alpha(a)), true, 1, true,
                                   24);
            }
        }
    }
    void size_changed() override { queue_redraw(); }
};

/// What lies over a closed entry's picture: the veil, the disc with its ring and the lock, and for
/// a coming-soon entry its faint number and caption (the number behind the veil).
class PosterLock final : public engine::Control {
public:
    PosterLock(bool coming, int number) : Control("Lock"), coming_(coming), number_(number) {
        mouse_filter = engine::MouseFilter::IGNORE;
    }

    // Makes the labels that only a coming-soon entry has. Call it before the control gets its
    // size, because size_changed is what places them, and it skips a label that does not exist
    // yet.
    void build() {
        if (coming_) {
            auto n = UiTheme::label(engine::format_text("%02d", {number_}), 120, "display", 700, Color{1, 1, 1, 0.07f});
            n->set_name("Number");
            // Drawing the number before this control's own draw puts the veil and the disc over
            // it.
            n->show_behind_parent = true;
            number_label_ = add_child(std::move(n));
            auto cap =
                UiTheme::neon(engine::to_upper_text(core::L::t("LEVEL_COMING")), UiTheme::FS_SMALL, UiTheme::accent2);
            cap->set_name("Caption");
            cap->set_align(engine::TextAlign::CENTER);
            caption_ = add_child(std::move(cap));
        }
    }

protected:
    void draw(engine::Canvas& canvas) override {
        const Vec2 s = size();
        // The veil covers the whole picture first; the disc, its ring and the lock then go on top
        // in that order.
        canvas.draw_rect({{0, 0}, s}, with_alpha(darkened(UiTheme::base, 0.4f), 0.45f));
        const Vec2 c = s * 0.5f;
        canvas.draw_circle(c, 46, with_alpha(darkened(UiTheme::base, 0.2f), 0.85f), true, 1, true, 64);
        const Color ring = coming_ ? UiTheme::accent2 : UiTheme::accent;
        canvas.draw_circle(c, 46, with_alpha(ring, 0.7f), false, 2.5f, true, 72);
        UiIcons::draw(canvas, this, "lock", c, 42, UiTheme::text_dim());
    }
    void size_changed() override {
        queue_redraw();
        const Vec2 s = size();
        if (number_label_) {
            const Vec2 m = number_label_->combined_minimum_size();
            // Sits 14 px in from the right edge and starts 18 px above the top; the art box that
            // holds this control clips what sticks out.
            number_label_->set_position({s.x - m.x - 14, -18});
            number_label_->set_size(m);
        }
        if (caption_) {
            const Vec2 m = caption_->combined_minimum_size();
            caption_->set_position({0, s.y - m.y - 12});
            // The caption gets the full width so that its centred text stays centred under the
            // disc, whatever its length.
            caption_->set_size({s.x, m.y});
        }
    }

private:
    bool coming_;
    int number_;
    engine::Label* number_label_ = nullptr;
    engine::Label* caption_ = nullptr;
};

// A file that exists but fails to load gives null, which build_poster treats as no picture, so the
// entry is still shown.
std::shared_ptr<engine::Texture> load_picture(const std::string& path) {
    Result<std::shared_ptr<engine::Texture>> t = engine::Texture::load(path);
    return t.ok ? t.value : nullptr;
}

}  // namespace

// ---- The rules of one entry ---------------------------------------------------------------------

Color LevelSelect::generated_colour(int index) {
    // Steps the hue by 0.071 per entry and wraps it at 1: index 3 gives 0.993, index 4 gives 1.064
    // and so 0.064.
    float h = std::fmod(0.78f + 0.071f * float(index), 1.0f);
    // fmod keeps the sign of its argument, so a negative index can give a negative hue: index -12
    // gives -0.072, which becomes 0.928.
    if (h < 0) h += 1.0f;
    return Color::from_hsv(h, 0.75f, 0.42f);
}

// Picks the first picture that applies: the entry's own poster, its own preview if it is open, the
// generated gradient if it is coming soon, then the shared first preview. With none of these the
// default pick is returned. It only checks that files exist; loading is left to build_poster.
LevelSelect::PosterPick LevelSelect::pick_poster(const core::CatalogEntry& e, int index, bool open) {
    (void)index;
    // Ids come from the catalogue reader, which lets only plain ids through, so they are safe in a path.
    if (!e.id.empty()) {
        const std::string poster = "art/ui/posters/" + e.id + ".webp";
        if (engine::ResTree::exists(poster))
            return {Picture::POSTER, poster, open ? Color{1, 1, 1, 1} : POSTER_LOCKED_TINT};
        const std::string preview = "levels/previews/" + e.id + ".png";
        // A closed entry does not show its own preview; it falls through to the gradient or to the
        // tinted first preview.
        if (open && engine::ResTree::exists(preview)) return {Picture::PREVIEW, preview, {1, 1, 1, 1}};
    }
    // Must come before the FIRST_PREVIEW test, or a coming-soon entry would show another level's
    // picture whenever that file exists.
    if (e.coming) return {Picture::GENERATED, "", {1, 1, 1, 1}};
    if (engine::ResTree::exists(FIRST_PREVIEW))
        return {Picture::FIRST_PREVIEW, FIRST_PREVIEW, open ? Color{1, 1, 1, 1} : PREVIEW_LOCKED_TINT};
    return {};
}

// Gathers what the panel shows for one entry and touches no control, so the rules can be used
// without a screen. An index outside the catalogue, as with an empty one, reads as an entry with
// an empty id, which is closed and has no record.
LevelSelect::View LevelSelect::view_of(const core::LevelCatalog& catalog, core::Progress& progress, int index) {
    static const core::CatalogEntry none;
    const int n = static_cast<int>(catalog.size());
    const core::CatalogEntry& e = index >= 0 && index < n ? catalog.entries()[size_t(index)] : none;
    View v;
    v.id = e.id;
    v.coming = e.coming;
    v.bonus = e.bonus;
    // Open implies a non-empty id, and a non-empty id implies that rec is set below; the open
    // branch relies on this when it uses rec without a check.
    v.open = !e.id.empty() && progress.is_unlocked(e.id);
    const core::LevelRecord* rec = e.id.empty() ? nullptr : &progress.level(e.id);
    v.tier_index = core::LevelMeta::tier_index(e);
    v.tier_caption = engine::to_upper_text(core::LevelMeta::tier_name(e));
    v.tempo = engine::format_text("%d BPM", {e.bpm});
    if (e.bonus) v.tempo += "  ·  " + core::L::t("BONUS");
    // Counts from 1 for the player: index 0 of 12 entries reads "01 / 12".
    v.position = engine::format_text("%02d / %02d", {index + 1, n});
    const std::string title = core::L::level_title(e.id);
    v.title = engine::to_upper_text(title);
    // The subtitle is the title in the other language: the Russian one when the interface is
    // English, the English one otherwise.
    v.subtitle = json_string(e.raw, core::L::lang() == "en" ? "title_ru" : "title_en", "");
    // Compares with the title before upper-casing, since the subtitle keeps its own case; an equal
    // one is dropped so that the same name is not shown twice.
    if (v.subtitle == title) v.subtitle.clear();
    v.stars = core::LevelMeta::stars(e);
    // A completed record lights the star as well, even if the stars counted for the entry are 0.
    v.stars_lit = progress.stars_of(e.id) > 0 || (rec && rec->completed);
    v.slots = core::LevelMeta::coin_slots(progress, e);
    for (int i = 0; i < v.slots; ++i) v.coins[size_t(i)] = rec && progress.has_coin(e.id, i);
    if (v.slots > 0) v.coins_text = engine::format_text(core::L::t("COINS_N"), {progress.coin_count(e.id), v.slots});
    if (v.open) {
        v.best = rec->best_pct;
        v.best_practice = rec->best_practice_pct;
        // Completion is tested first, because a completed level normally has attempts too and
        // would otherwise be reported as merely tried.
        if (rec->completed)
            v.status = engine::format_text(core::L::t("ST_DONE"), {rec->first_clear_attempts});
        else if (rec->attempts > 0)
            v.status = engine::format_text(core::L::t("ST_TRIES"), {rec->attempts});
        else
            v.status = core::L::t("ST_NEW");
    } else {
        // A coming-soon entry gets one fixed line; conditions for unlocking it would mean nothing
        // yet.
        v.lock_lines = e.coming ? std::vector<std::string>{core::L::t("LEVEL_COMING")}
                                : core::LevelMeta::unlock_lines(progress, e);
    }
    v.poster = pick_poster(e, index, v.open);
    return v;
}

// ---- The screen ---------------------------------------------------------------------------------

LevelSelect::LevelSelect() : Control("LevelSelect") { mouse_filter = engine::MouseFilter::IGNORE; }

LevelSelect::~LevelSelect() = default;

int LevelSelect::count() const { return static_cast<int>(services().game.catalog.size()); }

bool LevelSelect::busy() const { return services().game.transition_busy(); }

void LevelSelect::tree_entered() {
    // A node can enter the tree more than once; without this guard a second entry would add every
    // control again.
    if (built_) return;
    built_ = true;
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    build();
    set_process_input(true);
    set_process_unhandled_input(true);
}

void LevelSelect::build() {
    core::Services& s = services();
    const engine::Viewport* vp = tree()->viewport();
    // Without a viewport the layout falls back to a 1280 by 720 view, and the safe area is then
    // the whole of it.
    const engine::Rect2 full = vp ? vp->visible_rect() : engine::Rect2{0, 0, 1280, 720};
    // The back button, title and totals keep to the safe area; the panel, dots and key hints are
    // laid out on the full view.
    const engine::Rect2 safe = vp ? UiTheme::safe_rect(*vp) : full;
    view_size_ = full.size;

    auto bd = std::make_unique<MenuBackdrop>();
    bd->set_name("Backdrop");
    bd->show_runner = false;
    bd->pose = "levels";
    bd->veil = 0.12f;
    backdrop = insert_child(0, std::move(bd));

    MenuMusic::play();

    auto back = UiButton::make("", UiButton::Kind::ICON, "back");
    back->set_name("Back");
    back->tooltip_text = core::L::t("BACK");
    back->set_position(safe.position + Vec2{UiTheme::S6, UiTheme::S5});
    // Comes before the title and build_totals, both of which take their position from this button.
    back_btn = add_child(std::move(back));
    back_btn->set_size(back_btn->combined_minimum_size());
    back_btn->pressed.connect(back_btn, [] {
        ui_sound("back");
        services().game.goto_scene("menu");
    });
    auto title = UiTheme::title(core::L::t("LEVELS"), UiTheme::FS_H2);
    title->set_name("Title");
    title->set_position(back_btn->position + Vec2{UiTheme::ICON_BTN + UiTheme::S5, 8});
    engine::Label* t = add_child(std::move(title));
    t->set_size(t->combined_minimum_size());
    add_child(ScreenFrame::underline(*t));
    build_totals(safe);

    auto p = std::make_unique<GlassPanel>();
    p->set_name("Panel");
    p->padding = {PAD_X, PAD_TOP, PAD_X, PAD_BOTTOM};
    p->set_custom_minimum_size({std::clamp(full.size.x - PANEL_SIDE, PANEL_MIN, PANEL_MAX), 0});
    panel = add_child(std::move(p));
    panel->refresh();

    for (int side = 0; side < 2; ++side) {
        auto b = UiButton::make("", UiButton::Kind::ICON, side == 0 ? "back" : "next");
        b->set_name(side == 0 ? "Previous" : "Next");
        // Keeps keyboard focus on the play, practice and back buttons; left and right reach step
        // through input instead of through these two.
        b->focus_mode = engine::FocusMode::NONE;
        UiButton* raw = add_child(std::move(b));
        raw->set_size(raw->combined_minimum_size());
        const int d = side == 0 ? -1 : 1;
        // The arrows are children of the screen and not of the panel, so fill may clear the panel
        // while one of them is still emitting this signal.
        raw->pressed.connect(raw, [this, d] { step(d); });
        (side == 0 ? prev_btn : next_btn) = raw;
    }

    auto row = std::make_unique<DotRow>();
    // The row is 30 px high and ends 66 px above the bottom: in a 720 px view it runs from y 624
    // to 654, and the key hints are centred below it at 686.
    row->set_position({full.position.x, full.position.y + full.size.y - 66 - 30});
    dots = add_child(std::move(row));
    dots->set_size({full.size.x, 30});
    auto* d = static_cast<DotRow*>(dots);
    for (const core::CatalogEntry& e : s.game.catalog.entries()) d->entries.push_back({s.progress.is_unlocked(e.id)});

    if (!on_phone()) {
        auto keys = UiTheme::label(core::L::t("LEVELS_KEYS"), UiTheme::FS_TINY, "text", 500, UiTheme::text_dim());
        keys->set_name("KeyHints");
        keys->set_align(engine::TextAlign::CENTER);
        const float kh = keys->combined_minimum_size().y;
        keys->set_position({full.position.x, full.position.y + full.size.y - 34 - kh * 0.5f});
        key_hints = add_child(std::move(keys));
        key_hints->set_size({full.size.x, kh});
    }

    s.game.back_pressed.connect(this, [this] {
        // Does nothing once the screen is out of the tree or queued for deletion, so that a late
        // back press cannot start another scene change.
        if (is_inside_tree() && !is_queued_for_deletion()) leave();
    });

    // The launch option stays for the whole run, so it decides the first entry of every visit.
    index_ = core::LevelMeta::start_index(s.game, s.progress, s.game.cli.get("select"));
    // The first fill runs place_panel, which sets rest_; the position and the slide-in that follow
    // need that value.
    fill(true);
    panel->set_position(rest_);
    UiTheme::slide_in(*panel, {0, 36});
}

void LevelSelect::build_totals(const engine::Rect2& safe) {
    core::Services& s = services();
    int64_t held = 0, worth = 0;
    // `held` adds up the stars earned and `worth` those of the whole catalogue, locked and
    // coming-soon entries included. The texts are made once per visit.
    for (const core::CatalogEntry& e : s.game.catalog.entries()) {
        held += s.progress.stars_of(e.id);
        worth += core::LevelMeta::stars(e);
    }
    star_total_ = engine::format_text("%d / %d", {held, worth});
    coin_total_ = engine::format_text("%d", {s.progress.total_coins(false)});

    auto chip = std::make_unique<engine::PanelContainer>("Totals");
    engine::StyleBox look =
        UiTheme::box(with_alpha(darkened(UiTheme::base, 0.2f), 0.72f), UiTheme::R_LG, {1, 1, 1, 0.14f}, 1);
    look.content_margin[0] = look.content_margin[2] = 20;
    look.content_margin[1] = look.content_margin[3] = 10;
    chip->set_panel(look);
    chip->mouse_filter = engine::MouseFilter::IGNORE;
    auto line = box<engine::HBoxContainer>("Line", UiTheme::S2);
    line->add_child(std::make_unique<IconView>("star", 22, UiTheme::GOLD));
    auto stars = UiTheme::label(star_total_, UiTheme::FS_SMALL, "num", 700);
    stars->set_v_size_flags(engine::SizeFlags::SHRINK_CENTER);
    line->add_child(std::move(stars));
    line->add_child(spacer({UiTheme::S3, 1}));
    line->add_child(std::make_unique<IconView>("coin", 22, UiTheme::GOLD));
    auto coins = UiTheme::label(coin_total_, UiTheme::FS_SMALL, "num", 700);
    coins->set_v_size_flags(engine::SizeFlags::SHRINK_CENTER);
    line->add_child(std::move(coins));
    chip->add_child(std::move(line));
    totals = add_child(std::move(chip));
    const Vec2 m = totals->combined_minimum_size();
    totals->set_size(m);
    // Right-aligned to the safe area by the measured width, and centred vertically on the back
    // button, so the size has to be known first.
    totals->set_position(
        {safe.position.x + safe.size.x - UiTheme::S6 - m.x, back_btn->position.y + (UiTheme::ICON_BTN - m.y) * 0.5f});
}

// Shows the entry at index_: refreshes view_, passes the level to game, theme and backdrop,
// rebuilds the panel's content, measures it and updates arrows, dots and focus. It leaves the
// panel's position to the caller, who either puts it at rest_ or slides it there.
void LevelSelect::fill(bool first) {
    core::Services& s = services();
    view_ = view_of(s.game.catalog, s.progress, index_);
    const View& v = view_;

    // Browsing alone changes the game's current level id, also when the entry shown is locked.
    s.game.level_id = v.id;
    if (first)
        UiTheme::set_level(v.id);
    else
        UiTheme::blend_to_level(v.id, this);
    backdrop->set_level(v.id);
    backdrop->set_dim(v.open ? 0.0f : 0.45f);

    // The content is rebuilt from the top.
    play_btn = nullptr;
    practice_btn = nullptr;
    while (panel->child_count() > 0) {
        // remove_child hands back ownership, and `old` goes out of scope at the end of each turn,
        // which destroys the removed node.
        std::unique_ptr<engine::Node> old = panel->remove_child(panel->child(panel->child_count() - 1));
    }
    // Uses the fixed minimum width and not the current size, so the result does not depend on a
    // layout pass having run.
    const float inner_w = panel->custom_minimum_size().x - 2 * PAD_X;
    auto content = box<engine::VBoxContainer>("Content", UiTheme::S3);

    // Tier row.
    auto tier_row = box<engine::HBoxContainer>("TierRow", UiTheme::S3);
    auto emblem = std::make_unique<TierEmblem>(v.tier_index, !v.open);
    emblem->set_custom_minimum_size({40, 40});
    tier_row->add_child(std::move(emblem));
    auto tier = UiTheme::neon(v.tier_caption, UiTheme::FS_SMALL,
                              v.open ? std::optional<Color>(UiTheme::accent) : std::optional<Color>());
    if (!v.open) tier->set_font_color(UiTheme::text_faint());
    tier->set_name("Tier");
    tier->set_v_size_flags(engine::SizeFlags::SHRINK_CENTER);
    tier_row->add_child(std::move(tier));
    auto tempo = UiTheme::label(v.tempo, UiTheme::FS_SMALL, "num", 600, UiTheme::text_dim());
    tempo->set_name("Tempo");
    tempo->set_v_size_flags(engine::SizeFlags::SHRINK_CENTER);
    tier_row->add_child(std::move(tempo));
    tier_row->add_child(spacer({0, 1}, true));
    auto position = UiTheme::label(v.position, UiTheme::FS_SMALL, "num", 600, UiTheme::text_dim());
    position->set_name("Position");
    position->set_v_size_flags(engine::SizeFlags::SHRINK_CENTER);
    tier_row->add_child(std::move(position));
    content->add_child(std::move(tier_row));

    // Title: shrunk to the inner width, not below 34 px; a title still too wide is cut at the panel's
    // inner edge instead of widening the panel.
    std::unique_ptr<engine::Label> title;
    const int title_size = UiTheme::FS_HERO - 10;
    if (v.open) {
        title = UiTheme::title(v.title, title_size);
    } else {
        title = UiTheme::label(v.title, title_size, "display", 500,
                               with_alpha(UiTheme::text(), UiTheme::light_alpha(0.3f)));
    }
    title->set_name("Title");
    UiTheme::fit(*title, inner_w, 34);
    auto title_box = std::make_unique<engine::Control>("TitleBox");
    title_box->mouse_filter = engine::MouseFilter::IGNORE;
    title_box->set_clip_contents(true);
    const Vec2 tm = title->combined_minimum_size();
    // The box is given the inner width whatever the title measures; together with the clipping
    // this keeps a long title from affecting the columns.
    title_box->set_custom_minimum_size({inner_w, tm.y});
    engine::Label* title_label = title_box->add_child(std::move(title));
    title_label->set_size(tm);
    content->add_child(std::move(title_box));

    if (!v.subtitle.empty()) {
        auto sub = UiTheme::label(v.subtitle, UiTheme::FS_BODY, "text", 500, UiTheme::text_dim());
        sub->set_name("Subtitle");
        content->add_child(std::move(sub));
    }

    // The two columns.
    const float poster_w = std::clamp(inner_w * 0.4f, 320.0f, 470.0f);
    const float left_w = inner_w - poster_w - COLUMN_GAP;
    auto columns = box<engine::HBoxContainer>("Columns", COLUMN_GAP);
    auto left = box<engine::VBoxContainer>("Left", UiTheme::S3);
    left->set_custom_minimum_size({left_w, 0});

    auto reward = box<engine::HBoxContainer>("Reward", UiTheme::S2);
    reward->add_child(std::make_unique<IconView>("star", 24, v.stars_lit ? UiTheme::GOLD : UiTheme::text_faint()));
    auto star_value = UiTheme::label(engine::format_text("%d", {v.stars}), UiTheme::FS_BODY, "num", 700,
                                     v.stars_lit ? UiTheme::GOLD : UiTheme::text_dim());
    star_value->set_name("Stars");
    star_value->set_v_size_flags(engine::SizeFlags::SHRINK_CENTER);
    reward->add_child(std::move(star_value));
    reward->add_child(spacer({UiTheme::S4, 1}));
    for (int i = 0; i < v.slots; ++i) {
        const bool taken = v.coins[size_t(i)];
        reward->add_child(std::make_unique<IconView>(taken ? "coin" : "coin_line", 24,
                                                     taken ? UiTheme::GOLD : UiTheme::text_faint()));
    }
    if (!v.coins_text.empty()) {
        auto coins = UiTheme::label(v.coins_text, UiTheme::FS_BODY, "num", 600, UiTheme::text_dim());
        coins->set_name("Coins");
        coins->set_v_size_flags(engine::SizeFlags::SHRINK_CENTER);
        reward->add_child(std::move(coins));
    }
    left->add_child(std::move(reward));

    if (v.open) {
        auto normal = std::make_unique<UiBar>(core::L::t("BAR_NORMAL"), v.best, left_w);
        normal->set_name("BestNormal");
        left->add_child(std::move(normal));
        auto practice = std::make_unique<UiBar>(core::L::t("BAR_PRACTICE"), v.best_practice, left_w);
        practice->set_name("BestPractice");
        practice->color = UiTheme::accent2;
        left->add_child(std::move(practice));
        auto status = UiTheme::label(v.status, UiTheme::FS_SMALL, "text", 500, UiTheme::text_dim());
        status->set_name("Status");
        left->add_child(std::move(status));

        auto buttons = box<engine::HBoxContainer>("Buttons", UiTheme::S4);
        auto play = UiButton::make(core::L::t("PLAY"), UiButton::Kind::PRIMARY, "play");
        play->set_name("Play");
        play->set_custom_minimum_size({std::max(260.0f, play->custom_minimum_size().x), UiTheme::BTN_H_LG});
        play_btn = buttons->add_child(std::move(play));
        auto practice_b = UiButton::make(core::L::t("PRACTICE"), UiButton::Kind::SECONDARY, "practice");
        practice_b->set_name("Practice");
        practice_b->set_custom_minimum_size({practice_b->custom_minimum_size().x, UiTheme::BTN_H_LG});
        practice_btn = buttons->add_child(std::move(practice_b));
        left->add_child(std::move(buttons));
        play_btn->pressed.connect(play_btn, [this] { _launch(false); });
        practice_btn->pressed.connect(practice_btn, [this] { _launch(true); });
        // The two buttons stand side by side, yet focus moves between them with up and down,
        // because left and right change the entry.
        play_btn->set_focus_neighbor(engine::Side::BOTTOM, practice_btn);
        play_btn->set_focus_neighbor(engine::Side::TOP, back_btn);
        // Naming the button as its own neighbour keeps a sideways focus move from leaving it.
        play_btn->set_focus_neighbor(engine::Side::LEFT, play_btn);
        play_btn->set_focus_neighbor(engine::Side::RIGHT, play_btn);
        practice_btn->set_focus_neighbor(engine::Side::TOP, play_btn);
        practice_btn->set_focus_neighbor(engine::Side::BOTTOM, play_btn);
        back_btn->set_focus_neighbor(engine::Side::BOTTOM, play_btn);
    } else {
        auto lock = std::make_unique<GlassPanel>(UiTheme::S4, UiTheme::R_MD);
        lock->set_name("LockBox");
        lock->tint_alpha = 0.5f;
        lock->edge_alpha = 0.35f;
        auto line = box<engine::HBoxContainer>("Line", UiTheme::S4);
        auto icon = std::make_unique<IconView>("lock", 30, UiTheme::text_dim());
        icon->set_v_size_flags(engine::SizeFlags::SHRINK_BEGIN);
        line->add_child(std::move(icon));
        auto texts = box<engine::VBoxContainer>("Texts", UiTheme::S1);
        texts->add_child(UiTheme::label(core::L::t("LOCKED_TITLE"), UiTheme::FS_BODY, "text", 700));
        // Leaves 120 px of the column for the icon, gaps and padding: 524.8 px gives lines of
        // 404.8 px. The floor keeps a narrow column from squeezing the text to nothing.
        const float wrap_w = std::max(120.0f, left_w - 120);
        for (const std::string& text : v.lock_lines) {
            auto l = UiTheme::label(text, UiTheme::FS_SMALL, "text", 500, UiTheme::text_dim());
            l->set_name("LockLine");
            l->set_autowrap(true);
            l->set_custom_minimum_size({wrap_w, 0});
            // The height of a wrapped label depends on its width, so the width is given before the
            // panel is measured.
            l->set_size({wrap_w, 0});
            texts->add_child(std::move(l));
        }
        line->add_child(std::move(texts));
        lock->add_child(std::move(line));
        lock->set_h_size_flags(engine::SizeFlags::SHRINK_BEGIN);
        left->add_child(std::move(lock));
    }
    engine::VBoxContainer* left_col = columns->add_child(std::move(left));
    (void)left_col;
    auto right = box<engine::VBoxContainer>("Right", 0);
    build_poster(*right, poster_w);
    columns->add_child(std::move(right));
    content->add_child(std::move(columns));
    panel->add_child(std::move(content));

    // Has to follow the adding of the content, since the panel's height and the arrows' position
    // come from measuring it.
    place_panel();
    const int n = count();
    prev_btn->set_disabled(index_ <= 0);
    // With an empty catalogue index_ is 0 and n - 1 is -1, so both arrows are disabled.
    next_btn->set_disabled(index_ >= n - 1);
    for (UiButton* b : {prev_btn, next_btn}) b->modulate.a = b->is_disabled() ? DISABLED_ALPHA : 1.0f;
    auto* d = static_cast<DotRow*>(dots);
    d->shown = index_;
    d->queue_redraw();
    // The button that had focus may just have been destroyed, so focus is set anew on each fill; a
    // closed entry has no play button and gives it to Back.
    if (play_btn)
        play_btn->grab_focus();
    else
        back_btn->grab_focus();
}

void LevelSelect::build_poster(engine::Control& column, float width) {
    const View& v = view_;
    auto frame = std::make_unique<GlassPanel>(6, UiTheme::R_MD);
    frame->set_name("Poster");
    frame->edge_alpha = v.open ? 0.9f : 0.35f;
    // 12 is the frame's padding of 6 px on both sides. A 371.2 px column gives art 359.2 px wide
    // and, at 16:9 and rounded, 202 px high.
    const float art_w = width - 12;
    auto art = std::make_unique<engine::Control>("Art");
    art->mouse_filter = engine::MouseFilter::IGNORE;
    art->set_clip_contents(true);
    art->set_custom_minimum_size({art_w, std::round(art_w * 9.0f / 16.0f)});

    std::shared_ptr<engine::Texture> picture;
    switch (v.poster.picture) {
        case Picture::POSTER:
        case Picture::PREVIEW:
        case Picture::FIRST_PREVIEW: picture = load_picture(v.poster.path); break;
        case Picture::GENERATED: {
            engine::Gradient g;
            g.add(0, generated_colour(index_));
            g.add(1, darkened(UiTheme::base, 0.55f));
            // Drawn at 256 by 144, the same 16:9 shape as the art box, and scaled up; the glow
            // starts below the middle and fades to the darkened base colour.
            picture =
                engine::Texture::from_image(engine::gradient_image_radial(g, 256, 144, {0.5f, 0.75f}, {1.15f, 0}));
            break;
        }
        case Picture::NONE: break;
    }
    if (picture) {
        auto rect = std::make_unique<engine::TextureRect>("Picture");
        rect->mouse_filter = engine::MouseFilter::IGNORE;
        rect->set_expand(true);
        rect->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_COVERED);
        rect->set_texture(std::move(picture));
        // The tint from pick_poster dims a closed entry's picture here, in addition to the veil
        // that PosterLock draws.
        rect->self_modulate = v.poster.tint;
        engine::TextureRect* r = art->add_child(std::move(rect));
        r->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    }
    if (!v.open) {
        // Added after the picture so that it lies over it. The number counts from 1, matching the
        // position text.
        auto lock = std::make_unique<PosterLock>(v.coming, index_ + 1);
        PosterLock* l = art->add_child(std::move(lock));
        // Runs before the preset below gives the control its size, so that the labels exist when
        // size_changed places them.
        l->build();
        l->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    }
    frame->add_child(std::move(art));
    column.add_child(std::move(frame));
}

void LevelSelect::place_panel() {
    // Dropping the height to 0 before settling lets a panel that held a taller entry shrink to the
    // new content.
    panel->set_size({panel->custom_minimum_size().x, 0});
    if (gui()) gui()->settle();
    const Vec2 s = panel->combined_minimum_size();
    panel->set_size(s);
    // Centred, but 12 px lower than the middle and not above 112. In a 1280 by 720 view a panel of
    // 1024 by 500 rests at (128, 122); at 560 high the sum is 92, so y becomes 112.
    rest_ = {std::round((view_size_.x - s.x) * 0.5f),
             std::round(std::max(PANEL_TOP_MIN, (view_size_.y - s.y) * 0.5f + 12))};
    const float cy = rest_.y + s.y * 0.5f - UiTheme::ICON_BTN * 0.5f;
    prev_btn->set_position({rest_.x - 24 - UiTheme::ICON_BTN, cy});
    next_btn->set_position({rest_.x + s.x + 24, cy});
}

// ---- Moving and launching -----------------------------------------------------------------------

void LevelSelect::step(int d) {
    const int n = count();
    // With fewer than two entries there is nowhere to go, and not even the error sound is played.
    if (n < 2) return;
    const int to = index_ + d;
    // The carousel does not wrap: a step past either end plays the error sound and leaves index_
    // as it is.
    if (to < 0 || to >= n) {
        ui_sound("error");
        return;
    }
    select(to, d);
}

// `dir` sets only the direction of the slide; the entry comes from `i`. index_ changes at once,
// but view_ and the content follow when the old panel is out, so quick steps add up: two steps
// right from entry 3 end at 5.
void LevelSelect::select(int i, int dir) {
    ui_sound("carousel");
    slide_.kill();
    // A launch scales the panel up, and killing that tween would leave it at whatever size it had
    // reached.
    panel->scale = {1, 1};
    // The inner max keeps the upper bound at 0 for an empty catalogue; a bound of -1 would lie
    // below the lower one, which std::clamp does not allow.
    index_ = std::clamp(i, 0, std::max(0, count() - 1));
    const double out = UiTheme::dur(0.1);
    if (out <= 0 || !tree()) {
        fill();
        panel->set_position(rest_);
        // A killed slide may have left the panel partly transparent, so the path without animation
        // restores full opacity itself.
        panel->modulate.a = 1;
        return;
    }
    // For a step to the right the old panel leaves toward x - 80 and the new one comes in from x +
    // 80; a step to the left mirrors this.
    const float d = dir < 0 ? -1.0f : 1.0f;
    GlassPanel* p = panel;
    slide_ = tree()->create_tween(this);
    slide_.method<Vec2>([p](Vec2 v) { p->set_position(v); }, p->position, rest_ - Vec2{SLIDE_PX * d, 0}, out,
                        engine::Curve::QUAD_IN);
    slide_.parallel().property(&p->modulate.a, 0.0f, out);
    slide_.callback([this, p, d] {
        fill();
        // Read after fill, because entries differ in height and fill has just worked out a new
        // rest_. This is why the second half is built here and not queued together with the first.
        const Vec2 from = rest_ + Vec2{SLIDE_PX * d, 0};
        p->set_position(from);
        // Stored in slide_ again, so that the kill in a later select or _launch reaches this half
        // as well.
        slide_ = tree()->create_tween(this);
        slide_.method<Vec2>([p](Vec2 v) { p->set_position(v); }, from, rest_, UiTheme::dur(0.24),
                            engine::Curve::BACK_OUT);
        slide_.parallel().property(&p->modulate.a, 1.0f, UiTheme::dur(0.1));
    });
}

void LevelSelect::_launch(bool practice) {
    // Tests and launches view_, the entry on the panel, and not index_, which can already be ahead
    // during a slide.
    if (!view_.open || busy()) return;
    const double t = UiTheme::dur(0.3);
    if (t > 0 && tree()) {
        slide_.kill();
        // Scaling about the middle makes the panel grow evenly instead of away from its corner.
        panel->pivot = panel->size() * 0.5f;
        slide_ = tree()->create_tween(this);
        slide_.property(&panel->scale, Vec2{1.08f, 1.08f}, t, engine::Curve::CUBIC_IN);
        slide_.parallel().property(&panel->modulate.a, 0.0f, t, engine::Curve::CUBIC_IN);
    }
    // Called at once and not after the tween; the zoom and fade run alongside whatever scene
    // change this starts.
    services().game.play_level(view_.id, practice);
}

void LevelSelect::leave() {
    // The back signal and unhandled input both end up here; once a transition is running, further
    // requests are ignored.
    if (busy()) return;
    ui_sound("back");
    services().game.goto_scene("menu");
}

// ---- Input --------------------------------------------------------------------------------------

bool LevelSelect::input(const engine::InputEvent& e) {
    // While a scene change is running, keys and wheel are left alone, so the entry cannot change
    // under a launch.
    if (!is_visible_in_tree() || busy()) return false;
    const engine::ActionMap& actions = tree()->actions();
    if (actions.is_action_pressed(e, "ui_left", true)) {
        step(-1);
        return true;
    }
    if (actions.is_action_pressed(e, "ui_right", true)) {
        step(1);
        return true;
    }
    if (e.type == engine::InputType::MOUSE_WHEEL) {
        // The vertical axis wins and the horizontal one counts when y is 0: (x -1, y 0) steps
        // back, (x 1, y 0) steps forward, and (0, 0) does nothing.
        if (e.wheel.y > 0 || (e.wheel.y == 0 && e.wheel.x < 0))
            step(-1);
        else if (e.wheel.y < 0 || e.wheel.x > 0)
            step(1);
    }
    return false;
}

bool LevelSelect::unhandled_input(const engine::InputEvent& e) {
    if (!is_visible_in_tree()) return false;
    if (ScreenFrame::is_back(e)) {
        leave();
        return true;
    }
    if (e.type == engine::InputType::TOUCH) {
        // Converted to canvas units so that SWIPE_MIN means the same drag on the interface at any
        // window size.
        const engine::Vec2 at = tree()->viewport() ? tree()->viewport()->window_to_canvas(e.position) : e.position;
        if (e.pressed) {
            touch_start_ = at;
        } else if (touch_start_) {
            // Needs a stored start, so a release whose press did not arrive here is ignored.
            const Vec2 d = at - *touch_start_;
            touch_start_.reset();
            // The drag must be long enough and more sideways than vertical. Dragging left makes
            // d.x negative and steps forward, as if pulling the next panel in.
            if (std::fabs(d.x) >= SWIPE_MIN && std::fabs(d.x) > std::fabs(d.y)) step(d.x > 0 ? -1 : 1);
        }
    }
    return false;
}

}  // namespace quenlark::ui
