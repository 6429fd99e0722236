#pragma once

#include "base/result.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark {

/// The one JSON value type. Objects keep their keys in insertion order, so documents with a fixed key
/// order (level files) are written as built; writers that want sorted keys ask for it.
using Json = nlohmann::ordered_json;

/// Bounds on a document read from outside. Our deepest documents nest a handful of levels and the
/// largest (a long level file) is a few MB, so both leave wide room; what they stop is a hostile text
/// whose parsed value would overflow the stack when copied, compared or written, or exhaust memory.
inline constexpr int JSON_MAX_DEPTH = 64;                   ///< arrays and objects inside one another
inline constexpr size_t JSON_MAX_BYTES = size_t{64} << 20;  ///< 64 MB of text

struct JsonLimits {
    int max_depth = JSON_MAX_DEPTH;  ///< a scalar is depth 0, "[]" depth 1, "[[]]" depth 2
    size_t max_bytes = JSON_MAX_BYTES;
};

/// Parses a whole text within the limits; never throws, never recurses, locale independent. The error
/// is a sentence for a log line: "larger than 64 MB", "nested deeper than 64", or the syntax fault with
/// its line and column.
Result<Json> json_parse_checked(std::string_view text, const JsonLimits& limits = {});
/// The same without the reason: empty on any syntax error or a text beyond the limits.
std::optional<Json> json_parse(std::string_view text);
std::optional<Json> json_parse(std::string_view text, const JsonLimits& limits);

/// "larger than 64 MB" (or "larger than N bytes" for a limit that is not a whole number of MB).
std::string json_size_error(size_t max_bytes);
/// "nested deeper than 64".
std::string json_depth_error(int max_depth);

/// A whole file's text for one of the parsers above. A file larger than max_bytes is refused before
/// it is read (json_size_error); one that cannot be read gives "cannot open".
Result<std::string> read_document(const std::filesystem::path& path, size_t max_bytes = JSON_MAX_BYTES);

struct JsonWriteOptions {
    int indent = -1;          ///< -1: compact on one line; n >= 0: pretty, n indent characters per level
    char indent_char = ' ';
    bool sort_keys = false;   ///< object keys in byte order instead of insertion order
};

/// Writes a value. Doubles are written in the shortest text that reads back to the same bits, with a
/// point or an exponent so they read back as reals ("17.0"), whatever the process locale. A NaN or
/// infinity anywhere in the value is refused ("non_finite"), since JSON cannot carry it.
Result<std::string> json_write(const Json& value, const JsonWriteOptions& options = {});

/// A text of a finite double that reads back to the same bits, the shortest one in all but rare cases,
/// always with a point or exponent ("17.0", "0.1", "1e+300"), the same on every platform; "nan",
/// "inf" or "-inf" for non-finite values (which json_write refuses).
std::string format_double(double v);

// Saturating conversion toward zero: a huge or infinite value becomes the type's limit, NaN becomes
// the fallback. Never undefined behaviour.
int64_t saturate_i64(double v, int64_t fallback = 0);
int32_t saturate_i32(double v, int32_t fallback = 0);

// Tolerant reads of one value: a number may be stored whole or real; whole parts are taken by
// truncation toward zero. A value of another type gives the default.
std::optional<double> json_number(const Json& v);
double as_double(const Json& v, double def);
int64_t as_i64(const Json& v, int64_t def);
int32_t as_i32(const Json& v, int32_t def);
bool as_bool(const Json& v, bool def);  ///< true/false, or a number (non-zero is true)
std::string as_string(const Json& v, const std::string& def);

// The same for a key of an object; a missing key, or a document that is not an object, gives the
// default.
const Json* json_get(const Json& obj, std::string_view key);
double json_double(const Json& obj, std::string_view key, double def);
int64_t json_i64(const Json& obj, std::string_view key, int64_t def);
int32_t json_i32(const Json& obj, std::string_view key, int32_t def);
bool json_bool(const Json& obj, std::string_view key, bool def);
std::string json_string(const Json& obj, std::string_view key, const std::string& def);
/// The array or object stored under the key, or null when it is missing or of another type.
const Json* json_array(const Json& obj, std::string_view key);
const Json* json_object(const Json& obj, std::string_view key);

}  // namespace quenlark
