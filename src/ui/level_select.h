#pragma once

#include "base/color.h"
#include "core/level_catalog.h"
#include "engine/gui/control.h"
#include "engine/node.h"
#include "engine/tween.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::core {
class Progress;
}

namespace quenlark::ui {

class GlassPanel;
class MenuBackdrop;
class UiButton;

/// The level select (scene key "levels"): one catalogue entry at a time in a large glass panel (tier,
/// tempo, title, stars, coins, best results, Play and Practice or why it is locked, beside a poster),
/// stepped through in catalogue order by the arrows, the left and right keys, the wheel or a swipe;
/// the back button, the title and the totals above, a dot per entry and the key hints below.
class LevelSelect : public engine::Control {
public:
    static constexpr const char* PATH = "scenes/menu/level_select";
    static constexpr const char* FIRST_PREVIEW = "levels/previews/l01_neon_city.png";
    /// px a swipe must travel sideways (and more than it travels up or down) to step.
    static constexpr float SWIPE_MIN = 90;
    static constexpr Color POSTER_LOCKED_TINT{0.55f, 0.52f, 0.62f, 1};
    static constexpr Color PREVIEW_LOCKED_TINT{0.3f, 0.24f, 0.42f, 1};
    static constexpr float DISABLED_ALPHA = 0.35f;

    /// Which picture the poster frame shows.
    enum class Picture : uint8_t { POSTER, PREVIEW, GENERATED, FIRST_PREVIEW, NONE };
    struct PosterPick {
        Picture picture = Picture::NONE;
        std::string path;  ///< of the file; empty for GENERATED and NONE
        Color tint{1, 1, 1, 1};
    };
    /// The first picture there is for the entry at catalogue position `index`: its poster, its
    /// preview while open, a gradient of its own for a coming-soon entry, the first level's preview,
    /// or none; with the tint a closed entry's picture takes.
    static PosterPick pick_poster(const core::CatalogEntry& entry, int index, bool open);
    /// The colour the generated gradient starts from for a catalogue position.
    static Color generated_colour(int index);

    /// What the panel shows of one entry.
    struct View {
        std::string id;
        bool open = false;
        bool coming = false;
        bool bonus = false;
        int tier_index = 1;
        std::string tier_caption;  ///< upper case
        std::string tempo;         ///< "%d BPM", and the bonus mark
        std::string position;      ///< "%02d / %02d"
        std::string title;         ///< upper case
        std::string subtitle;      ///< "" when none
        int64_t stars = 0;
        bool stars_lit = false;
        int slots = 3;
        std::array<bool, 3> coins{};
        std::string coins_text;  ///< "" without slots
        double best = 0, best_practice = 0;
        std::string status;                   ///< open entries only
        std::vector<std::string> lock_lines;  ///< closed entries only
        PosterPick poster;
    };
    /// The view of catalogue position `index` (past the end: the empty entry). Reads the entry's
    /// record, which creates a blank one for a catalogued id.
    static View view_of(const core::LevelCatalog& catalog, core::Progress& progress, int index);

    LevelSelect();
    ~LevelSelect() override;

    int index() const { return index_; }
    const View& shown() const { return view_; }
    /// Moves to the neighbouring entry (-1 or +1); at an end it plays "error" and stays; with fewer
    /// than two entries it does nothing.
    void step(int d);
    /// Shows a position (kept to the catalogue) with the slide.
    void select(int i, int dir = 1);
    /// Starts the shown level when it is open and no curtain runs.
    void _launch(bool practice);
    /// Back to the main menu with the "back" sound, unless the curtain runs.
    void leave();

    // The controls, for tests.
    UiButton* back_btn = nullptr;
    UiButton* prev_btn = nullptr;
    UiButton* next_btn = nullptr;
    GlassPanel* panel = nullptr;
    MenuBackdrop* backdrop = nullptr;
    engine::Control* dots = nullptr;
    engine::Control* totals = nullptr;
    engine::Control* key_hints = nullptr;  ///< not on a phone
    UiButton* play_btn = nullptr;          ///< only while an open entry is shown
    UiButton* practice_btn = nullptr;
    engine::Vec2 rest() const { return rest_; }
    /// The totals chip's texts: "%d / %d" of stars, and the coins.
    const std::string& star_total() const { return star_total_; }
    const std::string& coin_total() const { return coin_total_; }

protected:
    void tree_entered() override;
    bool input(const engine::InputEvent& event) override;
    bool unhandled_input(const engine::InputEvent& event) override;

private:
    void build();
    void build_totals(const engine::Rect2& safe);
    void fill(bool first = false);
    void place_panel();
    void build_poster(engine::Control& column, float width);
    int count() const;
    bool busy() const;

    int index_ = 0;
    View view_;
    engine::Vec2 rest_;
    engine::Vec2 view_size_{1280, 720};
    engine::TweenRef slide_;
    std::optional<engine::Vec2> touch_start_;
    std::string star_total_, coin_total_;
    bool built_ = false;
};

}  // namespace quenlark::ui
