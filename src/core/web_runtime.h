#pragma once

#include "base/json.h"
#include "core/quality_seam.h"
#include "engine/node.h"
#include "engine/scene_tree.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark::core {

class Game;
class Progress;
class Settings;

/// The web build's adaptation to its browser and device: the first-start quality and render scale
/// from the page's device data, frame pacing through the page's frame divider (which automatic quality
/// may cap to about 60 FPS once), and a pause and save when the page is hidden. Game adds it in the
/// web build; it runs while the tree is paused.
class WebRuntime final : public engine::Node {
public:
    /// Graphics adapters that make a phone weak, as lower-case parts of the adapter's name.
    static constexpr std::array<const char*, 17> GPU_WEAK{
        "swiftshader",   "llvmpipe",      "software",       "mali-4",         "mali-t",         "mali-g31",
        "mali-g51",      "mali-g52",      "mali-g57",       "adreno (tm) 3",  "adreno (tm) 4",  "adreno (tm) 50",
        "adreno (tm) 51", "adreno (tm) 610", "adreno (tm) 612", "powervr",      "img bxm"};
    /// Hz: a measured rate above this is taken as not measured.
    static constexpr double MAX_HZ = 1000.0;
    static constexpr double RETRY_S = 0.5;

    struct Profile {
        int quality = 1;
        double render_scale = 1.0;
    };

    /// The frame rate the current divider gives when not idle.
    static double target_fps;
    /// The node while it is in the tree, else null.
    static WebRuntime* instance();

    /// device: a record with "gpu", "cores" and "memory_gb"; values of the wrong type count as absent.
    static Profile pick_profile(const Json& device, bool phone);
    /// choice: the web_fps setting; hz <= 1 when not measured. A whole number of at least 1.
    static int divider_for(int choice, double hz, bool phone, int quality, bool capped);
    /// The launch option fps_divider: its whole part clamped to 1..60, or absent when it is not a
    /// finite number (or not given).
    static std::optional<int> divider_option(const std::string* text);

    /// Both must outlive the node.
    WebRuntime(Game& game, Settings& settings);
    ~WebRuntime() override;

    /// Recomputes the divider and target_fps and hands the divider to the page; without a measured
    /// rate (and no fps_divider) it tries again in RETRY_S, one retry pending at a time.
    void apply_fps();
    /// Caps a display above 75 Hz to about 60 FPS for automatic quality, once; true when it did.
    bool cap_auto_fps();
    /// The progress save the hidden page writes; set once it exists (null: none yet).
    void set_progress(Progress* progress) { progress_ = progress; }

    bool auto_capped = false;
    bool hidden = false;
    /// The page's rate as the pacing reads it: 0 when not measured or not believable.
    static double measured_hz();
    bool retry_pending() const;

protected:
    void enter_tree() override;
    void exit_tree() override;

private:
    void on_setting(const std::string& key);
    void on_hidden(bool is_hidden);

    /// Automatic quality's view of the pacing while this node is in the tree.
    class Seam final : public QualitySeam {
    public:
        explicit Seam(WebRuntime& web) : web_(web) {}
        double target_fps() const override { return WebRuntime::target_fps; }
        bool cap_auto_fps() override { return web_.cap_auto_fps(); }

    private:
        WebRuntime& web_;
    };

    Game& game_;
    Settings& settings_;
    Seam seam_{*this};
    Progress* progress_ = nullptr;
    engine::TimerHandle retry_;
    std::optional<int> forced_divider_;
};

}  // namespace quenlark::core
