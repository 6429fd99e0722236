#pragma once

#include "base/color.h"
#include "core/garage.h"
#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"

#include <memory>

namespace quenlark::engine {
class CpuParticles;
class Material;
class Sprite;
struct Viewport;
}  // namespace quenlark::engine

namespace quenlark::render {

/// The effects of the player's death in the style of a death item: the burst of shards and, when the
/// style has them, the expanding ring and the flash. Lives in level space where the owner puts it
/// (the play scene's effects node, the garage's showroom); the owner fires it at the death point and
/// steps it with the time since.
class DeathFx : public engine::CanvasItem {
public:
    /// s: the ring and the flash play this long.
    static constexpr double RING_S = 0.45;

    explicit DeathFx(const core::DeathStyle& style, const engine::Viewport* viewport = nullptr);
    ~DeathFx() override;

    /// Bursts the shards at a point (in the coordinates of the node's parent) and starts the ring and
    /// the flash there.
    void fire(engine::Vec2 point);
    /// The ring and the flash at this many seconds after fire(); hidden from RING_S on.
    void update(double since);

    /// The ring's colour and the flash's tint: the figure's primary and its own glow (see PlayerView).
    Color ring_color{1, 1, 1, 1};
    Color flash_tint{1, 1, 1, 1};

    const core::DeathStyle style;
    engine::Vec2 fired_at() const { return position; }
    int fired() const { return fired_; }
    /// The ring's and flash's step 0..1 last shown; 1 while hidden.
    double step() const { return k_; }
    engine::CpuParticles* shards() const { return shards_; }
    engine::Sprite* ring() const { return ring_; }
    engine::Sprite* flash() const { return flash_; }

private:
    engine::CpuParticles* shards_ = nullptr;
    engine::Sprite* ring_ = nullptr;
    engine::Sprite* flash_ = nullptr;
    std::shared_ptr<engine::Material> ring_mat_;
    int fired_ = 0;
    double k_ = 1.0;
};

}  // namespace quenlark::render
