/*
 * Runs the curtain as a small state machine: closing, covered, settling, opening, idle. Tweens
 * drive the closing and the opening, while process() counts frames in between. Each run takes a
 * new generation number, and the steps that follow a signal compare it, because a handler may
 * start another run before the signal returns. The two shader values move one after the other:
 * progress closes the sheet, then reveal opens it while progress stays at 1. A separate node shows
 * the same sheet fully closed for a first scene to use.
 */
#include "ui/ui_transition.h"

#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/gfx/material.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "ui/ui_theme.h"

#include <cmath>

namespace quenlark::ui {
namespace {

bool is_pointer(const engine::InputEvent& e) {
    switch (e.type) {
        case engine::InputType::MOUSE_BUTTON:
        case engine::InputType::MOUSE_MOTION:
        case engine::InputType::MOUSE_WHEEL:
        case engine::InputType::TOUCH:
        case engine::InputType::TOUCH_DRAG: return true;
        default: return false;
    }
}

// Copies the colours as they are now. The curtain calls this at each run, the cover just once,
// when it is built.
void set_palette(engine::Material& m) {
    m.set("base", UiTheme::base);
    m.set("accent", UiTheme::accent);
    m.set("accent2", UiTheme::accent2);
    m.set("sun_mid", UiTheme::SUN_MID);
    m.set("edge_energy", UiTheme::EDGE_ENERGY);
}

/// The curtain's sheet held fully covered, in a layer of its own: the lights of the items below
/// belong to their layers and do not shade it.
class Cover : public engine::CanvasLayer {
public:
    Cover() : CanvasLayer(UiTransition::LAYER - 1, "CurtainCover") {
        rect_ = add_child(std::make_unique<engine::MaterialRect>());
        rect_->set_name("CoverRect");
        rect_->set_color({1, 1, 1, 1});
        rect_->material = engine::Material::load(UiTransition::SHADER);
        set_palette(*rect_->material);
        // The same values run(true) starts from, which is what makes the handover from cover to
        // curtain invisible.
        rect_->material->set("progress", 1.0f);
        rect_->material->set("reveal", 0.0f);
    }

protected:
    void enter_tree() override { fit(); }
    void ready() override { set_process(true); }
    // The window may change its mode while the first scene runs.
    void process(double) override { fit(); }

private:
    void fit() {
        // Stands in until the node is in a tree with a viewport; the constructor runs before that.
        engine::Rect2 area{0, 0, 1280, 720};
        if (tree() && tree()->viewport()) area = tree()->viewport()->visible_rect();
        rect_->position = area.position;
        rect_->set_size(area.size);
        rect_->material->set("rect_size", area.size);
    }

    engine::MaterialRect* rect_ = nullptr;
};

}  // namespace

std::unique_ptr<engine::Node> UiTransition::make_cover() { return std::make_unique<Cover>(); }

UiTransition::UiTransition() : Curtain("UiTransition") {
    set_pause_mode(engine::PauseMode::ALWAYS);
    layer_ = add_child(std::make_unique<engine::CanvasLayer>(LAYER, "CurtainLayer"));
    rect_ = layer_->add_child(std::make_unique<engine::MaterialRect>());
    rect_->set_name("CurtainRect");
    material_ = engine::Material::load(SHADER);
    rect_->material = material_;
    apply();
}

void UiTransition::ready() {
    set_process(true);
    set_process_input(true);
}

void UiTransition::apply() {
    rect_->visible = shown_;
    engine::Rect2 area{0, 0, 1280, 720};
    if (tree() && tree()->viewport()) area = tree()->viewport()->visible_rect();
    rect_->position = area.position;
    rect_->set_size(area.size);
    // Filled white; the shader colours it.
    rect_->set_color({1, 1, 1, 1});
    material_->set("progress", progress_);
    material_->set("reveal", reveal_);
    material_->set("rect_size", area.size);
}

void UiTransition::run(bool from_covered) {
    // Outside a tree nothing starts, and neither covered nor opening is announced.
    if (!tree()) return;
    // The old tween must stop before the state is reset, or its next step would overwrite progress
    // or reveal of the new run.
    tween_.kill();
    settling_ = false;
    holding_ = false;
    set_palette(*material_);
    busy_ = true;
    shown_ = true;
    covering_ = true;
    const double cover = UiTheme::dur(UiTheme::D_CURTAIN_IN);
    const double reveal_time = UiTheme::dur(UiTheme::D_CURTAIN_OUT);
    reveal_ = 0.0f;
    progress_ = from_covered ? 1.0f : 0.0f;
    apply();

    tween_ = tree()->create_tween(this);
    tween_.set_run_while_paused(true);
    // When the run starts covered, or the closing time is 0, the tween holds just the callback
    // below, so covered is still announced from the tween and not from inside run().
    if (!from_covered && cover > 0.0) {
        tween_.method<float>(
            [this](float v) {
                progress_ = v;
                apply();
            },
            0.0f, 1.0f, cover, engine::Curve::CUBIC_IN);
    }
    const uint64_t generation = ++generation_;
    tween_.callback([this, generation, reveal_time] { on_covered(generation, reveal_time); });
}

void UiTransition::on_covered(uint64_t generation, double reveal_time) {
    progress_ = 1.0f;
    apply();
    // Noted before the signal, since a handler may change the scene at once and the change would
    // then go unseen. With no current scene the handle is empty.
    const engine::Node* current = tree()->current_scene();
    noted_scene_ = current ? current->handle() : engine::NodeHandle{};
    // Until the owner's new scene is current, clicks would still reach the old one.
    holding_ = true;
    covered.emit();
    // The owner may have started another run from its handler; that one owns the curtain now.
    if (generation != generation_) return;
    // Cleared after the counters' old values stop mattering: until here covering_ alone blocks the
    // pointer, so a waited_ left over from the last run cannot let a click through.
    covering_ = false;
    settling_ = true;
    settle_generation_ = generation;
    calm_ = 0;
    waited_ = 0;
    reveal_time_ = reveal_time;
}

bool UiTransition::scene_changed() const {
    const engine::Node* current = tree() ? tree()->current_scene() : nullptr;
    return current && current->handle() != noted_scene_;
}

bool UiTransition::blocks_pointer() const {
    if (covering_) return true;
    return holding_ && !scene_changed() && waited_ < SETTLE_MAX;
}

void UiTransition::process(double dt) {
    (void)dt;
    if (!settling_) return;
    if (settle_generation_ != generation_) {
        settling_ = false;
        return;
    }
    ++waited_;
    if (scene_changed()) {
        holding_ = false;
        // In whole microseconds, so that a frame of exactly SETTLE_DT is not calm.
        const bool calm = tree()->frame_dt_us() < std::llround(SETTLE_DT * 1e6);
        // Calm frames count once the new scene is current, and one slow frame starts the count
        // again: calm, slow, calm, calm opens on the fourth.
        calm_ = calm ? calm_ + 1 : 0;
    }
    // The cap also covers a scene that never changes: the curtain then opens on the 30th frame.
    if (calm_ < SETTLE_FRAMES && waited_ < SETTLE_MAX) return;
    settling_ = false;
    holding_ = false;
    on_settled(reveal_time_);
}

void UiTransition::on_settled(double reveal_time) {
    const uint64_t generation = generation_;
    // Announced before the opening tween exists, so a handler that calls run() has its tween left
    // alone by the check below.
    opening.emit();
    if (generation != generation_) return;  // a run started from the handler
    tween_ = tree()->create_tween(this);
    tween_.set_run_while_paused(true);
    if (reveal_time > 0.0) {
        tween_.method<float>(
            [this](float v) {
                reveal_ = v;
                apply();
            },
            0.0f, 1.0f, reveal_time, engine::Curve::CUBIC_OUT);
    }
    // The sheet is hidden and busy_ falls here, also when the opening takes no time and this is
    // the tween's one step.
    tween_.callback([this] {
        reveal_ = 1.0f;
        shown_ = false;
        busy_ = false;
        apply();
    });
}

// Keys and gamepad events pass even while the curtain is closed.
bool UiTransition::input(const engine::InputEvent& event) { return is_pointer(event) && blocks_pointer(); }

}  // namespace quenlark::ui
