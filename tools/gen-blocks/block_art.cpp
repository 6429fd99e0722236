/*
 * Computes block pieces one texel at a time, from a point in px with y growing upward from the
 * piece's lower left corner. A neighbour mask or a plate's two ends become PieceEdges,
 * open_distance turns those into the distance to the nearest open edge, and motif gives the
 * surface pattern at the point. paint_piece joins the two into colour, normal, glow and specular
 * values. Nothing is kept between calls, so texels can be painted in any order, and joined cells
 * match because the patterns repeat every 64 px.
 */
#include "block_art.h"

#include "blob.h"

#include "base/det_math.h"
#include "base/hash.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

constexpr double PERIOD = 64.0;     // px: every pattern repeats with the cell, so joined cells continue
constexpr double TILE_PX = 64.0;    // a whole cell; anything lower is a slab
constexpr double OUTER_R = 7.0;     // px, rounding of an outer corner
constexpr double TUBE_AT = 4.0;     // px from the open edge to the middle of the neon rim
constexpr double TUBE_HALF = 1.7;   // px, half width of the rim
constexpr double CLEAR = 16.0;      // px from an open edge where the pattern is fully back
constexpr double RELIEF = 6.0;      // px of height over the bevel: how steep the lights see it

// Uses floor rather than a remainder so that negative input lands in the cell too: wrap(-1) is 63.
// The height probes in paint_piece can step over the cell's edge and rely on this.
double wrap(double x) { return x - PERIOD * std::floor(x / PERIOD); }
// The edges may be given in falling order, which reverses the ramp: smooth(12, 0, x) is 1 at x = 0
// and 0 at x = 12. They must differ, since their difference is the divisor.
double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
double hash01(int64_t a, int64_t b, int64_t salt) {
    // Keeps the top 53 bits, as many as a double holds exactly, so the result lies in [0, 1)
    // without rounding up to 1.
    return static_cast<double>(hash_pair(hash_pair(a, b), salt) >> 11) * 0x1.0p-53;
}
/// Coverage of a band |d| <= half, anti-aliased over one atlas pixel.
double band(double d, double half, double texel) { return std::clamp(0.5 - (std::abs(d) - half) / texel, 0.0, 1.0); }
/// Coverage of the inside of a signed distance.
double inside(double d, double texel) { return std::clamp(0.5 - d / texel, 0.0, 1.0); }
double hypot2(double x, double y) { return std::sqrt(x * x + y * y); }
/// Distance between points on the 64 px torus.
double tdist(double u, double v, double cu, double cv) {
    // Only the point is wrapped, so the centre must already lie within the cell. From u = 62 to cu
    // = 2 the plain difference is 60, and the way across the edge gives 4.
    double du = std::abs(wrap(u) - cu), dv = std::abs(wrap(v) - cv);
    du = std::min(du, PERIOD - du);
    dv = std::min(dv, PERIOD - dv);
    return hypot2(du, dv);
}
/// Value noise that repeats every 64 px (its lattice wraps).
double pnoise(double u, double v, int cells, int64_t seed) {
    const double cell = PERIOD / cells;
    const double gu = wrap(u) / cell, gv = wrap(v) / cell;
    const int iu = static_cast<int>(std::floor(gu)), iv = static_cast<int>(std::floor(gv));
    const double fu = gu - iu, fv = gv - iv;
    // The lattice index wraps at `cells`, so the last column blends into the first. With 4 cells,
    // index 4 reads the same value as index 0, and the noise meets itself at the cell's edge.
    auto at = [&](int i, int j) { return hash01(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    const double su = fu * fu * (3 - 2 * fu), sv = fv * fv * (3 - 2 * fv);
    const double a = at(iu, iv) + (at(iu + 1, iv) - at(iu, iv)) * su;
    const double b = at(iu, iv + 1) + (at(iu + 1, iv + 1) - at(iu, iv + 1)) * su;
    return a + (b - a) * sv;
}
double seg_dist(Vec p, Vec a, Vec b) {
    const double ex = b.x - a.x, ey = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    // Clamping t to the segment gives it round ends. The two end points must differ, because the
    // squared length is the divisor.
    const double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    return hypot2(wx - ex * t, wy - ey * t);
}
// The smallest distance to the pieces between consecutive points. With fewer than two points there
// is no piece, and the result stays at 1e9, which counts as far away everywhere.
double poly_dist(Vec p, std::initializer_list<Vec> pts) {
    double d = 1e9;
    const Vec* prev = nullptr;
    for (const Vec& q : pts) {
        if (prev) d = std::min(d, seg_dist(p, *prev, q));
        prev = &q;
    }
    return d;
}
/// Signed distance to a rounded box by centre and half size.
double box_d(Vec p, double cx, double cy, double hw, double hh, double r) {
    // The box is shrunk by r and the distance reduced by r at the end, which rounds the corners
    // without changing the size; r should not exceed either half size. For a box at 32 with half
    // size 29.5, a point in the middle of the cell's left edge is 2.5 px outside.
    const double qx = std::abs(p.x - cx) - (hw - r), qy = std::abs(p.y - cy) - (hh - r);
    return hypot2(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

/// What a motif puts at a point: how far toward the panel colour, a dark groove, added accent light,
/// and relief (px up or down) for the normal map.
struct Pattern {
    // motif clamps panel, groove and light to 0..1 before it returns. relief is left unclamped and
    // may be negative for sunken parts.
    double panel = 0.0, groove = 0.0, light = 0.0, relief = 0.0;
};

/// Grooves along the cell's own edges (half a seam on each side of a joined edge), so a wall still
/// reads as stacked blocks.
double seam(double u, double v, double half, double texel) {
    const double su = std::min(wrap(u), PERIOD - wrap(u)), sv = std::min(wrap(v), PERIOD - wrap(v));
    return band(std::min(su, sv), half, texel);
}

// p may lie outside the cell. Shapes measured through q, the wrapped point, must either keep clear
// of the cell's edge or run across it at matching places; tdist, pnoise and seam take care of the
// wrap themselves. Variant 0 is the plain tile. Where the last branch is an else, any variant
// other than those named before it takes that look.
Pattern motif(Motif m, int variant, Vec p, double texel) {
    const double u = p.x, v = p.y;
    const double uu = wrap(u), vv = wrap(v);
    const Vec q{uu, vv};
    Pattern o;
    switch (m) {
        case Motif::WINDOWS: {
            o.groove = seam(u, v, 0.9, texel) * 0.8;
            o.panel = 0.25 + 0.2 * smooth(0, 64, vv);
            static constexpr double C[2] = {20.0, 44.0};
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2; ++j) {
                    const double d = box_d(q, C[i], C[j], 6.0, 7.5, 1.5);
                    const double win = inside(d, texel);
                    const double frame = band(d + 1.2, 1.2, texel);
                    // Which windows are lit: one in the plain tile, more in the variants.
                    const int idx = i + 2 * j;
                    // idx counts from the lower left, x first. The plain tile lights the lower
                    // right window, variant 1 all but the upper left, and the last variant the
                    // lower left and upper right pair.
                    const bool lit = variant == 0 ? idx == 1 : variant == 1 ? idx != 2 : (idx == 0 || idx == 3);
                    o.panel = std::max(o.panel, frame * 0.9);
                    o.groove = std::max(o.groove, win * (lit ? 0.0 : 0.75));
                    if (lit) o.light = std::max(o.light, win * (0.75 + 0.25 * smooth(C[j] - 8, C[j] + 8, vv)));
                    o.relief -= win * 1.0;
                }
            }
            break;
        }
        case Motif::CIRCUIT: {
            // Both traces run the full length of the cell at a fixed height or column, so they
            // join up with those of the next cell.
            const double th = band(vv - 22.0, 1.3, texel), tv = band(uu - 42.0, 1.3, texel);
            const double diag = band(seg_dist(q, {42, 22}, {54, 10}), 1.1, texel);
            const double trace = std::max({th, tv, diag});
            o.panel = 0.15 + 0.25 * pnoise(u, v, 4, 21);
            o.light = trace * 0.32;
            o.relief += trace * 0.6;
            const double pad = inside(tdist(u, v, 42, 22) - 3.6, texel);
            o.light = std::max(o.light, pad * 0.9);
            o.groove = band(tdist(u, v, 42, 22) - 3.6, 0.8, texel) * 0.7;
            if (variant >= 1) {
                const double chip = box_d(q, 20, 44, 8, 6, 1);
                o.panel = std::max(o.panel, inside(chip, texel) * 0.9);
                o.groove = std::max(o.groove, band(chip, 0.7, texel));
                for (int k = 0; k < 4; ++k) {
                    // The pins stand on the chip's upper edge: the chip is 12 px tall around y =
                    // 44 and ends at y = 50, and the pins reach from 50 to 54.
                    o.light = std::max(o.light, inside(box_d(q, 14 + 4 * k, 52, 0.8, 2, 0), texel) * 0.6);
                }
            }
            if (variant == 2) {
                o.light = std::max(o.light, band(seg_dist(q, {18, 30}, {32, 30}), 1.0, texel) * 0.4);
                o.light = std::max(o.light, inside(hypot2(uu - 18, vv - 30) - 2.4, texel));
            }
            break;
        }
        case Motif::FACETS: {
            // The facets are squares turned by 45 degrees. One cell to the right adds 2 to both a
            // and b, one cell up adds 2 to a and takes 2 from b, so the index parities and (i + j)
            // mod 4 are the same in each cell. b can be negative, hence the added 2 and 4 in the
            // remainders below.
            const double a = (uu + vv) / 32.0, b = (uu - vv) / 32.0;
            const int i = static_cast<int>(std::floor(a)), j = static_cast<int>(std::floor(b));
            // The facet's shade depends only on what repeats with the cell.
            const int key = ((i % 2 + 2) % 2) * 4 + ((j % 2 + 2) % 2) * 2 + (((i + j) % 4 + 4) % 4) / 2;
            o.panel = 0.15 + 0.6 * hash01(key, 3, 7);
            // A step of 32 in u + v is 32 / √2, about 22.6 px, measured straight across the facet,
            // so this factor turns the fraction into px.
            const double ea = std::min(a - i, i + 1 - a) * 32.0 / std::sqrt(2.0);
            const double eb = std::min(b - j, j + 1 - b) * 32.0 / std::sqrt(2.0);
            o.groove = band(std::min(ea, eb), 0.6, texel) * 0.5;
            o.light = band(std::min(ea, eb) - 1.3, 0.5, texel) * 0.12;
            // The facet sinks with the distance from its edges, down to about 0.45 px at its
            // middle, 11.3 px in.
            o.relief = -std::min(ea, eb) * 0.04;
            if (variant >= 1) {
                // A bright crystal growing out of the middle.
                const double cx = variant == 1 ? 30.0 : 36.0;
                // The maximum of several bounds is their overlap: two slanted sides meeting at y =
                // 40, a base at y = 18 and a half width of at most 7 px. s2 is a smaller spike 9
                // px to the right, and the larger of the two coverages unites them.
                const double d = std::max({std::abs(uu - cx) * 1.9 + (vv - 40), -(vv - 18), std::abs(uu - cx) - 7});
                const double s2 = std::max(std::abs(uu - cx - 9) * 2.2 + (vv - 32), -(vv - 20));
                const double c = std::max(inside(d, texel), inside(s2, texel));
                o.light = std::max(o.light, c * (0.45 + 0.5 * smooth(18, 40, vv)));
                o.relief += c * 1.5;
            }
            break;
        }
        case Motif::PORES: {
            o.panel = 0.1 + 0.55 * pnoise(u, v, 4, 41) + 0.15 * pnoise(u, v, 16, 42);
            static constexpr double P[7][3] = {{12, 14, 3.2}, {40, 10, 2.2}, {52, 38, 3.8}, {26, 48, 2.6},
                                               {6, 40, 1.8},  {34, 28, 1.6}, {58, 58, 2.0}};
            for (const auto& c : P) {
                const double d = tdist(u, v, c[0], c[1]) - c[2];
                o.groove = std::max(o.groove, inside(d, texel) * 0.85);
                o.panel = std::max(o.panel, band(d - 0.8, 0.8, texel) * 0.7);
                o.relief -= inside(d, texel) * 1.2;
            }
            if (variant >= 1) {
                const double pts[3][2] = {{24, 30}, {36, 36}, {30, 22}};
                for (int k = 0; k < 3; ++k) {
                    const double r = variant == 1 ? 1.8 : 1.4 + 0.5 * k;
                    const double d = hypot2(uu - pts[k][0], vv - pts[k][1]) - r;
                    // The halo is held at 0.35 inside the spot and fades outside it. The sum
                    // reaches 1.35 within the spot and relies on the clamp at the end of the
                    // function.
                    o.light = std::max(o.light, inside(d, texel) + 0.35 * det_exp(-std::max(d, 0.0) / 2.5));
                }
            }
            break;
        }
        case Motif::CELLS: {
            const double cu = std::fmod(uu, 16.0), cv = std::fmod(vv, 16.0);
            const double g = std::min({cu, 16.0 - cu, cv, 16.0 - cv});
            o.groove = band(g, 0.7, texel) * 0.9;
            // Shades each 16 px square from 0.2 at its upper left corner to 0.65 at its lower
            // right.
            o.panel = 0.2 + 0.45 * (cu + (16.0 - cv)) / 32.0;
            o.light = band(cu - 8.0, 0.35, texel) * 0.18;
            o.relief = -band(g, 0.7, texel) * 0.8;
            if (variant >= 1) {
                const int ci = variant == 1 ? 1 : 2, cj = variant == 1 ? 2 : 1;
                const bool here = static_cast<int>(uu / 16) == ci && static_cast<int>(vv / 16) == cj;
                if (here) o.light = std::max(o.light, (1.0 - band(g, 0.7, texel)) * (0.35 + 0.4 * (cu + cv) / 32.0));
            }
            break;
        }
        case Motif::RIVETS: {
            const double plate = box_d(q, 32, 32, 29.5, 29.5, 3);
            o.panel = inside(plate, texel) * (0.45 + 0.2 * smooth(0, 64, vv));
            o.groove = seam(u, v, 1.0, texel) * 0.9;
            o.relief = inside(plate, texel) * 0.6;
            static constexpr double R[4][2] = {{9, 9}, {55, 9}, {9, 55}, {55, 55}};
            for (const auto& c : R) {
                const double d = hypot2(uu - c[0], vv - c[1]) - 2.6;
                o.panel = std::max(o.panel, inside(d, texel) * 0.95);
                // The highlight sits 0.8 px up and to the left of the rivet's middle, the side
                // from which paint_piece lights the body.
                o.light = std::max(o.light, inside(hypot2(uu - c[0] + 0.8, vv - c[1] - 0.8) - 1.0, texel) * 0.5);
                o.relief += inside(d, texel) * 1.5;
            }
            if (variant == 1) {
                const double r = hypot2(uu - 32, vv - 32);
                // cos 8θ from the eighth power of (x + iy): exact arithmetic, no library angle.
                const double x = (uu - 32) / std::max(r, 1e-9), y = (vv - 32) / std::max(r, 1e-9);
                // Each pair of lines doubles the angle, giving the cosines of 2θ, 4θ and 8θ in
                // turn. cos 8θ peaks eight times around the circle, so the wheel gets eight teeth,
                // reaching 12.6 px where the gaps lie at 11. At the exact centre x and y are 0,
                // and the floor on r only prevents a division by zero.
                const double c2 = x * x - y * y, s2 = 2 * x * y;
                const double c4 = c2 * c2 - s2 * s2, s4 = 2 * c2 * s2;
                const double c8 = c4 * c4 - s4 * s4;
                const double teeth = 11.0 + 1.6 * (c8 > 0.2 ? 1.0 : 0.0);
                o.groove = std::max(o.groove, band(r - teeth, 0.9, texel) * 0.8);
                o.groove = std::max(o.groove, band(r - 4.0, 0.9, texel) * 0.8);
                o.light = std::max(o.light, inside(r - 2.0, texel) * 0.6);
            } else if (variant == 2) {
                for (int k = 0; k < 3; ++k) {
                    const double d = box_d(q, 32, 24 + 8 * k, 12, 1.6, 1.6);
                    o.groove = std::max(o.groove, inside(d, texel) * 0.95);
                    o.relief -= inside(d, texel) * 1.2;
                }
            }
            break;
        }
        case Motif::ICE: {
            o.panel = 0.2 + 0.5 * pnoise(u, v, 4, 71) + 0.25 * pnoise(u, v, 16, 72);
            // One cell to the right adds 64 to the sum and one cell up adds 128, both whole
            // periods, so the slanted glint continues across joined cells.
            const double glint = band(std::fmod(uu + 2.0 * vv + 128.0, 64.0) - 32.0, 3.0, texel * 4) * 0.12;
            o.light = glint;
            for (int k = 0; k < 6; ++k) {
                // The sparkles are scattered by the hash and may fall near an edge; tdist draws
                // the part that crosses over on the opposite side.
                const double d = tdist(u, v, 64 * hash01(k, 0, 73), 64 * hash01(k, 0, 74));
                o.light = std::max(o.light, inside(d - 0.8, texel) * 0.8);
            }
            if (variant >= 1) {
                const double d = variant == 1 ? poly_dist(q, {{18, 46}, {27, 36}, {25, 28}, {35, 20}, {46, 18}})
                                              : poly_dist(q, {{44, 48}, {36, 38}, {40, 27}, {28, 20}});
                // The branch starts at a corner point of the main crack, (27, 36) or (40, 27), so
                // the two lines meet without a gap.
                const double d2 = variant == 1 ? poly_dist(q, {{27, 36}, {38, 38}}) : poly_dist(q, {{40, 27}, {48, 24}});
                const double crack = band(std::min(d, d2), 0.55, texel);
                o.light = std::max(o.light, crack * 0.75);
                // Darkens a strip from 0.6 to 2 px beside the crack, which sets the bright line
                // off from the ice.
                o.groove = std::max(o.groove, band(std::min(d, d2) - 1.3, 0.7, texel) * 0.5);
                o.relief -= crack * 0.8;
            }
            break;
        }
        case Motif::HEX: {
            // Every second row is shifted by half a step. The centre at x = 0 lies on the cell's
            // edge, and tdist makes it the same centre for both sides, so that hexagon keeps one
            // shade across the joint.
            static constexpr double C[4][2] = {{16, 16}, {48, 16}, {0, 48}, {32, 48}};
            double d1 = 1e9, d2 = 1e9;
            int id = 0;
            for (int k = 0; k < 4; ++k) {
                const double d = tdist(u, v, C[k][0], C[k][1]);
                if (d < d1) {
                    d2 = d1;
                    d1 = d;
                    id = k;
                } else if (d < d2) {
                    d2 = d;
                }
            }
            // Half the difference between the nearest and second nearest centre is 0 on the border
            // between two hexagons and grows inward. At (32, 16) both centres are 16 px away,
            // giving 0; at the centre (16, 16) the distances are 0 and 32, giving 16.
            const double edge = (d2 - d1) * 0.5;
            o.groove = band(edge, 0.9, texel) * 0.85;
            o.panel = 0.25 + 0.35 * hash01(id, 1, 81) + 0.15 * smooth(12, 0, d1);
            o.relief = std::min(edge, 3.0) * 0.3;
            if (variant >= 1) {
                const double cx = variant == 1 ? 16 : 48, cy = 16;
                const double d = hypot2(uu - cx, vv - cy);
                o.light = std::max(o.light, inside(d - 4.0, texel) * 0.9 + 0.4 * det_exp(-std::max(d - 4.0, 0.0) / 3.0));
                o.groove = std::max(o.groove, band(d - 7.5, 0.7, texel) * 0.6);
            }
            break;
        }
        case Motif::BRICKS: {
            const int row = static_cast<int>(vv / 16.0);
            // Odd rows move by half a brick and wrap, so a brick cut by the cell's edge keeps one
            // column number. In row 1, uu = 60 gives bu = 12 and uu = 4 gives bu = 20, both column
            // 0 and thus one shade.
            const double bu = wrap(uu + (row % 2 ? 16.0 : 0.0));
            const int col = static_cast<int>(bu / 32.0);
            const double mu = std::fmod(bu, 32.0), mv = std::fmod(vv, 16.0);
            const double mortar = std::min({mu, 32.0 - mu, mv, 16.0 - mv});
            o.groove = band(mortar, 0.9, texel) * 0.8;
            o.panel = 0.3 + 0.35 * hash01(row, col, 91) + 0.2 * pnoise(u, v, 16, 92);
            o.relief = std::min(mortar, 2.5) * 0.4;
            if (variant == 1) {
                // A carved sun.
                const double r = hypot2(uu - 32, vv - 32);
                o.groove = std::max(o.groove, band(r - 6.5, 1.0, texel) * 0.9);
                // Distance to the nearest of eight rays: the four lines through the centre.
                const double x = uu - 32, y = vv - 32, k = std::sqrt(0.5);
                // The factor √0.5 turns x - y and x + y into true distances from the diagonals, so
                // all the rays come out equally wide.
                const double ray = std::min({std::abs(y), std::abs(x), std::abs(x - y) * k, std::abs(x + y) * k});
                if (r > 9.5 && r < 15.0) o.groove = std::max(o.groove, band(ray, 0.9, texel) * 0.9);
                o.light = std::max(o.light, inside(r - 3.0, texel) * 0.35);
            } else if (variant == 2) {
                const double d = poly_dist(q, {{20, 50}, {26, 42}, {24, 34}, {32, 26}, {30, 18}});
                o.groove = std::max(o.groove, band(d, 0.7, texel) * 0.95);
            }
            break;
        }
        case Motif::TREAD: {
            const int ci = static_cast<int>(uu / 16.0), cj = static_cast<int>(vv / 16.0);
            const double cu = std::fmod(uu, 16.0) - 8.0, cv = std::fmod(vv, 16.0) - 8.0;
            // Neighbouring squares slant opposite ways: odd sums rise to the right, even ones
            // fall. Four squares per cell, an even number, keep the alternation going across
            // joined cells.
            const bool flip = (ci + cj) % 2;
            const Vec a = flip ? Vec{-4, -4} : Vec{-4, 4}, b = flip ? Vec{4, 4} : Vec{4, -4};
            const double d = seg_dist({cu, cv}, a, b) - 1.6;
            o.panel = 0.25 + inside(d, texel) * 0.45 + 0.1 * smooth(64, 0, vv);
            o.light = band(d + 0.8, 0.5, texel) * 0.12;
            o.groove = seam(u, v, 0.8, texel) * 0.7;
            o.relief = inside(d, texel) * 1.0;
            if (variant >= 1) {
                for (int k = 0; k < (variant == 1 ? 3 : 2); ++k) {
                    const double y = variant == 1 ? 22.0 + 10.0 * k : 28.0 + 10.0 * k;
                    const double s = box_d(q, 32, y, 14, 2.2, 2.2);
                    o.panel = std::min(o.panel, 1.0 - inside(s + 2.5, texel) * 0.9);
                    o.groove = std::max(o.groove, inside(s, texel) * 0.95);
                    o.relief -= inside(s, texel) * 1.4;
                }
            }
            break;
        }
        case Motif::RUNES: {
            o.panel = 0.1 + 0.45 * pnoise(u, v, 4, 111) * pnoise(u, v, 8, 112) * 2.0;
            // Draws the contour where the noise passes 0.5. Width and softness are in units of
            // noise, not px, so texel does not belong here.
            o.light = band(pnoise(u, v, 8, 113) - 0.5, 0.015, 0.02) * 0.12;
            if (variant >= 1) {
                const double d = variant == 1
                                     ? std::min({poly_dist(q, {{32, 46}, {32, 18}}), poly_dist(q, {{32, 40}, {42, 30}}),
                                                 poly_dist(q, {{32, 30}, {22, 22}})})
                                     : std::min({poly_dist(q, {{24, 44}, {24, 20}, {40, 20}}),
                                                 poly_dist(q, {{24, 32}, {38, 44}}), poly_dist(q, {{34, 28}, {42, 36}})});
                o.light = std::max(o.light, band(d, 1.2, texel) + 0.35 * det_exp(-std::max(d - 1.2, 0.0) / 2.0));
                // The groove is 0.6 px wider than the stroke on each side and leaves a dark margin
                // around it.
                o.groove = std::max(o.groove, band(d, 1.8, texel) * 0.4);
                o.relief -= band(d, 1.2, texel) * 1.0;
            }
            break;
        }
        case Motif::VOID: {
            // t is 1 where u + v is a multiple of 64 and 0 halfway between, which makes one
            // diagonal stripe per cell that joins up on all sides.
            const double t = std::abs(wrap(u + v) / PERIOD * 2.0 - 1.0);
            o.panel = 0.1 + 0.35 * smooth(0.55, 1.0, t);
            for (int k = 0; k < 9; ++k) {
                const double d = tdist(u, v, 64 * hash01(k, 0, 121), 64 * hash01(k, 1, 121));
                o.light = std::max(o.light, (0.25 + 0.6 * hash01(k, 2, 121)) * inside(d - 0.55, texel));
            }
            if (variant >= 1) {
                const double r = hypot2(uu - 32, vv - 32);
                const double rr = variant == 1 ? 8.0 : 5.5;
                o.groove = std::max(o.groove, inside(r - rr, texel));
                // The bright ring begins just outside the dark disc, while the weaker glow fades
                // both ways from its edge.
                o.light = std::max(o.light, band(r - rr - 0.8, 0.7, texel) * 0.9 + 0.25 * det_exp(-std::abs(r - rr) / 3.0));
            }
            break;
        }
        case Motif::BARS: {
            const double bu = std::fmod(uu, 8.0);
            const int k = static_cast<int>(uu / 8.0);
            // The variant goes into the hash, so each variant shows a different set of eight bar
            // heights. The tops lie from 14 up to 50, always above the bars' foot at y = 10, which
            // keeps the ramp from 10 to top below valid.
            const double top = 14.0 + 36.0 * hash01(k, variant, 131);
            const double bar = inside(std::max(std::abs(bu - 4.0) - 2.4, std::max(10.0 - vv, vv - top)), texel);
            o.panel = 0.15 + 0.1 * smooth(0, 64, vv);
            o.light = bar * (0.22 + 0.3 * smooth(10, top, vv));
            o.light = std::max(o.light, inside(std::max(std::abs(bu - 4.0) - 2.4, std::abs(vv - top - 3.0) - 0.9), texel) * 0.8);
            o.relief = bar * 0.6;
            o.groove = seam(u, v, 0.7, texel) * 0.6;
            break;
        }
        case Motif::STARS: {
            const double du = std::fmod(uu, 16.0) - 8.0, dv = std::fmod(vv, 16.0) - 8.0;
            o.panel = 0.15 + 0.3 * pnoise(u, v, 2, 141);
            o.light = inside(hypot2(du, dv) - 0.9, texel) * 0.45;
            if (variant >= 1) {
                const double cx = variant == 1 ? 32.0 : 24.0, cy = variant == 1 ? 32.0 : 40.0;
                const double x = std::abs(uu - cx), y = std::abs(vv - cy);
                // Two crossed arms, each 9 px long from the middle and 1.5 px in half width.
                // Dividing by 3 below spreads the soft edge over three texels at the tips, while
                // the long sides, where the value grows six times as fast, stay sharp.
                const double arm = std::min(std::max(x * 6.0, y) - 9.0, std::max(y * 6.0, x) - 9.0);
                o.light = std::max(o.light, inside(arm / 3.0, texel) + 0.4 * det_exp(-hypot2(x, y) / 3.0));
            }
            break;
        }
        case Motif::CHIP: {
            const double gu = std::fmod(uu, 8.0), gv = std::fmod(vv, 8.0);
            o.groove = band(std::min({gu, 8.0 - gu, gv, 8.0 - gv}), 0.35, texel) * 0.35;
            const double die = box_d(q, 32, 32, 17, 17, 2);
            o.panel = 0.2 + inside(die, texel) * 0.3;
            o.groove = std::max(o.groove, band(die, 0.8, texel) * 0.9);
            o.relief = inside(die, texel) * 0.8;
            if (variant >= 1) {
                for (int k = 0; k < 5; ++k) {
                    const double y = 20.0 + 6.0 * k;
                    o.light = std::max(o.light, inside(box_d(q, 12.5, y, 2.0, 1.0, 0.4), texel) * 0.55);
                    // The right row of contacts belongs to variant 1 alone; variant 2 has the left
                    // row and a single round light instead.
                    if (variant == 1) o.light = std::max(o.light, inside(box_d(q, 51.5, y, 2.0, 1.0, 0.4), texel) * 0.55);
                }
            }
            if (variant == 2) o.light = std::max(o.light, inside(hypot2(uu - 40, vv - 40) - 2.4, texel) * 1.0);
            break;
        }
    }
    // Several motifs add a halo to a full light or sum up noise terms, so the amounts can leave
    // the range that the mixing in paint_piece expects.
    o.panel = std::clamp(o.panel, 0.0, 1.0);
    o.groove = std::clamp(o.groove, 0.0, 1.0);
    o.light = std::clamp(o.light, 0.0, 1.0);
    return o;
}

}  // namespace

// A notch is an inner corner: both sides are joined but the diagonal cell is missing. Mask 5, N
// and E without NE, gives open south and west edges and a notch at the upper right. A corner
// beside an open side is no notch.
PieceEdges edges_of_mask(int mask) {
    PieceEdges e;
    e.open_n = !(mask & N);
    e.open_e = !(mask & E);
    e.open_s = !(mask & S);
    e.open_w = !(mask & W);
    e.notch_ne = (mask & N) && (mask & E) && !(mask & NE);
    e.notch_se = (mask & S) && (mask & E) && !(mask & SE);
    e.notch_sw = (mask & S) && (mask & W) && !(mask & SW);
    e.notch_nw = (mask & N) && (mask & W) && !(mask & NW);
    return e;
}

PieceEdges edges_of_plate(bool continues_left, bool continues_right) {
    PieceEdges e;
    e.open_n = e.open_s = true;
    e.open_w = !continues_left;
    e.open_e = !continues_right;
    return e;
}

// The result is positive inside the piece. With no open edge and no notch it stays at 1e9, so the
// caller sees a point deep inside and paints neither bevel nor rim.
double open_distance(const PieceEdges& e, double w, double h, Vec p) {
    const double u = p.x, v = p.y;
    double d = 1e9;
    if (e.open_n) d = std::min(d, h - v);
    if (e.open_s) d = std::min(d, v);
    if (e.open_e) d = std::min(d, w - u);
    if (e.open_w) d = std::min(d, u);
    // Outer corners round off; inner corners are the distance to the missing diagonal cell, which
    // rounds them by itself.
    auto outer = [&](bool a, bool b, double cx, double cy, double sx, double sy) {
        if (!a || !b) return;
        // Applies only in the corner square beyond the arc's centre, and only if both edges are
        // open. At the very corner the distance becomes 7 - 9.9 = -2.9, outside the rounding.
        if ((u - cx) * sx > 0 && (v - cy) * sy > 0) d = std::min(d, OUTER_R - hypot2(u - cx, v - cy));
    };
    outer(e.open_n, e.open_e, w - OUTER_R, h - OUTER_R, 1, 1);
    outer(e.open_s, e.open_e, w - OUTER_R, OUTER_R, 1, -1);
    outer(e.open_s, e.open_w, OUTER_R, OUTER_R, -1, -1);
    outer(e.open_n, e.open_w, OUTER_R, h - OUTER_R, -1, 1);
    // Each axis is clamped at 0, so a point beside the missing cell is measured straight to it,
    // and a point within that cell gets distance 0.
    if (e.notch_ne) d = std::min(d, hypot2(std::max(0.0, w - u), std::max(0.0, h - v)));
    if (e.notch_se) d = std::min(d, hypot2(std::max(0.0, w - u), std::max(0.0, v)));
    if (e.notch_sw) d = std::min(d, hypot2(std::max(0.0, u), std::max(0.0, v)));
    if (e.notch_nw) d = std::min(d, hypot2(std::max(0.0, u), std::max(0.0, h - v)));
    return d;
}

TexelPasses paint_piece(const BlockStyle& style, const PieceEdges& edges, double w, double h, int variant, Vec p,
                        double texel) {
    const Rgb body = hex(style.body), panel = hex(style.panel), rim = hex(style.rim), accent = hex(style.accent);
    // Thin pieces get a narrower bevel so that the ones from top and bottom leave a flat strip: 9
    // px for a height of 64, but 4.48 px for a height of 16.
    const double bevel = std::min(9.0, h * 0.28);
    // Height: the bevel rises over `bevel` px from each open edge; the pattern's relief lies on the
    // flat top, so joined edges meet flat.
    auto height = [&](Vec q) {
        const double d = open_distance(edges, w, h, q);
        const double clear = smooth(bevel, CLEAR, d);
        const double relief = motif(style.motif, variant, q, texel).relief * clear;
        // The bump of the rim uses a fixed softness of 1 px instead of texel, so its slope does
        // not depend on the atlas resolution.
        return smooth(0.0, bevel, d) * RELIEF + relief + band(d - TUBE_AT, TUBE_HALF, 1.0) * 0.8;
    };
    const double e = 0.5;
    // Central differences over one px give the slope. The probes may reach past a joined edge,
    // where the wrapped pattern continues, so the normals of neighbouring cells agree there. Each
    // probe runs motif again.
    const double gx = (height({p.x + e, p.y}) - height({p.x - e, p.y})) / (2 * e);
    const double gy = (height({p.x, p.y + e}) - height({p.x, p.y - e})) / (2 * e);
    const double nl = std::sqrt(gx * gx + gy * gy + 1.0);
    // The normal leans away from the rise, and a flat spot gives (0, 0, 1).
    const double nx = -gx / nl, ny = -gy / nl, nz = 1.0 / nl;

    const double d = open_distance(edges, w, h, p);
    Pattern pt = motif(style.motif, variant, p, texel);
    if (h < TILE_PX) {
        // A slab is too thin for the full pattern: keep its shading, quiet its lights and lines.
        pt.light *= 0.35;
        pt.groove *= 0.6;
    }
    const double clear = smooth(bevel * 0.9, CLEAR, d);

    // Body: the pattern, fading to a plain lighter band near the rim; light falls from the upper left.
    Rgb c = mix(body, panel, pt.panel * clear + 0.35 * (1.0 - clear));
    c = c * (1.0 - 0.6 * pt.groove * clear);
    // Flat ground gives exactly 1 and keeps its colour. The upper and left bevels have normals
    // that lean up or left and turn brighter, the lower and right ones darker.
    const double light = std::clamp(1.0 + 0.55 * (-0.45 * nx + 0.75 * ny), 0.55, 1.5);
    c = c * light;
    // The accent is added after the shading, so lit parts of the pattern keep their strength on
    // slopes.
    c = c + accent * (pt.light * clear * 0.9);
    // The neon rim and the lip outside it.
    const double tube = band(d - TUBE_AT, TUBE_HALF, texel);
    const double core = band(d - TUBE_AT, 0.6, texel);
    // The lip fills the 2.3 px between the open edge and the rim. Taking out the rim's share keeps
    // the two from both colouring the same texel.
    const double lip = inside(d - (TUBE_AT - TUBE_HALF), texel) * (1.0 - tube);
    // A dark line centred 6.7 px from the edge, just inside the rim, separates the rim from the
    // body. It is applied before lip and rim so that neither is darkened.
    const double gap = band(d - (TUBE_AT + TUBE_HALF + 1.0), 1.0, texel) * (1.0 - tube);
    c = c * (1.0 - 0.45 * gap);
    c = mix(c, mix(body, rim, 0.5), lip);
    c = mix(c, mix(rim, Rgb{1, 1, 1}, 0.6 * core), tube);

    // Held at 0.4 from the edge to the middle of the rim, then fading inward across the body.
    const double inner_glow = 0.4 * det_exp(-std::max(0.0, d - TUBE_AT) / 7.0);
    const double glow = std::clamp(std::max({tube, lip * 0.8, inner_glow}), 0.0, 1.0);

    // The strongest source wins instead of adding up: the rim, the lip, the bevel where clear is
    // low, or the style's gloss on the flat part.
    const double spec_strength = std::max({tube * 0.9, lip * 0.5, (1.0 - clear) * 0.55, style.gloss * 0.5 * clear});
    const double shininess = std::max(tube * 0.75, style.gloss * 0.6);

    TexelPasses out;
    out[COLOR] = with_alpha(c, 1.0);
    // Moves the components from -1..1 to 0..1, so a flat spot is stored as (0.5, 0.5, 1).
    out[NORMAL] = {nx * 0.5 + 0.5, ny * 0.5 + 0.5, nz * 0.5 + 0.5, 1.0};
    // The colour is plain white and the strength of the glow lies in the alpha channel.
    out[GLOW] = {1.0, 1.0, 1.0, glow};
    out[SPEC] = {spec_strength, spec_strength, spec_strength, shininess};
    return out;
}

}  // namespace quenlark::gen
