/*
 * Fits the game to the browser it runs in. On entering the tree the node picks a first quality
 * profile, applies the resolution, starts frame pacing and registers for page visibility. Pacing
 * runs through apply_fps, which turns the measured rate, the settings and the cap flag into a
 * divider for the page and publishes target_fps; setting changes, the retry timer and automatic
 * quality's cap lead back to it. The static instance pointer and the installed quality seam belong
 * to the node in the tree and are released when it leaves.
 */
#include "core/web_runtime.h"

#include "base/log.h"
#include "core/game.h"
#include "core/phone_power.h"
#include "core/progress.h"
#include "core/render_hook.h"
#include "core/settings.h"
#include "core/web_host.h"
#include "engine/app.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace quenlark::core {
namespace {

WebRuntime* g_instance = nullptr;

/// A count or size from a device record: 0 unless a finite number of at least 0.
double record_number(const Json& record, const char* key) {
    if (!record.is_object()) return 0.0;
    const auto it = record.find(key);
    if (it == record.end()) return 0.0;
    const std::optional<double> v = json_number(*it);
    return v && std::isfinite(*v) && *v > 0.0 ? *v : 0.0;
}

// Lower-cased because the name parts it is searched for are lower case. A missing or non-text name
// gives "", which contains none of them.
std::string record_gpu(const Json& record) {
    if (!record.is_object()) return {};
    const auto it = record.find("gpu");
    if (it == record.end() || !it->is_string()) return {};
    std::string gpu = it->get<std::string>();
    for (char& c : gpu) c = char(std::tolower(static_cast<unsigned char>(c)));
    return gpu;
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

// Holds 60 until apply_fps first gets past its check for a measured rate or a forced divider.
double WebRuntime::target_fps = 60.0;

WebRuntime* WebRuntime::instance() { return g_instance; }

WebRuntime::Profile WebRuntime::pick_profile(const Json& device, bool phone) {
    const std::string gpu = record_gpu(device);
    const double cores = double(saturate_i32(record_number(device, "cores")));
    const double mem = record_number(device, "memory_gb");
    // Software renderers are ruled out before the phone split, so they get the lowest quality and
    // the reduced scale on any device.
    if (contains(gpu, "swiftshader") || contains(gpu, "llvmpipe") || contains(gpu, "software")) return {0, 0.7};
    if (phone) {
        // A count of 0 means unknown and never makes a device weak. A phone with 8 cores and 6 GB
        // is still weak when its adapter is "Mali-G52", through the name list.
        bool weak = (cores > 0 && cores <= 4) || (mem > 0 && mem <= 3.0);
        for (const char* entry : GPU_WEAK) weak = weak || contains(gpu, entry);
        return weak ? Profile{0, 1.0} : Profile{1, 1.0};
    }
    if (contains(gpu, "intel") || (cores > 0 && cores <= 4) || (mem > 0 && mem <= 4.0)) return {1, 1.0};
    return {2, 1.0};
}

int WebRuntime::divider_for(int choice, double hz, bool phone, int quality, bool capped) {
    // Written as a negated comparison so that a NaN rate also gives 1.
    if (!(hz > 1.0) || choice == Settings::WEB_FPS_SCREEN) return 1;
    double wanted = 0.0;
    if (choice == 0) {
        // The automatic choice slows only displays above 75 Hz, and then only for a phone, quality
        // 0 or 1, or after the cap.
        if (hz <= 75.0 || !(phone || quality <= 1 || capped)) return 1;
        wanted = 60.0;
    } else {
        wanted = double(choice);
    }
    if (!(wanted > 0.0)) return 1;
    // Rounding down keeps the result at or above the wanted rate: 144 Hz for 60 gives floor(2.41)
    // = 2, so 72 FPS. The 0.01 absorbs rates just under a multiple: 119.88 / 60 = 1.998 still
    // gives 2. A wanted rate above the display's would give 0, hence the minimum of 1.
    return std::max(1, saturate_i32(std::floor(hz / wanted + 0.01)));
}

std::optional<int> WebRuntime::divider_option(const std::string* text) {
    if (!text) return std::nullopt;
    std::string_view t = *text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed before
    // it runs.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || !std::isfinite(v)) {
        log_warn("WebRuntime: ignoring fps_divider=%s", text->c_str());
        return std::nullopt;
    }
    // The fraction is cut before clamping: "2.9" gives 2, and "0" gives 1.
    return int(std::clamp(std::trunc(v), 1.0, 60.0));
}

double WebRuntime::measured_hz() {
    const double hz = WebHost::refresh_hz();
    return std::isfinite(hz) && hz > 1.0 && hz <= MAX_HZ ? hz : 0.0;
}

WebRuntime::WebRuntime(Game& game, Settings& settings) : Node("WebRuntime"), game_(game), settings_(settings) {}

WebRuntime::~WebRuntime() {
    // Repeats the cleanup of exit_tree so that neither global can point at a destroyed node. The
    // identity tests leave a successor's registration alone.
    if (g_instance == this) g_instance = nullptr;
    if (&QualitySeam::get() == &seam_) QualitySeam::install(nullptr);
}

void WebRuntime::enter_tree() {
    set_pause_mode(engine::PauseMode::ALWAYS);
    g_instance = this;
    QualitySeam::install(&seam_);
    const auto& options = game_.cli.values();
    const auto option = options.find("fps_divider");
    forced_divider_ = divider_option(option == options.end() ? nullptr : &option->second);
    // Runs once per save of the settings, since quality_hinted is set at the end, and never over a
    // quality the player chose.
    if (settings_.get_bool("quality_auto") && !settings_.get_bool("quality_hinted") && !Settings::dev_run()) {
        const Json& device = WebHost::device();
        const Profile pick = pick_profile(device, WebHost::is_mobile());
        const Result<std::string> text = json_write(device);
        log_info("WEB device %s -> quality %d, render_scale %.2f", text.ok ? text.value.c_str() : "{}",
                 int(settings_.get_int("quality")), pick.render_scale);
        if (Settings::is_phone()) settings_.set_auto("quality", pick.quality, false);
        settings_.set_auto("render_scale", pick.render_scale, false);
        settings_.set_auto("quality_hinted", true, true);
    }
    RenderHook::apply_resolution(settings_);
    // Connected after the automatic values are written, so those writes do not run on_setting; the
    // resolution and the pacing are applied directly instead.
    settings_.changed.connect(this, [this](const std::string& key) { on_setting(key); });
    apply_fps();
    // The page keeps the callback for the process; it reaches this node only while it exists.
    WebHost::on_visibility([h = handle()](bool is_hidden) {
        if (auto* self = static_cast<WebRuntime*>(h.get())) self->on_hidden(is_hidden);
    });
}

void WebRuntime::exit_tree() {
    if (g_instance == this) g_instance = nullptr;
    if (&QualitySeam::get() == &seam_) QualitySeam::install(nullptr);
}

bool WebRuntime::retry_pending() const { return tree() && tree()->is_timer_pending(retry_); }

void WebRuntime::apply_fps() {
    const double hz = measured_hz();
    const std::optional<int> forced = forced_divider_;
    if (hz <= 1.0 && !forced) {
        // One retry at a time, however often the rate is asked for before the page has measured it.
        if (tree() && !retry_pending()) {
            retry_ = tree()->start_timer(this, RETRY_S, [this] { apply_fps(); }, true);
        }
        return;
    }
    int n = divider_for(int(settings_.get_int("web_fps")), hz, WebHost::is_mobile(), int(settings_.get_int("quality")),
                        auto_capped);
    if (forced) n = *forced;
    // Set before the idle adjustment, so target_fps keeps the normal rate while the page may get a
    // larger divider. With a forced divider and no measured rate it is 60.
    target_fps = hz > 1.0 ? hz / n : 60.0;
    if (const PhonePower* power = PhonePower::instance(); power && power->idle()) n = PhonePower::idle_divider(n, hz);
    WebHost::set_frame_divider(n);
}

bool WebRuntime::cap_auto_fps() {
    // Example: at 144 Hz, quality 2 and web_fps 0 the divider is 1 and the target 144; the cap
    // makes the divider 2 and the target 72. A second call returns false.
    if (auto_capped || settings_.get_int("web_fps") != 0 || target_fps <= 75.0) return false;
    auto_capped = true;
    apply_fps();
    return true;
}

void WebRuntime::on_setting(const std::string& key) {
    if (key == "quality" || key == "render_scale") RenderHook::apply_resolution(settings_);
    if (key == "web_fps") {
        // A new frame rate choice lifts the cap, so automatic quality may apply it again.
        auto_capped = false;
        apply_fps();
    }
    // Quality takes part in the automatic divider, so the pacing has to follow it.
    if (key == "quality") apply_fps();
}

void WebRuntime::on_hidden(bool is_hidden) {
    hidden = is_hidden;
    if (!is_hidden) return;
    // Listeners hear of the pause before the saves start. Becoming visible again only clears the
    // flag.
    game_.app_paused.emit();
    (void)settings_.save_now();
    if (progress_) progress_->flush_now();
}

}  // namespace quenlark::core
