#pragma once

#include "base/json.h"
#include "core/page_bridge.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenlark::core {

/// The game's one door to the web page that hosts a web build. Outside a browser, and on a page
/// without the bridge object "quenlark", every operation answers with a neutral value and does
/// nothing. The page query and the device data are read once per process; the bridge object's
/// presence and the refresh rate are asked afresh at every call.
class WebHost {
public:
    WebHost() = delete;

    /// The global object the hosting page defines.
    static constexpr const char* PAGE_OBJECT = "quenlark";

    /// Key/value pairs in order of first appearance; a later pair with the same key replaced the value.
    using Query = std::vector<std::pair<std::string, std::string>>;

    static bool is_web();
    static bool is_mobile();
    static bool is_ios();

    static const Query& query();
    /// The value of a query key, or nullptr.
    static const std::string* query_value(std::string_view key);
    /// The command line's arguments, then "--key" (value "1") or "--key=value" per query pair.
    static std::vector<std::string> user_args();
    static const Json& device();
    static double refresh_hz();

    static void set_canvas_policy(double max_height, double render_scale);
    static void set_frame_divider(int n);
    static void on_visibility(std::function<void(bool hidden)> callback);
    static void set_busy(bool busy);
    static double pixel_ratio();
    static double native_ratio();
    static void request_fullscreen();

    /// Longest page query read. A launch address carries a few options; anything longer is a
    /// crafted link, and its options are ignored whole rather than in part.
    static constexpr size_t MAX_QUERY_BYTES = 16384;

    /// Splits and decodes a query text ("?a=1&b&c=x%20y"). A malformed escape keeps its raw text. A
    /// text longer than MAX_QUERY_BYTES gives no pairs and a warning.
    static Query parse_query(std::string_view search);
    /// Decodes %XX escapes and "+" as a space.
    static std::string url_decode(std::string_view text);

    /// Installs the page bridge (the web build at start, tests) and forgets what was read from the
    /// previous one. An empty pointer installs the null bridge.
    static void set_bridge(std::unique_ptr<PageBridge> bridge);
};

}  // namespace quenlark::core
