#include "render/player_view.h"

#include "engine/canvas/nodes.h"

#include <algorithm>

namespace quenlark::render {

PlayerView::PlayerView() : CanvasItem("PlayerView") {
    trail_owned_ = std::make_unique<engine::Polyline>();
    trail_owned_->set_name("trail");
    trail_ = trail_owned_.get();
    points_.reserve(size_t(trail_len) + 1);
}

PlayerView::~PlayerView() = default;

std::unique_ptr<engine::Polyline> PlayerView::take_trail() { return std::move(trail_owned_); }

// TODO: the figure's pictures, colours and trail style come with the player figure; until then the
// play scene's plain world draws the player and this view keeps only its state.
void PlayerView::set_models(const std::map<std::string, std::string, std::less<>>&) {}

void PlayerView::wear_garage() {}

void PlayerView::push_trail(engine::Vec2 p) {
    points_.push_back(p);
    const size_t keep = size_t(std::max(trail_len, 0));
    if (points_.size() > keep) points_.erase(points_.begin(), points_.end() - ptrdiff_t(keep));
}

void PlayerView::clear_trail() { points_.clear(); }

void PlayerView::touch_ring(bool accepted) {
    ring_t = 0.0;
    ring_ok = accepted;
}

void PlayerView::on_jump() {
    s_ = SQUASH;
    v_ = 0.0;
    hold_ = STRETCH_HOLD;
}

void PlayerView::on_land(double impact) {
    s_ = -SQUASH * std::clamp(impact, 0.0, 1.5);
    v_ = 0.0;
    hold_ = 0.0;
}

}  // namespace quenlark::render
