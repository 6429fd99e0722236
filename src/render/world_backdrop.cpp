#include "render/world_backdrop.h"

#include "engine/canvas/nodes.h"
#include "render/mask_pass.h"

namespace quenlark::render {

// TODO: the panoramas, haze, sky and lens come with the world backdrop; until then they build
// nothing and the play scene's plain world paints the level's background colour.
void WorldBackdrop::setup(std::string_view, int) {}

void WorldBackdrop::update(double, double, engine::Vec2, const Color&, const Color&, double, double) {}

std::vector<std::pair<engine::Vec2, double>> WorldBackdrop::far_points(double, double) const { return {}; }

std::optional<std::pair<engine::Vec2, engine::Vec2>> WorldBackdrop::far_horizon() const { return std::nullopt; }

std::vector<BlackHoleLens::Hole> BlackHoleLens::holes_of(std::string_view world_id) {
    if (world_id == "w12") return {{0.579, 0.435, 0.15}, {0.011, 0.39, 0.11}};
    return {};
}

BlackHoleLens::BlackHoleLens() : CanvasItem("BlackHoleLens") {
    visible = false;
    add_to_group(MaskPass::GROUP_HIDE);
    floor_copy_owned_ = std::make_unique<engine::ScreenCopy>();
    floor_copy_owned_->set_name("lens_floor_copy");
    floor_copy_owned_->visible = false;  // a copy costs a frame's fill; none is needed before the lens draws
    floor_copy_ = floor_copy_owned_.get();
}

BlackHoleLens::~BlackHoleLens() = default;

void BlackHoleLens::setup(std::string_view world_id) { holes_ = holes_of(world_id); }

void BlackHoleLens::update(double k, double bar_pulse, const WorldBackdrop*, engine::Vec2) {
    strength = k;
    pulse = bar_pulse;
}

std::unique_ptr<engine::ScreenCopy> BlackHoleLens::take_floor_copy() { return std::move(floor_copy_owned_); }

}  // namespace quenlark::render
