// Every character a table or a language name uses must be drawable in every role font, by the font
// itself or by its Chinese fallback; otherwise a label shows a missing-glyph box.

#include "core/locale/l.h"
#include "engine/text/font.h"
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quenlark::core {
namespace {

TEST(GlyphCoverage, EveryCharacterOfTheTablesIsInTheFonts) {
    engine::FontLibrary fonts;
    const Result<engine::Font*> cjk = fonts.make_font({"res://fonts/NotoSansSC-UI.ttf", 500, {}, 0, {}});
    ASSERT_TRUE(cjk.ok) << cjk.error;
    std::vector<const engine::Font*> roles;
    for (const char* file : {"Exo2.ttf", "Unbounded.ttf", "Tektur.ttf", "RussoOne.ttf"}) {
        const Result<engine::Font*> font = fonts.make_font({std::string("res://fonts/") + file, 500, {}, 0, {}});
        ASSERT_TRUE(font.ok) << file << ": " << font.error;
        roles.push_back(font.value);
    }

    // Each character once, with the first text that uses it.
    std::map<char32_t, std::string> used;
    auto add = [&](std::string_view text, const std::string& where) {
        for (size_t pos = 0; pos < text.size();) used.emplace(engine::utf8_next(text, pos), where);
    };
    std::vector<const TextTable*> tables{&L::EN, &L::RU};
    for (const L::MoreTable& more : L::MORE) {
        if (more.table) tables.push_back(more.table);
    }
    for (const TextTable* table : tables) {
        for (const TextEntry& e : table->entries()) add(e.text, std::string(table->code()) + " " + std::string(e.key));
    }
    for (const L::NativeName& n : L::NATIVE) add(n.name, "NATIVE " + std::string(n.code));

    for (const auto& [cp, where] : used) {
        const bool in_cjk = cjk.value->face().glyph_for(cp) != 0;
        for (const engine::Font* role : roles) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
            EXPECT_TRUE(in_cjk || role->face().glyph_for(cp) != 0)
                << hex << " (" << where << ") is in neither " << role->face().path() << " nor the Chinese font";
        }
    }
}

}  // namespace
}  // namespace quenlark::core
