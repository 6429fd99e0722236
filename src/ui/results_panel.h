#pragma once

#include "engine/signal.h"
#include "ui/glass_panel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::core {
struct ClearSummary;
}
namespace quenlark::engine {
class VBoxContainer;
}

namespace quenlark::ui {

class UiButton;

/// The overlay's results panel, emptied and rebuilt for every clear: the title, the level's title,
/// a first-clear badge, tiles for attempts, jumps and time, the coin row and the stars earned, and
/// the buttons Menu, Restart and Next.
class ResultsPanel : public GlassPanel {
public:
    /// What one clear shows.
    struct Clear {
        std::string level_id;
        int attempts = 0;
        int64_t jumps = 0;
        double seconds = 0;
        bool practice = false;
        bool first_clear = false;
        std::optional<std::vector<int>> coins;  ///< slots collected in this run; none: not given
        int stars = -1;                         ///< below 0: worked out from the save and the catalogue
    };

    /// How one coin slot is drawn.
    struct CoinLook {
        bool collected = false;
        bool highlighted = false;
        bool operator==(const CoinLook&) const = default;
    };

    static constexpr float TILE_MIN_W = 176;
    static constexpr float COIN_SIDE = 40;

    ResultsPanel();
    ~ResultsPanel() override;

    engine::Signal<> menu_pressed;
    engine::Signal<> restart_pressed;
    engine::Signal<> next_pressed;

    /// Replaces the contents with those of the clear. Reads the save's coins and stars and the
    /// latest clear's summary from the progress service.
    void build(const Clear& clear);
    /// Slides the panel in from where it stands, pops the buttons and the highlighted coins in, and
    /// gives Next the focus.
    void enter();

    /// The stars shown: `stars` when 0 or more; else 0 for a practice clear; else the summary's new
    /// stars; else, on a first clear or when the save already holds stars of the level, the
    /// catalogue's stars of the level; else 0.
    static int star_count(int stars, bool practice, const core::ClearSummary* summary, bool first_clear,
                          int64_t stars_held, int catalogue_stars);
    /// Slots 0 .. slots - 1: collected when the save holds the slot or the run took it; highlighted
    /// when the run took it, or without a run list when the summary's new coins hold it.
    static std::vector<CoinLook> coin_looks(int slots, const std::optional<std::vector<int>>& run,
                                            const core::ClearSummary* summary, const std::vector<bool>& held);
    /// The time to one decimal in the language's decimal sign, then " с" in Russian and Ukrainian,
    /// " s" elsewhere.
    static std::string time_text(double seconds);

    engine::VBoxContainer* content() const { return content_; }
    UiButton* menu() const { return menu_; }
    UiButton* restart() const { return restart_; }
    UiButton* next() const { return next_; }
    int shown_stars() const { return shown_stars_; }
    const std::vector<CoinLook>& shown_coins() const { return shown_coins_; }

private:
    engine::VBoxContainer* content_ = nullptr;
    UiButton* menu_ = nullptr;
    UiButton* restart_ = nullptr;
    UiButton* next_ = nullptr;
    std::vector<engine::Control*> popping_coins_;
    std::vector<int> popping_slots_;
    int shown_stars_ = 0;
    std::vector<CoinLook> shown_coins_;
};

}  // namespace quenlark::ui
