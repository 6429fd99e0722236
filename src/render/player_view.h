#pragma once

#include "base/color.h"
#include "core/garage.h"
#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"
#include "engine/gfx/image.h"
#include "sim/tune.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {
class Material;
class Polyline;
class Sprite;
class Texture;
}  // namespace quenlark::engine

namespace quenlark::render {

/// The player's figure: the picture of the current mode in the player's colours, a halo, squash and
/// stretch on jumps and landings, a flash on a change of mode or size, the touch ring that confirms
/// a press, and a trail line. It holds no game state; its owner places, turns and tells it.
///
/// Its children, in drawing order: the halo, the pivot (which carries the model picture) and the
/// touch ring. The trail is a separate line that the owner puts into its scene (take_trail).
class PlayerView : public engine::CanvasItem {
public:
    static constexpr const char* ICON_DIR = "art/game/common/player/";
    /// Default model and drawn width in px, by Mode.
    static constexpr std::array<const char*, 8> ICONS{"cube", "ship",  "ball",   "wave",
                                                      "ufo",  "robot", "spider", "swing"};
    static constexpr std::array<float, 8> SIZES{64, 80, 64, 56, 76, 76, 76, 72};
    static constexpr Color PRIMARY{0x2F / 255.0f, 0xD0 / 255.0f, 0x70 / 255.0f};  ///< #2FD070
    static constexpr Color SECONDARY{0x29 / 255.0f, 0xE6 / 255.0f, 1.0f};         ///< #29E6FF
    /// The squash of a jump, and of a landing of impact 1.
    static constexpr double SQUASH = 0.05;
    /// s a jump's stretch is held before the spring takes over.
    static constexpr double STRETCH_HOLD = 0.05;
    /// s of the flash after a change of mode or size.
    static constexpr double MORPH_S = 0.1;
    /// px across of the halo, and of the touch ring (its 4 px picture scaled 40 times).
    static constexpr float HALO_PX = 150.0f;
    static constexpr float RING_SCALE = 40.0f;
    /// s: the touch ring shows this long after a press.
    static constexpr double RING_S = 0.14;

    PlayerView();
    ~PlayerView() override;

    // The owner's settings; each re-applies at once what depends on it.
    /// A change re-applies the model and the trail style and restarts the flash.
    void set_mode(sim::Mode mode);
    sim::Mode mode() const { return mode_; }
    /// The gravity sign (1 or -1); a change re-applies the model (the flip).
    void set_gs(int gs);
    int gs() const { return gs_; }
    /// Mini size; a change re-applies the model and the trail style and restarts the flash.
    void set_small(bool small);
    bool small() const { return small_; }
    void set_primary(const Color& c);
    void set_secondary(const Color& c);
    /// Alpha 0: the figure has no glow colour of its own.
    void set_glow(const Color& c);
    const Color& primary() const { return primary_; }
    const Color& secondary() const { return secondary_; }
    const Color& glow() const { return glow_; }
    /// The glow colour when it has one, else the primary: the halo's, the trail head's, the flash's.
    Color own_glow() const { return glow_.a > 0.0f ? glow_ : primary_; }
    void set_trail_style(const core::TrailStyle& style);
    const core::TrailStyle& trail_style() const { return trail_style_; }

    /// Garage kind -> item id: the pictures of the modes whose kind is given. An item is taken only
    /// when the garage lists it under that kind.
    void set_models(const std::map<std::string, std::string, std::less<>>& items);
    /// Puts on the player's garage choice: models, colours and trail style.
    void wear_garage();
    /// Appends a point (in the coordinates of the trail's parent), keeping at most `trail_len`.
    void push_trail(engine::Vec2 p);
    void clear_trail();
    /// Restarts the touch ring with the verdict on the press.
    void touch_ring(bool accepted);
    void on_jump();
    void on_land(double impact = 1.0);
    double squash() const { return s_; }
    /// Applies the squash and the view's rotation to the pivot and the picture. The view's own step
    /// does it every frame; an owner that moves the view later in a frame calls it again.
    void apply_squash();

    /// The trail line, made by the view; the owner adds it to its scene with take_trail.
    engine::Polyline* trail() const { return trail_; }
    std::unique_ptr<engine::Polyline> take_trail();
    const std::vector<engine::Vec2>& trail_points() const { return points_; }
    /// The trail's colours from its oldest to its newest point.
    const engine::Gradient& trail_gradient() const { return gradient_; }
    float trail_width() const { return trail_width_; }

    // The parts, for the owner's tests and the garage.
    engine::Sprite* halo() const { return halo_; }
    engine::CanvasItem* pivot() const { return pivot_; }
    engine::Sprite* model() const { return model_; }
    engine::Sprite* ring() const { return ring_; }
    const std::shared_ptr<engine::Material>& model_material() const { return model_mat_; }
    const std::shared_ptr<engine::Material>& trail_material() const { return trail_mat_; }
    double flash_left() const { return flash_left_; }

    /// The beat pulse 0..1 handed to the player shader each frame.
    double beat = 0.0;
    /// The wearer's legacy cube skin id; the drawing does not depend on it.
    std::string skin = "signal";
    /// Points the trail holds at most; restyling sets it, the garage multiplies it afterwards.
    int trail_len = 16;
    double ring_t = 1.0;
    bool ring_ok = true;

protected:
    void process(double dt) override;

private:
    struct Model {
        std::shared_ptr<engine::Texture> mask, glow;
        float shimmer = 0.0f;
    };
    void apply_model();
    void apply_colors();
    void restyle_trail();
    void hand_points();
    static Model fallback_model();

    sim::Mode mode_ = sim::Mode::CUBE;
    int gs_ = 1;
    bool small_ = false;
    Color primary_ = PRIMARY;
    Color secondary_ = SECONDARY;
    Color glow_{0, 0, 0, 0};
    core::TrailStyle trail_style_;

    std::array<Model, 8> models_;
    engine::Sprite* halo_ = nullptr;
    engine::CanvasItem* pivot_ = nullptr;
    engine::Sprite* model_ = nullptr;
    engine::Sprite* ring_ = nullptr;
    std::shared_ptr<engine::Material> halo_mat_, model_mat_, ring_mat_, trail_mat_;
    std::unique_ptr<engine::Polyline> trail_owned_;
    engine::Polyline* trail_ = nullptr;
    engine::Gradient gradient_;
    float trail_width_ = 18.0f;
    std::vector<engine::Vec2> points_;
    double s_ = 0.0;
    double v_ = 0.0;
    double hold_ = 0.0;
    double flash_left_ = 0.0;
    bool flipped_ = false;
};

}  // namespace quenlark::render
