#pragma once

#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/nodes.h"

#include <memory>
#include <vector>

namespace quenlark::demo {

/// A scene that draws every primitive and node kind of the canvas once: the demo program shows it and
/// the golden-image test compares a frame of it.
struct DemoScene {
    std::vector<std::unique_ptr<engine::CanvasLayer>> layers;
    std::vector<engine::CanvasLayer*> layer_list;
    std::vector<engine::CpuParticles*> particles;
    engine::RepeatedPicture* skyline = nullptr;
    engine::Polyline* trail = nullptr;
    double time = 0;

    /// Moves the scene on: scrolling, the trail, particles.
    void advance(double dt);
};

DemoScene build_demo_scene();

/// Frames the demo and the test run before the capture, at 1/60 s each.
constexpr int DEMO_FRAMES = 30;

}  // namespace quenlark::demo
