#include "ui/ui_style.h"

#include "base/log.h"
#include "engine/text/font.h"

#include <algorithm>
#include <map>
#include <string>

namespace quenlark::ui {
namespace {

constexpr const char* CJK_FONT = "fonts/NotoSansSC-UI.ttf";

struct Fonts {
    engine::FontLibrary library;
    std::map<std::string, const engine::Font*, std::less<>> cache;  // "tektur:800"; null when it failed
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

const engine::Font* make(const std::string& key, engine::FontSpec spec) {
    Fonts& f = fonts();
    if (auto it = f.cache.find(key); it != f.cache.end()) return it->second;
    Result<engine::Font*> made = f.library.make_font(spec);
    if (!made.ok) log_warn("UiStyle: cannot load %s (%s)", spec.path.c_str(), made.error.c_str());
    const engine::Font* font = made.ok ? made.value : nullptr;
    f.cache.emplace(key, font);
    return font;
}

/// The Chinese fallback, keyed by the weight as asked; the axis takes 300..900.
const engine::Font* cjk(int weight) {
    engine::FontSpec spec;
    spec.path = CJK_FONT;
    spec.weight = std::clamp(weight, 300, 900);
    return make("cjk:" + std::to_string(weight), std::move(spec));
}

}  // namespace

const engine::Font* UiStyle::font(std::string_view family, int weight) {
    const bool tektur = family == "tektur";
    const std::string key = std::string(tektur ? "tektur" : "exo") + ":" + std::to_string(weight);
    if (auto it = fonts().cache.find(key); it != fonts().cache.end()) return it->second;
    engine::FontSpec spec;
    spec.path = tektur ? "fonts/Tektur.ttf" : "fonts/Exo2.ttf";
    spec.weight = weight;
    if (const engine::Font* fallback = cjk(weight)) spec.fallbacks.push_back(fallback);
    return make(key, std::move(spec));
}

}  // namespace quenlark::ui
