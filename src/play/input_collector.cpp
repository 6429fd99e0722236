/*
 * Turns raw input events into stamped presses and releases, and those into one input per
 * simulation tick. An event first passes input(), which only notes its delivery time, then
 * unhandled_input(), which tracks what is down and calls press() or release() to fill the queue.
 * Two held states run side by side: held follows the player at once, while sim_held changes only
 * as take_tick() takes entries out or a restart or pause resets it.
 */
#include "play/input_collector.h"

#include "engine/canvas/viewport.h"
#include "engine/clock.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"

#include <algorithm>

namespace quenlark::play {

InputCollector::InputCollector() : Node("inp"), now_us([] { return engine::now_us(); }) {
    touches_.reserve(10);
    queue.reserve(16);
    set_process_priority(PRIORITY);
    set_process(true);
    set_process_input(true);
    set_process_unhandled_input(true);
}

sim::TickInput InputCollector::take_tick(int64_t t, const std::function<int64_t(int64_t)>& tick_of) {
    bool pressed = false;
    size_t taken = 0;
    while (taken < queue.size() && tick_of(queue[taken].stamp_us) <= t) {
        // A press and its release in the same tick return pressed as true with sim_held false, so
        // a tap shorter than a tick still counts.
        if (queue[taken].pressed) pressed = true;
        sim_held = queue[taken].pressed;
        ++taken;
    }
    queue.erase(queue.begin(), queue.begin() + ptrdiff_t(taken));
    return {sim_held, pressed};
}

void InputCollector::drain_to_hold() {
    for (const Entry& e : queue) sim_held = e.pressed;
    queue.clear();
}

void InputCollector::restart_hold() {
    if (!hold_through_restart) {
        require_release();
        return;
    }
    queue.clear();
    // held already reflects the entries just dropped, so a press or release still waiting in the
    // queue is not lost.
    sim_held = held;
}

void InputCollector::require_release() {
    queue.clear();
    sim_held = false;
    if (any_down()) {
        need_release = true;
        held = false;
    }
}

void InputCollector::process(double) {
    poll_us_ = now_us();
    has_poll_ = true;
}

bool InputCollector::input(const engine::InputEvent& event) {
    // Noted before the interface sees the event; the press itself is read only if nothing took it.
    delivery_us_ = event.stamp_us;
    has_delivery_ = true;
    return false;
}

int64_t InputCollector::stamp() const {
    const int64_t d = has_delivery_ ? delivery_us_ : now_us();
    // The input is taken to have happened between the last poll and its delivery, so the midpoint
    // halves the worst error: a poll at 1000 and a delivery at 9000 give 5000. A poll later than
    // the delivery is ignored.
    if (!has_poll_ || poll_us_ > d) return d;
    return poll_us_ + (d - poll_us_) / 2;
}

bool InputCollector::excluded(engine::Vec2 window_point) const {
    const engine::Viewport* vp = tree() ? tree()->viewport() : nullptr;
    const engine::Vec2 p = vp ? vp->window_to_canvas(window_point) : window_point;
    return std::any_of(exclude.begin(), exclude.end(), [p](const engine::Rect2& r) { return r.contains(p); });
}

void InputCollector::press() {
    if (need_release) return;
    held = true;
    queue.push_back({stamp(), true});
}

void InputCollector::release() {
    if (any_down()) return;  // only the release that leaves nothing down counts
    if (need_release) {
        // This release is not queued, since require_release() has already cleared sim_held.
        need_release = false;
        return;
    }
    held = false;
    queue.push_back({stamp(), false});
}

bool InputCollector::unhandled_input(const engine::InputEvent& e) {
    // One action never counts twice: a click made from a touch, or a touch from the mouse, is skipped.
    if (e.emulated) return false;
    switch (e.type) {
        case engine::InputType::TOUCH: {
            const auto it = std::find(touches_.begin(), touches_.end(), e.touch_index);
            if (e.pressed) {
                if (excluded(e.position)) return false;
                // Stored even if press() refuses it, so need_release lasts until this touch is
                // lifted too.
                if (it == touches_.end()) touches_.push_back(e.touch_index);
                press();
                return true;
            }
            // A touch that began in an excluded rectangle was not stored, so lifting it queues no
            // release.
            if (it != touches_.end()) {
                touches_.erase(it);
                release();
            }
            return true;
        }
        case engine::InputType::MOUSE_BUTTON:
            if (e.button != engine::MouseButton::LEFT) return false;
            if (e.pressed) {
                if (excluded(e.position)) return false;
                mouse_down_ = true;
                press();
                return true;
            }
            if (mouse_down_) {
                mouse_down_ = false;
                release();
            }
            return true;
        default: break;
    }
    const engine::ActionMap* actions = tree() ? &tree()->actions() : nullptr;
    if (!actions) return false;
    if (actions->is_action_pressed(e, "jump")) {
        key_down_ = true;
        press();
        return true;
    }
    if (actions->is_action_released(e, "jump")) {
        if (key_down_) {
            key_down_ = false;
            release();
        }
        return true;
    }
    return false;
}

}  // namespace quenlark::play
