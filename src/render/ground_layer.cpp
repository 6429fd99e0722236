#include "render/ground_layer.h"

#include "render/render_profile.h"
#include "sim/level_data.h"

namespace quenlark::render {

std::vector<std::pair<double, double>> GroundLayer::segments(std::span<const double> gaps, double left, double right) {
    std::vector<std::pair<double, double>> pieces{{left, right}};
    std::vector<std::pair<double, double>> next;
    for (size_t i = 0; i + 1 < gaps.size(); i += 2) {
        const double a = gaps[i], b = gaps[i + 1];
        next.clear();
        for (const auto& [s, e] : pieces) {
            if (b <= s || a >= e) {
                next.emplace_back(s, e);
                continue;
            }
            if (a > s) next.emplace_back(s, a);
            if (b < e) next.emplace_back(b, e);
        }
        pieces.swap(next);
    }
    return pieces;
}

void GroundLayer::setup(const sim::LevelData& level) {
    level_ = &level;
    reflect = RenderProfile::current().reflection;
}

std::vector<std::pair<double, double>> GroundLayer::segments(double left, double right) const {
    if (!level_) return {{left, right}};
    return segments(level_->gaps, left, right);
}

// TODO: the shaded floor, halos, posts and corridor come with the ground work; until then the play
// scene's plain world draws the floor.
void GroundLayer::update(double, double, double, double, bool, const Color&, const Color&, double, double,
                         const engine::Transform2D&, engine::Vec2) {}

}  // namespace quenlark::render
