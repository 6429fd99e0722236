/*
 * Reads JSON text into an ordered value under size and depth limits, writes it back as text, and
 * gives tolerant reads of single values. On the way in, the library's parser drives a handler that
 * builds the tree and can stop the parse by returning false. On the way out, the tree is first
 * checked for NaN and infinity, then written recursively. The readers that take a key look the
 * value up, then hand it to the ones that convert it.
 */
#include "base/json.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

namespace quenlark {
namespace {

// Only a float can hold NaN or infinity, so every other scalar passes, and so does an empty
// container.
bool all_finite(const Json& v) {
    if (v.is_number_float()) return std::isfinite(v.get<double>());
    if (v.is_array() || v.is_object()) {
        for (const auto& item : v) {
            if (!all_finite(item)) return false;
        }
    }
    return true;
}

void write_string(std::string& out, const std::string& s) {
    // nlohmann's escaping, with invalid UTF-8 replaced rather than thrown on.
    out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Call only with indent >= 0: a negative value cast to size_t would ask for an enormous append.
void newline(std::string& out, const JsonWriteOptions& o, int depth) {
    out += '\n';
    out.append(static_cast<size_t>(o.indent) * static_cast<size_t>(depth), o.indent_char);
}

// The depth argument is the level of v itself: children go one deeper and the closing bracket
// returns to v's own level. With indent 2, [1] becomes "[", a line of two spaces and 1, then "]"
// at the margin. Indent 0 still breaks lines, only without padding.
void write_value(std::string& out, const Json& v, const JsonWriteOptions& o, int depth) {
    const bool pretty = o.indent >= 0;
    switch (v.type()) {
        case Json::value_t::null: out += "null"; break;
        case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
        case Json::value_t::number_integer: out += std::to_string(v.get<int64_t>()); break;
        case Json::value_t::number_unsigned: out += std::to_string(v.get<uint64_t>()); break;
        case Json::value_t::number_float: out += format_double(v.get<double>()); break;
        case Json::value_t::string: write_string(out, v.get_ref<const std::string&>()); break;
        case Json::value_t::array: {
            if (v.empty()) {
                out += "[]";
                break;
            }
            out += '[';
            bool first = true;
            for (const auto& item : v) {
                if (!first) out += ',';
                first = false;
                if (pretty) newline(out, o, depth + 1);
                write_value(out, item, o, depth + 1);
            }
            if (pretty) newline(out, o, depth);
            out += ']';
            break;
        }
        case Json::value_t::object: {
            if (v.empty()) {
                out += "{}";
                break;
            }
            std::vector<const std::string*> keys;
            keys.reserve(v.size());
            for (auto it = v.begin(); it != v.end(); ++it) keys.push_back(&it.key());
            if (o.sort_keys) {
                std::stable_sort(keys.begin(), keys.end(),
                                 [](const std::string* a, const std::string* b) { return *a < *b; });
            }
            out += '{';
            bool first = true;
            for (const std::string* key : keys) {
                if (!first) out += ',';
                first = false;
                if (pretty) newline(out, o, depth + 1);
                write_string(out, *key);
                out += pretty ? ": " : ":";
                // Only the key pointers were collected and perhaps sorted, so the value is looked
                // up again; the key came from this same object, so find cannot miss.
                write_value(out, v.find(*key).value(), o, depth + 1);
            }
            if (pretty) newline(out, o, depth);
            out += '}';
            break;
        }
        case Json::value_t::binary:
        case Json::value_t::discarded: out += "null"; break;
    }
}

// Builds the value as nlohmann's own DOM parser does, and stops the parse at the first array or
// object that would nest deeper than the limit. The library's parser is iterative; the limit is what
// keeps every later recursive walk of the value (copy, compare, dump) within the stack.
class BoundedDom {
public:
    BoundedDom(Json& root, int max_depth) : root_(root), max_depth_(max_depth) {}

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(Json::number_integer_t v) { return put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return put(v); }
    bool number_float(Json::number_float_t v, const std::string&) { return put(v); }
    bool string(std::string& v) { return put(std::move(v)); }
    bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& k) {
        // A repeated key keeps its first place and takes the last value, as the library's parser does.
        // Straight into the object, as the library's own parser does: basic_json's operator[] takes
        // the key by value and would copy it once more.
        slot_ = &(*stack_.back()->get_ptr<Json::object_t*>())[k];
        return true;
    }

    // A template because the library reports with more than one exception class: a syntax fault
    // and a number too large for a double, such as 1e999, differ in type.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        // what() leads with "[json.exception.parse_error.101] "; the rest says where and why.
        std::string_view what = ex.what();
        if (const size_t close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
        error_ = std::string(what);
        return false;
    }

    const std::string& error() const { return error_; }

private:
    // Stores one value at the current position and returns its address: the root when nothing is
    // open, the end of the innermost array, or the slot last chosen by key(). Growing an array may
    // move its elements, yet no pointer on the stack dangles, because a container only grows while
    // it is innermost.
    template <class V>
    Json* place(V&& v) {
        if (stack_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.emplace_back(std::forward<V>(v));
            return &top.back();
        }
        *slot_ = Json(std::forward<V>(v));
        return slot_;
    }
    template <class V>
    bool put(V&& v) {
        place(std::forward<V>(v));
        return true;
    }
    bool open(Json::value_t type) {
        // Tested before the container is placed. With a limit of 2, "[[]]" passes with stack sizes
        // 0 and 1, and a third bracket finds size 2 and is refused. Scalars do not come through
        // here, so depth never refuses them.
        if (static_cast<int>(stack_.size()) >= max_depth_) {
            // The library does not call parse_error when a handler refuses an event, so the reason
            // has to be recorded here.
            error_ = json_depth_error(max_depth_);
            return false;
        }
        stack_.push_back(place(type));
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    Json& root_;
    int max_depth_;
    std::vector<Json*> stack_;
    // Set by key() and used by the value event that follows; a later key may move the object's
    // entries, so the pointer must not be relied on for longer.
    Json* slot_ = nullptr;
    std::string error_;
};

// The order of the tests matters: NaN fails every comparison, so it has to leave first, and the
// limits must be tested before the cast, which is undefined for a value out of range. Infinity
// passes through trunc unchanged and is caught by the limits.
template <class Int>
Int saturate(double v, Int fallback) {
    if (std::isnan(v)) return fallback;
    const double t = std::trunc(v);
    // Compare against the limits as doubles: max() + 1 is a power of two and exact.
    constexpr double hi = -static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // For int32_t hi is 2147483648.0: 2147483647.9 truncates to 2147483647 and is cast, while
    // 2147483648.0 becomes the maximum. For int64_t the maximum itself has no exact double, hence
    // the test against one past it.
    if (t >= hi) return std::numeric_limits<Int>::max();
    if (t <= lo) return std::numeric_limits<Int>::min();
    return static_cast<Int>(t);
}

}  // namespace

std::string json_size_error(size_t max_bytes) {
    constexpr size_t MB = size_t{1} << 20;
    if (max_bytes >= MB && max_bytes % MB == 0) return "larger than " + std::to_string(max_bytes / MB) + " MB";
    return "larger than " + std::to_string(max_bytes) + " bytes";
}

std::string json_depth_error(int max_depth) { return "nested deeper than " + std::to_string(max_depth); }

Result<Json> json_parse_checked(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.max_bytes) return Result<Json>::failure(json_size_error(limits.max_bytes));
    Json doc;
    BoundedDom dom(doc, limits.max_depth);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &dom);
    } catch (const std::exception& e) {  // only out of memory reaches here; parse errors are reported
        return Result<Json>::failure(e.what());
    }
    if (!ok) return Result<Json>::failure(dom.error().empty() ? std::string("not JSON") : dom.error());
    return Result<Json>::success(std::move(doc));
}

std::optional<Json> json_parse(std::string_view text) { return json_parse(text, JsonLimits{}); }

std::optional<Json> json_parse(std::string_view text, const JsonLimits& limits) {
    Result<Json> r = json_parse_checked(text, limits);
    if (!r.ok) return std::nullopt;
    return std::move(r.value);
}

Result<std::string> read_document(const std::filesystem::path& path, size_t max_bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<std::string>::failure("cannot open");
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > max_bytes) return Result<std::string>::failure(json_size_error(max_bytes));
    // Read up to one byte past the limit rather than trusting the size on disk, which can change
    // under us or be unknown (a pipe): the size and one byte more first, then in pieces.
    std::string out;
    // Asking for one byte more than the file holds makes the first read come up short, which sets
    // the stream's end flag and ends the loop after one round: a 10-byte file is asked for 11
    // bytes and gives 10.
    size_t piece = ec ? size_t{1} << 16 : static_cast<size_t>(size) + 1;
    while (in) {
        const size_t have = out.size();
        out.resize(have + piece);
        in.read(out.data() + have, static_cast<std::streamsize>(piece));
        // Trims to what actually arrived; gcount is right for a short read too, so the unread zero
        // bytes at the tail do not reach the caller.
        out.resize(have + static_cast<size_t>(in.gcount()));
        if (out.size() > max_bytes) return Result<std::string>::failure(json_size_error(max_bytes));
        piece = size_t{1} << 16;
    }
    // Only bad() counts as an error, since reaching the end of the file also sets the fail flag.
    if (in.bad()) return Result<std::string>::failure("cannot open");
    return Result<std::string>::success(std::move(out));
}

std::string format_double(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // nlohmann's Grisu2 conversion: pure integer arithmetic, so every platform writes the same text
    // (not every standard library we build with has a floating-point std::to_chars), never localised,
    // exact on reading back, and the shortest such text in all but rare cases.
    char buf[64];
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
    std::string out(buf, end);
    // Digits alone would read back as a whole number and change the value's type.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

Result<std::string> json_write(const Json& value, const JsonWriteOptions& options) {
    if (!all_finite(value)) return Result<std::string>::failure("non_finite");
    std::string out;
    write_value(out, value, options, 0);
    return Result<std::string>::success(std::move(out));
}

int64_t saturate_i64(double v, int64_t fallback) { return saturate<int64_t>(v, fallback); }
int32_t saturate_i32(double v, int32_t fallback) { return saturate<int32_t>(v, fallback); }

// Whole numbers beyond 2^53 can be rounded: 9007199254740993 comes back as 9007199254740992.
std::optional<double> json_number(const Json& v) {
    switch (v.type()) {
        case Json::value_t::number_integer: return static_cast<double>(v.get<int64_t>());
        case Json::value_t::number_unsigned: return static_cast<double>(v.get<uint64_t>());
        case Json::value_t::number_float: return v.get<double>();
        default: return std::nullopt;
    }
}

double as_double(const Json& v, double def) { return json_number(v).value_or(def); }

int64_t as_i64(const Json& v, int64_t def) {
    // The library's is_number_integer is also true for unsigned values, and its parser stores
    // non-negative whole numbers as unsigned, so a parsed 5 takes the next branch and -5 takes
    // this one.
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                               : static_cast<int64_t>(u);
    }
    if (v.is_number_float()) return saturate_i64(v.get<double>(), def);
    return def;
}

int32_t as_i32(const Json& v, int32_t def) {
    // Reals saturate straight to 32 bits, so NaN yields def; whole numbers are taken as 64 bits
    // first and then clamped, which turns 3000000000 into 2147483647.
    if (v.is_number_float()) return saturate_i32(v.get<double>(), def);
    if (!v.is_number()) return def;
    const int64_t w = as_i64(v, def);
    return static_cast<int32_t>(std::clamp<int64_t>(w, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool as_bool(const Json& v, bool def) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) {
        // NaN counts as false here, not as def.
        const double d = as_double(v, 0.0);
        return !std::isnan(d) && d != 0.0;
    }
    return def;
}

std::string as_string(const Json& v, const std::string& def) {
    return v.is_string() ? v.get<std::string>() : def;
}

// The pointer leads into obj, so it is valid only while obj lives and is not changed. A key stored
// with null gives a non-null pointer; the typed readers then fall back to their default because of
// the type.
const Json* json_get(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

double json_double(const Json& obj, std::string_view key, double def) {
    const Json* v = json_get(obj, key);
    return v ? as_double(*v, def) : def;
}

int64_t json_i64(const Json& obj, std::string_view key, int64_t def) {
    const Json* v = json_get(obj, key);
    return v ? as_i64(*v, def) : def;
}

int32_t json_i32(const Json& obj, std::string_view key, int32_t def) {
    const Json* v = json_get(obj, key);
    return v ? as_i32(*v, def) : def;
}

bool json_bool(const Json& obj, std::string_view key, bool def) {
    const Json* v = json_get(obj, key);
    return v ? as_bool(*v, def) : def;
}

std::string json_string(const Json& obj, std::string_view key, const std::string& def) {
    const Json* v = json_get(obj, key);
    return v ? as_string(*v, def) : def;
}

const Json* json_array(const Json& obj, std::string_view key) {
    const Json* v = json_get(obj, key);
    return v && v->is_array() ? v : nullptr;
}

const Json* json_object(const Json& obj, std::string_view key) {
    const Json* v = json_get(obj, key);
    return v && v->is_object() ? v : nullptr;
}

}  // namespace quenlark
