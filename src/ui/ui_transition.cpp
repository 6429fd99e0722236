#include "ui/ui_transition.h"

#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"

namespace quenlark::ui {
namespace {

/// The curtain's colour until its own shader draws it.
constexpr Color CURTAIN{0.035f, 0.04f, 0.07f, 1.0f};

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

}  // namespace

UiTransition::UiTransition() : Curtain("UiTransition") {
    set_pause_mode(engine::PauseMode::ALWAYS);
    layer_ = add_child(std::make_unique<engine::CanvasLayer>(LAYER, "CurtainLayer"));
    rect_ = layer_->add_child(std::make_unique<engine::MaterialRect>());
    rect_->set_name("CurtainRect");
    apply();
}

double UiTransition::motion_time(double seconds) {
    if (!core::Services::exists()) return seconds;
    const core::Settings& s = core::Services::get().settings;
    if (s.get_real("effects_intensity") <= 0.01) return 0.0;
    if (s.get_int("flashes") == 0) return seconds * 0.5;
    return seconds;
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
    rect_->set_color(Color(CURTAIN.r, CURTAIN.g, CURTAIN.b, progress_ * (1.0f - reveal_)));
}

void UiTransition::run(bool from_covered) {
    if (!tree()) return;
    tween_.kill();
    settling_ = false;
    busy_ = true;
    shown_ = true;
    blocking_ = true;
    const double cover = motion_time(D_CURTAIN_IN);
    const double reveal_time = motion_time(D_CURTAIN_OUT);
    reveal_ = 0.0f;
    progress_ = from_covered ? 1.0f : 0.0f;
    apply();

    tween_ = tree()->create_tween(this);
    tween_.set_run_while_paused(true);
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
    const engine::Node* current = tree()->current_scene();
    noted_scene_ = current ? current->handle() : engine::NodeHandle{};
    covered.emit();
    // The owner may have started another run from its handler; that one owns the curtain now.
    if (generation != generation_) return;
    blocking_ = false;
    settling_ = true;
    settle_generation_ = generation;
    calm_ = 0;
    waited_ = 0;
    reveal_time_ = reveal_time;
}

void UiTransition::process(double dt) {
    if (!settling_) return;
    if (settle_generation_ != generation_) {
        settling_ = false;
        return;
    }
    ++waited_;
    const engine::Node* current = tree()->current_scene();
    if (current && current->handle() != noted_scene_) {
        calm_ = dt < SETTLE_DT ? calm_ + 1 : 0;
    }
    if (calm_ < SETTLE_FRAMES && waited_ < SETTLE_MAX) return;
    settling_ = false;
    on_settled(reveal_time_);
}

void UiTransition::on_settled(double reveal_time) {
    const uint64_t generation = generation_;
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
    tween_.callback([this] {
        reveal_ = 1.0f;
        shown_ = false;
        busy_ = false;
        apply();
    });
}

bool UiTransition::input(const engine::InputEvent& event) { return blocking_ && is_pointer(event); }

}  // namespace quenlark::ui
