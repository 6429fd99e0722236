/*
 * Switches the running scene into a flat-colour mask and back, keeping what it changes so that it
 * can be put back. Switching on saves and replaces the clear colour, hides the nodes of one group
 * and turns off glow throughout the tree. Switching off walks the same places and restores the
 * saved values. The saved values live in one process-wide state, apart from each glow flag, which
 * rides on its own node.
 */
#include "render/mask_pass.h"

#include "base/json.h"
#include "engine/canvas/canvas_item.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/viewport.h"
#include "engine/gfx/material.h"
#include "engine/scene_tree.h"
#include "render/interactive_layer.h"
#include "render/world_env.h"

#include <utility>
#include <vector>

namespace quenlark::render {
namespace {

struct State {
    bool on = false;
    Color clear{0.3f, 0.3f, 0.3f, 1};
    // Handles and not raw pointers, because nodes may be freed while the mask is on.
    std::vector<std::pair<engine::NodeHandle, bool>> hidden;  // a node and its visibility before the mask
};

State& state() {
    static State s;
    return s;
}

constexpr const char* GLOW_BEFORE_MASK = "glow_before_mask";

/// Every environment under node switched for the mask: its glow off, the flag kept in the node's
/// metadata; and back.
void switch_environments(engine::Node& node, bool on) {
    if (auto* env_node = dynamic_cast<WorldEnvironment*>(&node); env_node && env_node->environment) {
        Environment& env = *env_node->environment;
        if (on) {
            env_node->set_meta(GLOW_BEFORE_MASK, env.glow);
            // An environment whose node has no saved flag, such as one added while the mask was
            // on, is left as it is when the mask goes off.
            env.glow = false;
        } else if (const Json* before = env_node->meta(GLOW_BEFORE_MASK)) {
            env.glow = as_bool(*before, env.glow);
        }
    }
    for (int i = 0; i < node.child_count(); ++i) switch_environments(*node.child(i), on);
}

/// The node's visibility flag, or null for a node without one.
bool* visibility(engine::Node* node) {
    // A null node fails both casts and gives null, which set_enabled relies on for handles of
    // freed nodes.
    if (auto* item = dynamic_cast<engine::CanvasItem*>(node)) return &item->visible;
    if (auto* layer = dynamic_cast<engine::CanvasLayer*>(node)) return &layer->visible;
    return nullptr;
}

}  // namespace

bool MaskPass::on() { return state().on; }

std::shared_ptr<engine::Material> MaskPass::flat(const Color& class_color) {
    std::shared_ptr<engine::Material> m = engine::Material::load(FLAT_SHADER);
    m->set("mask_color", class_color);
    return m;
}

void MaskPass::set_enabled(engine::SceneTree& tree, bool enable) {
    State& s = state();
    // This check protects the saved values: a second switch-on would store the mask's own black as
    // the old clear colour and record the hidden nodes as invisible.
    if (s.on == enable) return;
    s.on = enable;
    InteractiveLayer::set_class_mask(enable);
    engine::Viewport* viewport = tree.viewport();
    if (enable) {
        if (viewport) {
            s.clear = viewport->clear_color;
            viewport->clear_color = BG;
        }
        s.hidden.clear();
        for (engine::Node* n : tree.nodes_in_group(GROUP_HIDE)) {
            if (bool* v = visibility(n)) {
                // The flag is recorded before it is cleared. A node that was already invisible is
                // stored as false and so stays invisible after the mask.
                s.hidden.emplace_back(n->handle(), *v);
                *v = false;
            }
        }
    } else {
        if (viewport) viewport->clear_color = s.clear;
        for (const auto& [handle, was_visible] : s.hidden) {
            if (bool* v = visibility(handle.get())) *v = was_visible;
        }
        s.hidden.clear();
    }
    if (engine::Node* root = tree.root()) switch_environments(*root, enable);
}

}  // namespace quenlark::render
