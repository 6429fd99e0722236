/*
 * Keeps one program-wide table from level id to chart factory, filled by `ChartRegistration`
 * objects during static initialisation and read by id later; refused entries become text in a
 * problem list.
 */
#include "chart_registry.h"

#include "base/paths.h"

namespace quenlark::levels {

ChartRegistry& ChartRegistry::get() {
    // Built on the first call, so a registration from any source file finds it ready, whatever the
    // order of static initialisation.
    static ChartRegistry registry;
    return registry;
}

void ChartRegistry::add(std::string_view id, ChartFactory make) {
    const std::string name(id);
    if (!is_plain_id(name)) {
        problems_.push_back("chart id \"" + name + "\" is not a plain id ([a-z0-9_]+, at most 64)");
    } else if (make == nullptr) {
        // `emplace` leaves an existing entry alone, so the first registration wins.
        problems_.push_back("chart " + name + " has no factory");
    } else if (!charts_.emplace(name, make).second) {
        problems_.push_back("chart " + name + " is registered twice");
    }
}

std::unique_ptr<level::ChartBuilder> ChartRegistry::make(std::string_view id) const {
    const auto it = charts_.find(id);
    return it == charts_.end() ? nullptr : it->second();
}

bool ChartRegistry::has(std::string_view id) const { return charts_.find(id) != charts_.end(); }

std::vector<std::string> ChartRegistry::ids() const {
    std::vector<std::string> out;
    out.reserve(charts_.size());
    for (const auto& [id, make] : charts_) out.push_back(id);
    return out;
}

ChartRegistration::ChartRegistration(std::string_view id, ChartFactory make) { ChartRegistry::get().add(id, make); }

}  // namespace quenlark::levels
