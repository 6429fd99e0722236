/*
 * Routes interface sound events to a replaceable sink or else to the sound service, dropping them
 * when neither is there.
 */
#include "ui/ui_sound.h"

#include "core/services.h"
#include "core/sfx.h"

namespace quenlark::ui {
namespace {

// Being a local static, the sink can be set or asked for at any point, even during static
// initialisation.
std::function<void(std::string_view)>& sink() {
    static std::function<void(std::string_view)> s;
    return s;
}

}  // namespace

void ui_sound(std::string_view event) {
    if (sink()) {
        sink()(event);
        return;
    }
    if (core::Services::exists()) core::Services::get().sfx.ui(event);
}

void set_ui_sound_sink(std::function<void(std::string_view)> s) { sink() = std::move(s); }

}  // namespace quenlark::ui
