/*
 * Builds the text of a JSON document by walking its top-level keys in iteration order and choosing
 * a layout for each value. write_level_text makes the choice, the append helpers all add to its
 * one output string, and a false from a helper makes it abandon that string and return a failure.
 * json_write supplies the text of keys and items, so the code here adds only line breaks, indents
 * and separators.
 */
#include "level_file_writer.h"

#include <string_view>

namespace quenlark::levels {
namespace {

/// Row length of a flat table, from the fields list named beside it; 0 when it is not one.
size_t row_width(const Json& doc, std::string_view key) {
    std::string_view fields;
    if (key == "objects") fields = "obj_fields";
    else if (key == "visuals") fields = "vis_fields";
    else if (key == "deco") fields = "deco_fields";
    else return 0;
    // With 3 names in obj_fields, an objects array of 12 values is written as 4 lines of 3.
    const Json* list = json_array(doc, fields);
    return list == nullptr ? 0 : list->size();
}

// On failure nothing is added for this value, but earlier text stays in out, so the caller must
// drop it.
bool append_compact(std::string& out, const Json& v) {
    Result<std::string> text = json_write(v);
    if (!text.ok) return false;
    out += text.value;
    return true;
}

void append_key(std::string& out, const std::string& key) {
    out += json_write(Json(key)).value;  // a string is always writable
    out += ": ";
}

/// A list one group of `per_line` items a line, at the given indent.
bool append_lines(std::string& out, const Json& list, size_t per_line, std::string_view indent,
                  std::string_view separator) {
    if (list.empty()) {
        out += "[]";
        return true;
    }
    out += "[\n";
    size_t i = 0;
    for (const Json& item : list) {
        if (i % per_line == 0) {
            out += indent;
            out += "  ";
        }
        if (!append_compact(out, item)) return false;
        ++i;
        // i already counts the item just written, so at 3 a line the third ends its line, and the
        // last item gets no comma.
        if (i < list.size()) out += (i % per_line == 0) ? ",\n" : separator;
    }
    out += '\n';
    out += indent;
    out += ']';
    return true;
}

bool append_object_lines(std::string& out, const Json& obj, std::string_view indent) {
    if (obj.empty()) {
        out += "{}";
        return true;
    }
    out += "{\n";
    size_t i = 0;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        out += indent;
        out += "  ";
        append_key(out, it.key());
        if (!append_compact(out, it.value())) return false;
        out += (++i < obj.size()) ? ",\n" : "\n";
    }
    out += indent;
    out += '}';
    return true;
}

}  // namespace

Result<std::string> write_level_text(const Json& doc) {
    if (!doc.is_object()) return Result<std::string>::failure("not_object");
    std::string out = "{\n";
    size_t i = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        out += "  ";
        append_key(out, key);
        const size_t width = row_width(doc, key);
        bool ok = true;
        // A length that is no multiple of the row width gets the compact form: 10 values at width
        // 3 stay on one line. An empty array passes and comes out as [].
        if (value.is_array() && width > 0 && value.size() % width == 0) {
            ok = append_lines(out, value, width, "  ", ", ");
        } else if (value.is_array() && key == "triggers") {
            ok = append_lines(out, value, 1, "  ", ", ");
        } else if (value.is_object() && key == "meta") {
            ok = append_object_lines(out, value, "  ");
        } else {
            ok = append_compact(out, value);
        }
        if (!ok) return Result<std::string>::failure("non_finite");
        out += (++i < doc.size()) ? ",\n" : "\n";
    }
    out += "}\n";
    return Result<std::string>::success(std::move(out));
}

}  // namespace quenlark::levels
