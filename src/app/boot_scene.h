#pragma once

#include "engine/node.h"

namespace quenlark::engine {
class CanvasFrameRenderer;
}

namespace quenlark::app {

/// The first scene. It decides once where the run goes: the content self-check (then quit), or,
/// after the warm-up's frames, a benchmark, the screen or level the options name, the main menu, or
/// the built-in lab level. A screenshot run gets its tool first. Its only drawing is a cover over the
/// warm-up.
class BootScene : public engine::Node {
public:
    /// renderer: what a screenshot run captures from; null without drawing (the run then has no
    /// screenshot tool).
    explicit BootScene(engine::CanvasFrameRenderer* renderer);

protected:
    void enter_tree() override;

private:
    void self_check();
    void go_on();
    void to_menu_or_lab();

    engine::CanvasFrameRenderer* renderer_;
    bool entered_ = false;
};

}  // namespace quenlark::app
