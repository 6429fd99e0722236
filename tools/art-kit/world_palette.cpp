/*
 * Keeps the palettes in one constant table, handed out whole as a span or row by row through a
 * linear search on the id.
 */
#include "world_palette.h"

namespace quenlark::gen {
namespace {

// Rows fill the struct by position, and since its fields share one type, reordering them there
// would swap colours without a compile error.
constexpr WorldPalette PALETTES[] = {
    {"w1", "#0B0620", "#B8B4D8", "#FF3DB5", "#FFB060"},  {"w2", "#031A1E", "#11616B", "#198A99", "#5E8F2A"},
    {"w3", "#0D0826", "#125E58", "#1A867D", "#71617F"},  {"w4", "#020B1F", "#2E6F78", "#80386A", "#B8FFF8"},
    {"w5", "#1A0820", "#3A1C10", "#996B13", "#80693D"},  {"w6", "#120A06", "#5A3E1C", "#1E9CA8", "#E8C890"},
    {"w7", "#040A1C", "#1A3A64", "#5CFFC0", "#5CFFC0"},  {"w8", "#030A04", "#1E3A22", "#5CFF3D", "#9CFF80"},
    {"w9", "#0E0620", "#4A2E3E", "#E8C27A", "#D8D0FF"},  {"w10", "#0A0E18", "#1A2232", "#C8D8FF", "#DCE6FF"},
    {"w11", "#0E0404", "#2A1414", "#B07E2B", "#FF3D3D"}, {"w12", "#020208", "#262640", "#808080", "#FFFFFF"},
    {"b1", "#021410", "#0E4A3C", "#4DF5C4", "#4DF5C4"},  {"b2", "#04020E", "#3A2A6E", "#C8B4FF", "#A88CFF"},
    {"b3", "#050508", "#2A1830", "#29E6FF", "#FF3355"},
};

}  // namespace

std::span<const WorldPalette> world_palettes() { return PALETTES; }

// The pointer refers into the static table, so it stays valid for the whole run and the caller
// must not free it.
const WorldPalette* world_palette(std::string_view id) {
    for (const WorldPalette& p : PALETTES) {
        if (id == p.id) return &p;
    }
    return nullptr;
}

}  // namespace quenlark::gen
