/*
 * Packs the neighbour flags into bits, p[i] into bit i, and drops corners that lack a side;
 * all_masks keeps the masks this step leaves unchanged.
 */
#include "blob.h"

namespace quenlark::gen {

int blob_mask(const std::array<bool, 8>& p) {
    const bool n = p[0], e = p[2], s = p[4], w = p[6];
    int m = (n ? N : 0) | (e ? E : 0) | (s ? S : 0) | (w ? W : 0);
    if (p[1] && n && e) m |= NE;
    if (p[3] && s && e) m |= SE;
    if (p[5] && s && w) m |= SW;
    if (p[7] && n && w) m |= NW;
    return m;
}

std::vector<int> all_masks() {
    std::vector<int> out;
    for (int m = 0; m < 256; ++m) {
        std::array<bool, 8> p{};
        for (int bit = 0; bit < 8; ++bit) p[bit] = (m >> bit) & 1;
        // Mask 2, a corner without sides, reduces to 0 and is left out.
        if (blob_mask(p) == m) out.push_back(m);
    }
    return out;
}

}  // namespace quenlark::gen
