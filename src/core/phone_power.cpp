/*
 * Lowers a phone's frame rate while nothing happens and fits the first start's quality to the
 * device. Each frame, process compares the time since the last input with the limit and hands the
 * result to set_idle, which acts only when the state changes; input restarts the count and ends
 * idling at once. On a native phone, entering the tree also picks the quality, then follows the
 * settings through on_setting.
 */
#include "core/phone_power.h"

#include "base/json.h"
#include "base/log.h"
#include "core/game.h"
#include "core/platform_facts.h"
#include "core/play_scene_api.h"
#include "core/render_hook.h"
#include "core/settings.h"
#include "core/web_host.h"
#include "core/web_runtime.h"
#include "engine/app.h"
#include "engine/canvas/viewport.h"
#include "engine/clock.h"
#include "engine/input_event.h"
#include "engine/platform/android_runtime.h"
#include "engine/platform/device_info.h"
#include "engine/window.h"

#include <algorithm>
#include <cmath>

namespace quenlark::core {
namespace {

// Set when a node enters the tree. A node clears it only if it still points to that node, so an
// old one leaving late cannot wipe out its successor.
PhonePower* g_instance = nullptr;

PhonePower::DeviceQuery& device_query() {
    static PhonePower::DeviceQuery q;
    return q;
}

bool native_phone() { return PlatformFacts::get().native_phone; }

std::string size_text(double w, double h) { return std::to_string(int(std::lround(w))) + "x" + std::to_string(int(std::lround(h))); }

// A value the writer refuses becomes null, so the hand-built text around it keeps its form.
std::string json_text(const Json& v) {
    const Result<std::string> t = json_write(v);
    return t.ok ? t.value : "null";
}

}  // namespace

bool PhonePower::should_idle(bool in_level, bool level_paused, double since_input_s) {
    return (!in_level || level_paused) && since_input_s >= IDLE_AFTER_S;
}

// Written as !(hz > 1.0) so that NaN also counts as no measured rate. With n = 1, 120 Hz gives 4
// and 75 Hz gives 2.5, rounded to 3; with n = 4, 60 Hz keeps 4.
int PhonePower::idle_divider(int n, double hz) {
    if (!(hz > 1.0)) return n;
    return std::max(n, saturate_i32(std::round(hz / double(IDLE_FPS))));
}

std::string PhonePower::device_json(const Device& d) {
    // Written by hand: the record keeps this key order, and the JSON writer's objects sort theirs.
    return "{\"gpu\":" + json_text(Json(d.gpu)) + ",\"cores\":" + std::to_string(d.cores) +
           ",\"memory_gb\":" + json_text(Json(double(d.memory_bytes) / 1e9)) + "}";
}

PhonePower* PhonePower::instance() { return g_instance; }

void PhonePower::set_device_query(DeviceQuery query) { device_query() = std::move(query); }

// The query is copied here, so a later set_device_query does not reach this node. The default one
// asks the window only when it is called, not during construction.
PhonePower::PhonePower(Game& game, Settings& settings)
    : Node("PhonePower"), game_(game), settings_(settings), device_(device_query()) {
    if (!device_) {
        device_ = [this] {
            Device d;
            d.gpu = game_.app().window().gpu_name();
            d.cores = engine::DeviceInfo::processor_count();
            d.memory_bytes = engine::DeviceInfo::physical_memory_bytes();
            return d;
        };
    }
}

PhonePower::~PhonePower() {
    if (g_instance == this) g_instance = nullptr;
}

void PhonePower::enter_tree() {
    set_pause_mode(engine::PauseMode::ALWAYS);
    set_process(true);
    set_process_input(true);
    g_instance = this;
    // Counting starts at entry; with the initial 0 the first frame could already look idle.
    last_input_us_ = engine::now_us();
    if (native_phone()) {
        first_start_profile();
        // Connected after the first-start profile has written its quality, so the resolution is
        // applied once by the direct call below.
        settings_.changed.connect(this, [this](const std::string& key) { on_setting(key); });
        RenderHook::apply_resolution(settings_);
        ask_panel_rate();
    }
    tree()->call_deferred(this, [this] {
        engine::App& app = game_.app();
        const engine::Vec2i window = app.window().size();
        engine::Vec2 draws(float(window.x), float(window.y));
        if (const engine::Viewport* vp = tree()->viewport()) draws = vp->visible_rect().size;
        log_info("PHONE quality %d, window %s, draws %s, cap %d FPS", int(settings_.get_int("quality")),
                 size_text(window.x, window.y).c_str(), size_text(draws.x, draws.y).c_str(), app.max_fps());
    });
}

void PhonePower::exit_tree() {
    if (g_instance == this) g_instance = nullptr;
}

// Returns false for every event: the node only notes that there was input. Types not listed here
// do not postpone idling.
bool PhonePower::input(const engine::InputEvent& event) {
    using engine::InputType;
    switch (event.type) {
        case InputType::TOUCH:
        case InputType::TOUCH_DRAG:
        case InputType::MOUSE_BUTTON:
        case InputType::MOUSE_MOTION:
        case InputType::KEY:
        case InputType::JOY_BUTTON:
            last_input_us_ = engine::now_us();
            set_idle(false);
            break;
        default:
            break;
    }
    return false;
}

void PhonePower::process(double) {
    // With no current scene, or one that is not a play scene, the cast gives null and the player
    // counts as outside a level.
    const auto* level = dynamic_cast<const PlaySceneApi*>(tree()->current_scene());
    const double since = double(engine::now_us() - last_input_us_) / 1e6;
    set_idle(should_idle(level != nullptr, level && level->is_paused(), since));
}

// The early return lets process call this every frame. idle_ is stored before the rate is applied,
// so idle() already gives the new state during that call.
void PhonePower::set_idle(bool idle) {
    if (idle == idle_) return;
    idle_ = idle;
    if (WebHost::is_web()) {
        if (WebRuntime* web = WebRuntime::instance()) web->apply_fps();
    } else if (native_phone()) {
        game_.app().set_max_fps(idle ? IDLE_FPS : settings_.fps_limit());
    }
}

// While idle the low cap has to be put back here, because set_idle does nothing as long as the
// state stays the same.
void PhonePower::on_setting(const std::string& key) {
    if (key == "quality") RenderHook::apply_resolution(settings_);
    if (key == "fps_cap") {
        ask_panel_rate();
        // The settings have just put the player's cap in force.
        if (idle_) game_.app().set_max_fps(IDLE_FPS);
    }
}

void PhonePower::first_start_profile() {
    // Skipped when automatic quality is off, in a development run, or once quality_hinted is set,
    // which the end of this method does.
    if (!settings_.get_bool("quality_auto") || settings_.get_bool("quality_hinted") || Settings::dev_run()) return;
    const Device d = device_();
    Json record = Json::object();
    record["gpu"] = d.gpu;
    record["cores"] = d.cores;
    record["memory_gb"] = double(d.memory_bytes) / 1e9;
    const WebRuntime::Profile pick = WebRuntime::pick_profile(record, true);
    log_info("PHONE device %s -> quality %d", device_json(d).c_str(), pick.quality);
    settings_.set_auto("quality", pick.quality, false);
    settings_.set_auto("quality_hinted", true, true);
}

void PhonePower::ask_panel_rate() {
    engine::AndroidRuntime* runtime = &engine::AndroidRuntime::get();
    if (!runtime->available()) return;
    // Read before the hand-over, so the UI thread does not touch the settings. The task captures
    // no this and does not depend on the node's lifetime.
    const int hz = settings_.fps_limit() == 60 ? 60 : 0;
    if (!runtime->has_activity()) return;
    runtime->run_on_ui_thread([runtime, hz] {
        runtime->set_preferred_refresh_rate(hz);
        log_info("PHONE panel rate asked: %d Hz", hz);
    });
}

}  // namespace quenlark::core
