/*
 * Connects the game to the page that hosts it through one process-wide state: the installed
 * bridge, the cached query and device record, and the visibility callback. Operations that need
 * the bridge object go through page(), whose null result makes them return a neutral value or do
 * nothing. The query needs only a web build, since it is taken from the page's location. Cached
 * data stays until set_bridge replaces the bridge, so the bridge has to be installed before the
 * first read that should see it.
 */
#include "core/web_host.h"

#include "base/log.h"
#include "core/platform_facts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quenlark::core {
namespace {

// An unset optional means "not read yet"; an empty query or record that was read is kept and not
// asked for again. The bridge starts as the null bridge and set_bridge never stores an empty
// pointer, so it is used without a test.
struct State {
    std::unique_ptr<PageBridge> bridge = PageBridge::make_null();
    std::optional<WebHost::Query> query;
    std::optional<Json> device;
    // The page keeps calling this for the whole process, so it lives here rather than with the caller.
    std::function<void(const Json&)> visibility;
};

State& state() {
    static State s;
    return s;
}

/// The bridge when the game runs in a browser page that defines the bridge object, else null.
PageBridge* page() {
    if (!WebHost::is_web()) return nullptr;
    PageBridge* b = state().bridge.get();
    return b->has_object(WebHost::PAGE_OBJECT) ? b : nullptr;
}

// Text that is not JSON, or JSON that is not an object, becomes an empty object, so callers can
// look up keys without testing the type first.
Json read_device(PageBridge& bridge) {
    std::optional<Json> doc = json_parse(bridge.member_json(WebHost::PAGE_OBJECT, "device"));
    return doc && doc->is_object() ? std::move(*doc) : Json::object();
}

// Works like JavaScript truthiness: 0, NaN, "" and null are false, while arrays and objects are
// true even when empty. The text "false" is therefore true.
bool truthy(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) {
        const double d = as_double(v, 0.0);
        return d != 0.0 && !std::isnan(d);
    }
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    return !v.is_null();
}

double ratio_of(const char* member) {
    PageBridge* b = page();
    if (!b) return 1.0;
    const double v = as_double(b->call(WebHost::PAGE_OBJECT, member, Json::array()), 1.0);
    return std::isfinite(v) ? v : 1.0;
}

// Returns 0..15, or -1 for any other character; url_decode tests both digits for that before it
// combines them.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool WebHost::is_web() { return PlatformFacts::get().has_feature("web"); }

bool WebHost::is_mobile() {
    if (!is_web()) return false;
    const PlatformFacts& f = PlatformFacts::get();
    // The platform features are tested first, so the device record is consulted only when neither
    // is set.
    if (f.has_feature("web_android") || f.has_feature("web_ios")) return true;
    return json_bool(device(), "mobile", false);
}

bool WebHost::is_ios() {
    if (!is_web()) return false;
    return PlatformFacts::get().has_feature("web_ios") || json_bool(device(), "ios", false);
}

std::string WebHost::url_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            // Both digits are known to be valid here: "%2F" gives 2 * 16 + 15 = 47, which is "/".
            // Each escape yields one byte, so a UTF-8 character may take several.
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            out += c;  // a malformed escape stays as written
        }
    }
    return out;
}

WebHost::Query WebHost::parse_query(std::string_view search) {
    Query out;
    if (!search.empty() && search.front() == '?') search.remove_prefix(1);
    if (search.size() > MAX_QUERY_BYTES) {
        log_warn("WebHost: the page query is longer than %zu bytes; its options are ignored", MAX_QUERY_BYTES);
        return out;
    }
    while (!search.empty()) {
        const size_t amp = search.find('&');
        const std::string_view piece = search.substr(0, amp);
        // Without a further "&" the rest becomes empty, which ends the loop after this piece.
        search = amp == std::string_view::npos ? std::string_view() : search.substr(amp + 1);
        if (piece.empty()) continue;
        const size_t eq = piece.find('=');
        std::string key = url_decode(piece.substr(0, eq));
        // Only the first "=" splits, so "a=b=c" has the value "b=c", and "a=" keeps an empty value
        // while a bare "a" gets "1". Decoding after the split lets "%26" and "%3D" stand inside a
        // key or value.
        std::string value = eq == std::string_view::npos ? std::string("1") : url_decode(piece.substr(eq + 1));
        // Decoded keys are compared, and a repeat keeps the first position: "a=1&b=2&a=3" gives
        // a=3, then b=2.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& kv) { return kv.first == key; });
        if (it != out.end()) {
            it->second = std::move(value);
        } else {
            out.emplace_back(std::move(key), std::move(value));
        }
    }
    return out;
}

// The reference, and any pointer query_value takes from it, holds only until set_bridge resets the
// query.
const WebHost::Query& WebHost::query() {
    State& s = state();
    if (!s.query) s.query = is_web() ? parse_query(s.bridge->location_search()) : Query{};
    return *s.query;
}

const std::string* WebHost::query_value(std::string_view key) {
    for (const auto& [k, v] : query()) {
        if (k == key) return &v;
    }
    return nullptr;
}

std::vector<std::string> WebHost::user_args() {
    std::vector<std::string> args = PlatformFacts::get().user_args;
    for (const auto& [key, value] : query()) {
        args.push_back(value == "1" ? "--" + key : "--" + key + "=" + value);
    }
    return args;
}

const Json& WebHost::device() {
    State& s = state();
    // The first call fixes the answer: made without a bridge object, it stores the empty record,
    // which later calls return too.
    if (!s.device) {
        PageBridge* b = page();
        s.device = b ? read_device(*b) : Json::object();
    }
    return *s.device;
}

double WebHost::refresh_hz() {
    PageBridge* b = page();
    if (!b) return 0.0;
    // Bypasses the cached record, because a rate the page measures later would never show up in
    // it.
    const double hz = json_double(read_device(*b), "hz", 0.0);
    return std::isfinite(hz) && hz > 0.0 ? hz : 0.0;
}

void WebHost::set_canvas_policy(double max_height, double render_scale) {
    if (PageBridge* b = page()) b->call(PAGE_OBJECT, "setCanvasPolicy", Json::array({max_height, render_scale}));
}

void WebHost::set_frame_divider(int n) {
    if (PageBridge* b = page()) b->call(PAGE_OBJECT, "setFrameDivider", Json::array({std::max(n, 1)}));
}

void WebHost::on_visibility(std::function<void(bool hidden)> callback) {
    PageBridge* b = page();
    if (!b || !callback) return;
    State& s = state();
    s.visibility = [cb = std::move(callback)](const Json& args) {
        // The first element of the argument array is the hidden flag; an empty or non-array
        // argument counts as visible.
        cb(args.is_array() && !args.empty() && truthy(args.front()));
    };
    b->call_with_callback(PAGE_OBJECT, "onVisibility", s.visibility);
}

void WebHost::set_busy(bool busy) {
    PageBridge* b = page();
    // The member is looked up first, so a page whose bridge object has no setBusy gets no call.
    if (b && b->has_member(PAGE_OBJECT, "setBusy")) b->call(PAGE_OBJECT, "setBusy", Json::array({busy}));
}

double WebHost::pixel_ratio() { return ratio_of("pixelRatio"); }

double WebHost::native_ratio() { return ratio_of("nativeRatio"); }

void WebHost::request_fullscreen() {
    if (PageBridge* b = page()) b->call(PAGE_OBJECT, "requestFullscreen", Json::array());
}

void WebHost::set_bridge(std::unique_ptr<PageBridge> bridge) {
    State& s = state();
    s.bridge = bridge ? std::move(bridge) : PageBridge::make_null();
    s.query.reset();
    s.device.reset();
    // Cleared after the old bridge has been destroyed by the assignment above, so that bridge
    // never outlives the callback it was given.
    s.visibility = nullptr;
}

}  // namespace quenlark::core
