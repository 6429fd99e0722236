#pragma once

#include "level/chart_builder.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::levels {

using ChartFactory = std::unique_ptr<level::ChartBuilder> (*)();

/// The level charts linked into this program, by level id. Each chart's source registers itself at
/// start-up with QL_REGISTER_CHART; only the level build tool links charts, so the game never runs one.
class ChartRegistry {
public:
    static ChartRegistry& get();

    /// Registers a chart. An id that is not a plain id, or one registered twice, is kept as a problem
    /// and not registered (the tool refuses to run with problems), since start-up cannot report.
    void add(std::string_view id, ChartFactory make);
    /// A fresh chart object (a chart serves one build), or null for an id without a chart.
    std::unique_ptr<level::ChartBuilder> make(std::string_view id) const;
    bool has(std::string_view id) const;
    /// The registered ids in byte order.
    std::vector<std::string> ids() const;
    /// One line for every refused registration.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::map<std::string, ChartFactory, std::less<>> charts_;
    std::vector<std::string> problems_;
};

/// Registers a chart during static initialisation.
struct ChartRegistration {
    ChartRegistration(std::string_view id, ChartFactory make);
};

}  // namespace quenlark::levels

/// In a chart's source file, at namespace scope: QL_REGISTER_CHART("l01_neon_city", L01NeonCity);
#define QL_REGISTER_CHART(level_id, Chart)                                                  \
    static const ::quenlark::levels::ChartRegistration ql_chart_registration_##Chart{       \
        level_id, []() -> std::unique_ptr<::quenlark::level::ChartBuilder> {                \
            return std::make_unique<Chart>();                                               \
        }}
