/*
 * Keeps one process-wide function object, replaced whole by the setter and called synchronously
 * with the caller's settings, or skipped while empty.
 */
#include "core/render_hook.h"

namespace quenlark::core {
namespace {

std::function<void(const Settings&)>& hook() {
    static std::function<void(const Settings&)> h;
    return h;
}

}  // namespace

void RenderHook::set_apply_resolution(std::function<void(const Settings&)> h) { hook() = std::move(h); }

void RenderHook::apply_resolution(const Settings& settings) {
    if (hook()) hook()(settings);
}

}  // namespace quenlark::core
