#pragma once

// Fonts of the resource tree as the interface builds them, shared by the text tests.

#include "engine/text/font.h"

#include <cstdio>
#include <cstdlib>

namespace quenlark::engine::test {

inline FontLibrary& test_fonts() {
    static FontLibrary library;
    return library;
}

inline Font& make(const FontSpec& spec) {
    Result<Font*> font = test_fonts().make_font(spec);
    if (!font.ok) {  // the committed fonts are missing: nothing below can run
        std::fprintf(stderr, "cannot load %s: %s\n", spec.path.c_str(), font.error.c_str());
        std::abort();
    }
    return *font.value;
}

inline Font& cjk(double weight = 500) { return make({"res://fonts/NotoSansSC-UI.ttf", weight, {}, 0, {}}); }

inline Font& exo(double weight = 500, float spacing = 0) {
    return make({"res://fonts/Exo2.ttf", weight, {}, spacing, {&cjk(weight)}});
}

}  // namespace quenlark::engine::test
