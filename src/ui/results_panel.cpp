/*
 * Turns one finished run into the panel's widgets and animates them in. build() comes first: it
 * drops the previous contents, reads saved coins and stars if the services exist, lets
 * coin_looks() and star_count() decide what to show from their arguments alone, and adds the
 * controls from top to bottom. It leaves behind the button pointers and two parallel lists of
 * highlighted coins, which enter() uses to stagger the entrance. Button presses leave through the
 * panel's own signals, so the listener decides what follows.
 */
#include "ui/results_panel.h"

#include "core/locale/l.h"
#include "core/services.h"
#include "engine/gui/container.h"
#include "engine/gui/label.h"
#include "engine/scene_tree.h"
#include "engine/text/text_format.h"
#include "ui/ui_button.h"
#include "ui/ui_icons.h"
#include "ui/ui_theme.h"

#include <algorithm>
#include <memory>

namespace quenlark::ui {
namespace {

using core::L;
using engine::SizeFlags;
using engine::Vec2;
using Kind = UiButton::Kind;

/// One line icon of a given side in a colour, with an optional soft disc behind it.
class IconView final : public engine::Control {
public:
    // box is the square that the layout reserves, side the size of the icon inside it: a coin has
    // 40 and 34, which leaves a rim for the disc. The default disc has alpha 0, which draw() takes
    // as no disc.
    IconView(std::string icon, float box, float side, Color colour, Color disc = {0, 0, 0, 0})
        : Control("Icon"), icon_(std::move(icon)), side_(side), colour_(colour), disc_(disc) {
        mouse_filter = engine::MouseFilter::IGNORE;
        set_custom_minimum_size({box, box});
        set_v_size_flags(SizeFlags::SHRINK_CENTER);
    }

protected:
    void draw(engine::Canvas& canvas) override {
        const Vec2 c = size() * 0.5f;
        if (disc_.a > 0) canvas.draw_circle(c, std::min(size().x, size().y) * 0.5f, disc_, true, 1, true, 48);
        UiIcons::draw(canvas, this, icon_, c, side_, colour_);
    }
    void size_changed() override { queue_redraw(); }

private:
    std::string icon_;
    float side_;
    Color colour_;
    Color disc_;
};

template <class T>
T* centred(engine::Control* parent, std::unique_ptr<T> child) {
    child->set_h_size_flags(SizeFlags::SHRINK_CENTER);
    return parent->add_child(std::move(child));
}

std::unique_ptr<engine::HBoxContainer> row(float separation) {
    auto r = std::make_unique<engine::HBoxContainer>();
    r->set_separation(separation);
    r->set_h_size_flags(SizeFlags::SHRINK_CENTER);
    return r;
}

std::unique_ptr<engine::Control> stat_tile(const char* icon, std::string value, std::string caption) {
    auto tile = std::make_unique<engine::PanelContainer>("Tile");
    tile->set_panel(UiTheme::tile(true, 18));
    tile->mouse_filter = engine::MouseFilter::IGNORE;
    tile->set_custom_minimum_size({ResultsPanel::TILE_MIN_W, 0});
    auto inner = std::make_unique<engine::HBoxContainer>();
    inner->set_separation(UiTheme::S3);
    inner->add_child(std::make_unique<IconView>(icon, 26, 26, UiTheme::accent));
    auto col = std::make_unique<engine::VBoxContainer>();
    col->set_separation(0);
    col->set_v_size_flags(SizeFlags::SHRINK_CENTER);
    engine::Label* v = col->add_child(UiTheme::label(std::move(value), UiTheme::FS_H3, "num", 800));
    v->set_name("Value");
    col->add_child(UiTheme::label(std::move(caption), UiTheme::FS_TINY, "text", 500, UiTheme::text_dim()));
    inner->add_child(std::move(col));
    tile->add_child(std::move(inner));
    return tile;
}

std::unique_ptr<engine::Label> row_caption(std::string text) {
    auto l = UiTheme::label(std::move(text), UiTheme::FS_SMALL, "text", 600, UiTheme::text_dim());
    l->set_v_size_flags(SizeFlags::SHRINK_CENTER);
    return l;
}

// TODO: the catalogue rules' own star value takes over here once they are on main; until then the
// same rule: the entry's stars when it gives them, else its difficulty, else 0.
int catalogue_star_value(const core::CatalogEntry& e) {
    // What counts is whether the entry has the field, not its value: stars of 0 beside a
    // difficulty of 5 gives 0, a difficulty of 5 alone gives 5.
    return e.raw.contains("stars") ? e.stars : e.raw.contains("difficulty") ? e.difficulty : 0;
}

}  // namespace

ResultsPanel::ResultsPanel() { set_name("ResultsPanel"); }

ResultsPanel::~ResultsPanel() = default;

// The first source that applies ends the search. With stars -1, no practice, no summary, no first
// clear, 2 stars held and 3 in the catalogue the result is 3: the held count shows that the level
// was cleared before, it is not the figure itself.
int ResultsPanel::star_count(int stars, bool practice, const core::ClearSummary* summary, bool first_clear,
                             int64_t stars_held, int catalogue_stars) {
    if (stars >= 0) return stars;
    if (practice) return 0;
    // Clamped while still 64 bits wide, because a plain cast to int could change a large value.
    if (summary) return int(std::clamp<int64_t>(summary->stars_new, 0, INT32_MAX));
    if (first_clear || stars_held > 0) return std::max(0, catalogue_stars);
    return 0;
}

std::vector<ResultsPanel::CoinLook> ResultsPanel::coin_looks(int slots, const std::optional<std::vector<int>>& run,
                                                             const core::ClearSummary* summary,
                                                             const std::vector<bool>& held) {
    // At most three looks come back: 5 slots give 3, and a negative count gives an empty list
    // instead of a huge size_t.
    std::vector<CoinLook> out(size_t(std::clamp(slots, 0, 3)));
    auto holds = [](const auto& list, int slot) { return std::find(list.begin(), list.end(), slot) != list.end(); };
    for (int s = 0; s < int(out.size()); ++s) {
        const bool in_run = run && holds(*run, s);
        out[size_t(s)].collected = in_run || (size_t(s) < held.size() && held[size_t(s)]);
        // A given run list decides alone, and an empty one highlights nothing; the summary counts
        // when no list was given. With held {true, false, false} and run {1}, slot 0 is collected,
        // slot 1 is collected and highlighted, and slot 2 is neither.
        out[size_t(s)].highlighted = run ? in_run : summary && holds(summary->coins_new, int64_t(s));
    }
    return out;
}

std::string ResultsPanel::time_text(double seconds) {
    const std::string_view lang = L::lang();
    // The first suffix is the Cyrillic letter, which looks like a Latin c but is another
    // character.
    return L::dec(seconds, 1) + (lang == "ru" || lang == "uk" ? " с" : " s");
}

void ResultsPanel::build(const Clear& clear) {
    // The old contents go at the end of the frame: build may run inside one of their handlers.
    if (content_) {
        // The empty deferred lambda owns the old contents until it has run, so a button whose
        // press led here outlives its handler. Without a tree they are released at the end of this
        // block.
        std::shared_ptr<engine::Node> old = remove_child(content_);
        if (tree() && old) tree()->call_deferred(nullptr, [old] {});
    }
    // Plain pointers into the contents just removed; left in place, they would have enter()
    // animate dead controls.
    popping_coins_.clear();
    popping_slots_.clear();

    const core::ClearSummary* summary = nullptr;
    // Without the services these defaults stand: three slots, nothing held and no stars, so the
    // panel shows what clear itself carries.
    int slots = 3;
    std::vector<bool> held;
    int64_t stars_held = 0;
    int catalogue_stars = 0;
    if (core::Services::exists()) {
        core::Services& s = core::Services::get();
        const std::optional<core::ClearSummary>& last = s.progress.last_clear();
        // The latest clear may be of another level, so the id must match. Practice takes no
        // summary, or it could show the gains of an earlier real run.
        if (last && last->id == clear.level_id && !clear.practice) summary = &*last;
        slots = s.progress.coin_slots(clear.level_id);
        for (int i = 0; i < slots; ++i) held.push_back(s.progress.has_coin(clear.level_id, i));
        stars_held = s.progress.stars_of(clear.level_id);
        const core::CatalogEntry* entry = s.game.level_info(clear.level_id);
        catalogue_stars = entry ? catalogue_star_value(*entry) : 0;
    }
    shown_coins_ = coin_looks(slots, clear.coins, summary, held);
    shown_stars_ = star_count(clear.stars, clear.practice, summary, clear.first_clear, stars_held, catalogue_stars);

    auto box = std::make_unique<engine::VBoxContainer>("Content");
    box->set_separation(UiTheme::S4);
    content_ = add_child(std::move(box));

    centred(content_, UiTheme::title(L::t(clear.practice ? "PRACTICE_CLEARED" : "LEVEL_CLEARED"), UiTheme::FS_H1))
        ->set_name("Title");
    centred(content_, UiTheme::label(L::level_title(clear.level_id), UiTheme::FS_H3, "display", 600, UiTheme::accent))
        ->set_name("LevelTitle");
    if (clear.first_clear) {
        auto badge = std::make_unique<engine::PanelContainer>("FirstClear");
        engine::StyleBox b = UiTheme::box(UiTheme::GOLD, UiTheme::R_SM);
        b.content_margin[0] = b.content_margin[2] = 16;
        b.content_margin[1] = b.content_margin[3] = 4;
        badge->set_panel(b);
        badge->mouse_filter = engine::MouseFilter::IGNORE;
        badge->add_child(UiTheme::label(L::t("FIRST_CLEAR"), UiTheme::FS_SMALL, "display", 700, Color{0.12f, 0.08f, 0.02f, 1}));
        centred(content_, std::move(badge));
    }

    engine::HBoxContainer* stats = content_->add_child(row(UiTheme::S4));
    stats->set_name("Stats");
    stats->add_child(stat_tile("restart", std::to_string(clear.attempts), L::t("FIN_ATTEMPTS")));
    stats->add_child(stat_tile("jump", std::to_string(clear.jumps), L::t("FIN_JUMPS")));
    stats->add_child(stat_tile("clock", time_text(clear.seconds), L::t("FIN_TIME")));

    engine::HBoxContainer* rewards = content_->add_child(row(UiTheme::S3));
    rewards->set_name("Rewards");
    // With no slots the caption, the coins and the gap all drop out, and the row begins with the
    // stars.
    if (!shown_coins_.empty()) {
        rewards->add_child(row_caption(L::t("FIN_COINS")))->set_name("CoinsCaption");
        for (size_t i = 0; i < shown_coins_.size(); ++i) {
            const CoinLook& c = shown_coins_[i];
            Color disc = UiTheme::GOLD;
            disc.a = c.highlighted ? 0.25f : 0.0f;
            engine::Control* coin = rewards->add_child(std::make_unique<IconView>(
                c.collected ? "coin" : "coin_line", COIN_SIDE, 34, c.collected ? UiTheme::GOLD : UiTheme::text_faint(),
                disc));
            coin->set_name("Coin" + std::to_string(i));
            // Both lists grow together: the same index gives the coin's control in one and its
            // slot in the other, a pairing that enter() relies on.
            if (c.highlighted) {
                popping_coins_.push_back(coin);
                popping_slots_.push_back(int(i));
            }
        }
        // With the row's own spacing on both sides, the gap before the stars is 32 px.
        auto gap = std::make_unique<engine::Control>("Gap");
        gap->mouse_filter = engine::MouseFilter::IGNORE;
        gap->set_custom_minimum_size({UiTheme::S6 - 2 * UiTheme::S3, 0});
        rewards->add_child(std::move(gap));
    }
    rewards->add_child(row_caption(L::t("FIN_STARS")));
    const bool earned = shown_stars_ > 0;
    rewards->add_child(std::make_unique<IconView>("star", 32, 32, earned ? UiTheme::GOLD : UiTheme::text_faint()))
        ->set_name("Star");
    // 3 stars read "+3" in gold; none reads as a dim "0" without the sign.
    auto figure = earned ? UiTheme::label(engine::format_text("+%d", {shown_stars_}), UiTheme::FS_H3, "num", 800,
                                          UiTheme::GOLD)
                         : UiTheme::label("0", UiTheme::FS_H3, "num", 800, UiTheme::text_dim());
    figure->set_v_size_flags(SizeFlags::SHRINK_CENTER);
    rewards->add_child(std::move(figure))->set_name("StarFigure");

    engine::HBoxContainer* buttons = content_->add_child(row(UiTheme::S4));
    buttons->set_name("Buttons");
    // The press handler keeps a reference to signal, so pass one that lives as long as the panel,
    // as the three members below do.
    auto button = [&](const char* name, const char* key, Kind kind, const char* icon, engine::Signal<>& signal) {
        UiButton* b = buttons->add_child(UiButton::make(L::t(key), kind, icon));
        b->set_name(name);
        b->set_custom_minimum_size({b->custom_minimum_size().x, UiTheme::BTN_H_LG});
        b->pressed.connect(this, [&signal] { signal.emit(); });
        return b;
    };
    menu_ = button("Menu", "MENU", Kind::SECONDARY, "home", menu_pressed);
    restart_ = button("Restart", "RESTART", Kind::SECONDARY, "restart", restart_pressed);
    next_ = button("Next", "NEXT", Kind::PRIMARY, "next", next_pressed);
    update_minimum_size();
}

// Call it after build(), which sets the pointers and lists used here. Before a first build the
// panel slides in empty, with no button to pop in or focus.
void ResultsPanel::enter() {
    UiTheme::slide_in(*this, {0, 40}, 0, UiTheme::D_PANEL);
    const double delays[3] = {0.18, 0.24, 0.30};
    UiButton* order[3] = {menu_, restart_, next_};
    for (int i = 0; i < 3; ++i)
        if (order[i]) UiTheme::pop_in(*order[i], delays[i], 0.2);
    // The delay follows the slot, not the place in the list: highlights in slots 0 and 2 start at
    // 0.3 and 0.5, and the beat of slot 1 stays empty.
    for (size_t i = 0; i < popping_coins_.size(); ++i)
        UiTheme::pop_in(*popping_coins_[i], 0.3 + 0.1 * popping_slots_[i], 0.24);
    if (next_) next_->grab_focus();
}

}  // namespace quenlark::ui
