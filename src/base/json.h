#pragma once

#include "base/result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark {

/// The one JSON value type. Objects keep their keys in insertion order, so documents with a fixed key
/// order (level files) are written as built; writers that want sorted keys ask for it.
using Json = nlohmann::ordered_json;

/// Parses a whole text; empty on any syntax error. Never throws. Locale independent.
std::optional<Json> json_parse(std::string_view text);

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
