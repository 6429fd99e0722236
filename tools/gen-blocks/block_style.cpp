#include "block_style.h"

namespace quenlark::gen {
namespace {

// Bodies stay dark, so the rim and the player read against them; the rim takes the world's sign
// colour (lifted where the palette's is too dull to glow), the accent its beam colour.
constexpr BlockStyle STYLES[] = {
    {"w1", Motif::WINDOWS, "#1A1035", "#2E2452", "#FF3DB5", "#FFB060", 0.35},
    {"w2", Motif::CIRCUIT, "#062428", "#0D3C42", "#2FD3E8", "#7FD13B", 0.40},
    {"w3", Motif::FACETS, "#120C2E", "#1C4A55", "#38E0CF", "#B39CD6", 0.60},
    {"w4", Motif::PORES, "#061830", "#16404E", "#E05AB8", "#B8FFF8", 0.30},
    {"w5", Motif::CELLS, "#1E0E18", "#3A2414", "#FFB627", "#F0D080", 0.55},
    {"w6", Motif::RIVETS, "#1E130A", "#4A3218", "#2EC8D6", "#E8C890", 0.50},
    {"w7", Motif::ICE, "#0A1830", "#1E4470", "#5CFFC0", "#D8FFF2", 0.85},
    {"w8", Motif::HEX, "#071408", "#143A1A", "#5CFF3D", "#C8FF9C", 0.40},
    {"w9", Motif::BRICKS, "#24141E", "#4A3034", "#F2C66E", "#D8D0FF", 0.20},
    {"w10", Motif::TREAD, "#141C2C", "#2A3852", "#B8CCFF", "#EEF4FF", 0.65},
    {"w11", Motif::RUNES, "#160808", "#2E1812", "#FF5A3D", "#E0A848", 0.45},
    {"w12", Motif::VOID, "#0E0E18", "#28283C", "#E8E8FF", "#FFFFFF", 0.90},
    {"b1", Motif::BARS, "#041C16", "#0E4034", "#4DF5C4", "#C8FFEE", 0.40},
    {"b2", Motif::STARS, "#100A2C", "#2E2060", "#C8B4FF", "#FFFFFF", 0.50},
    {"b3", Motif::CHIP, "#120E1A", "#2C1E36", "#29E6FF", "#FF3355", 0.55},
};

}  // namespace

std::span<const BlockStyle> block_styles() { return STYLES; }

const BlockStyle* block_style(std::string_view world) {
    for (const BlockStyle& s : STYLES) {
        if (world == s.world) return &s;
    }
    return nullptr;
}

}  // namespace quenlark::gen
