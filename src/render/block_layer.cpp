/*
 * Cuts a level's blocks and slabs into atlas pieces and draws them as instanced batches, one group
 * per stretch of level x. Building first indexes the boxes by column, then uses that index to see
 * which neighbours each piece joins, and finally makes the batches from the collected pieces. New
 * batches start hidden, so nothing shows until update_view has run with the visible range. Colour
 * and flash changes touch just the materials the batches share, so they need no rebuild.
 */
#include "render/block_layer.h"

#include "base/hash.h"
#include "base/json.h"
#include "base/log.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "level/level_builder.h"
#include "render/block_atlas.h"
#include "render/mask_pass.h"
#include "sim/level_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace quenlark::render {
namespace {

using engine::Instance;
using engine::QuadBatch;

// The y axis points up here; it is negated only when a piece becomes an instance.
struct Box {
    double l, b, r, t;  // level space: left, bottom, right, top
    bool decoy;
};

/// Which boxes overlap each BIN-wide column of level x: (column, box) pairs sorted by column, so a
/// level far out along x (or a box reaching there) costs entries, not a table of every column.
class Bins {
public:
    /// Adds the box to the columns from floor(l / BIN) to floor(r_end / BIN); false once `room` entries
    /// are spent (what fits is added).
    bool add(double l, double r_end, int32_t box, int64_t& room) {
        // Both ends are inclusive. If r_end falls in a column before l, nothing is added and the
        // call still returns true.
        const int64_t c0 = column(l), c1 = column(r_end);
        for (int64_t c = c0; c <= c1; ++c) {
            if (room <= 0) return false;
            --room;
            entries_.emplace_back(c, box);
            // Columns saturate, so c1 can be INT64_MAX; one more increment would then overflow.
            if (c == INT64_MAX) break;
        }
        return true;
    }
    // Must run after the last add and before the first at, whose binary search needs sorted
    // entries.
    void finish() { std::sort(entries_.begin(), entries_.end()); }
    /// The boxes of the column holding x.
    std::pair<const std::pair<int64_t, int32_t>*, const std::pair<int64_t, int32_t>*> at(double x) const {
        const int64_t c = column(x);
        // INT32_MIN sorts before any box index, so the search lands on the column's first entry. A
        // column without boxes gives an empty range.
        const auto lo = std::lower_bound(entries_.begin(), entries_.end(), std::pair<int64_t, int32_t>(c, INT32_MIN));
        auto hi = lo;
        while (hi != entries_.end() && hi->first == c) ++hi;
        return {entries_.data() + (lo - entries_.begin()), entries_.data() + (hi - entries_.begin())};
    }
    // Rounding down puts a small negative x in column -1; a plain cast would merge it with column
    // 0.
    static int64_t column(double x) { return saturate_i64(std::floor(x / BlockLayer::BIN)); }

private:
    std::vector<std::pair<int64_t, int32_t>> entries_;
};

/// One piece as the batches take it. `sides` holds the open sides N, E, S, W as 1 or 0 in r, g, b, a.
struct Piece {
    Instance inst;
    Color sides;
    // For a block cell, true when any of its eight neighbours is missing from the mask; always
    // true for a slab piece. Only open pieces go into the glow batch.
    bool open;
};

// Decoys and solid pieces of the same chunk are kept apart because their batches use different
// materials.
struct ChunkBuild {
    int64_t index;
    bool decoy;
    std::vector<Piece> pieces;
};

// The left edge alone decides the chunk, so a piece may reach into the next one; update_view
// allows for that.
int64_t chunk_of(double left) { return saturate_i64(std::floor(left / BlockLayer::CHUNK)); }

// The transform stretches a unit quad from its top left corner. The atlas rectangle travels in the
// custom channels, and the colour stays white unless batch replaces it.
Instance instance(double x, double y_top, double w, double h, const Color& uv) {
    const float custom[4] = {uv.r, uv.g, uv.b, uv.a};
    return Instance::of(engine::Transform2D({float(w), 0}, {0, float(h)}, {float(x), float(y_top)}), Color(1, 1, 1, 1),
                        custom);
}

std::unique_ptr<QuadBatch> batch(std::string name, const std::vector<Piece>& pieces, bool open_only, bool sides) {
    auto b = std::make_unique<QuadBatch>();
    b->set_name(std::move(name));
    std::vector<Instance>& inst = b->edit_instances();
    for (const Piece& p : pieces) {
        if (open_only && !p.open) continue;
        inst.push_back(p.inst);
        if (sides) inst.back().color = p.sides;
    }
    return b;
}

}  // namespace

BlockLayer::~BlockLayer() = default;

// The texture coordinates equal the corner positions, so they run from 0 to 1 over the piece
// whatever size its instance gives it.
QuadMesh BlockLayer::unit_quad() {
    QuadMesh m;
    m.vertices = {engine::Vec2{0, 0}, engine::Vec2{1, 0}, engine::Vec2{1, 1}, engine::Vec2{0, 1}};
    m.uvs = m.vertices;
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

void BlockLayer::clear() {
    // The halo and glow are children of this batch and leave the tree with it.
    for (const Chunk& c : chunks_) remove_child(c.batch);
    chunks_.clear();
    pieces_ = 0;
    block_mat_.reset();
    decoy_mat_.reset();
    glow_mat_.reset();
    halo_mat_.reset();
}

void BlockLayer::build(const sim::LevelData& level, const BlockAtlas* atlas) {
    // Clearing comes before the null test, so building without an atlas leaves an empty layer
    // rather than the previous level.
    clear();
    if (!atlas) return;

    // Without a glow pass the shaders draw no rim light of their own ("glow_on" false).
    block_mat_ = engine::Material::load("shaders/block");
    block_mat_->set("glow_on", atlas->glow != nullptr);
    if (atlas->glow) block_mat_->set("glow_tex", atlas->glow);
    block_mat_->set("rim_color", atlas->glow_color);
    block_mat_->set("glow_energy", float(atlas->glow_energy * 2.6));
    block_mat_->set("body_lift", float(atlas->body_lift[0]), float(atlas->body_lift[1]), float(atlas->body_lift[2]));
    glow_mat_ = engine::Material::load("shaders/block_glow");
    glow_mat_->set("glow_on", atlas->glow != nullptr);
    if (atlas->glow) glow_mat_->set("glow_tex", atlas->glow);
    glow_mat_->set("rim_color", atlas->glow_color);
    glow_mat_->set("cell_px", float(CELL));
    halo_mat_ = engine::Material::load("shaders/block_shadow");

    // Blocks and slabs, with the lookup of which blocks (and slabs) stand in each column.
    int64_t room = MAX_PIECES;
    bool capped = false;
    std::vector<Box> blocks, slabs;
    Bins block_bins, slab_bins;
    // The lookups have their own budgets, apart from the one for drawn pieces. A box that no
    // longer fits a lookup is still listed for drawing, but columns it was not entered in do not
    // see it as a neighbour.
    int64_t block_room = MAX_PIECES, slab_room = MAX_PIECES;
    const std::vector<uint8_t>& decoys = level.decoys();
    const size_t n_vis = level.vis_type.size();
    for (size_t i = 0; i < n_vis; ++i) {
        const auto type = static_cast<level::VT>(level.vis_type[i]);
        if (type != level::VT::BLOCK && type != level::VT::SLAB) continue;
        // The decoy list may be shorter than the visuals; rows beyond its end count as not decoys.
        const Box box{level.vis_x[i], level.vis_y[i], level.vis_x[i] + level.vis_w[i], level.vis_y[i] + level.vis_h[i],
                      i < decoys.size() && decoys[i] != 0};
        if (type == level::VT::BLOCK) {
            // The index passed is the one push_back is about to fill. Trimming 0.01 keeps a block
            // that ends exactly on a column border out of the next column, where the strict tests
            // of solid_at could not match it anyway.
            capped |= !block_bins.add(box.l, box.r - 0.01, int32_t(blocks.size()), block_room);
            blocks.push_back(box);
        } else {
            // Runs are found with every slab grown by half a pixel.
            capped |= !slab_bins.add(box.l - 0.5, box.r + 0.5, int32_t(slabs.size()), slab_room);
            slabs.push_back(box);
        }
    }
    block_bins.finish();
    slab_bins.finish();

    const auto solid_at = [&](double x, double y) {
        // Nothing below level zero is solid, so a block resting on y = 0 keeps its bottom side
        // open. Decoy blocks are in the same list and join their neighbours like any other.
        if (y < 0.0) return false;
        const auto [first, last] = block_bins.at(x);
        for (auto* e = first; e != last; ++e) {
            const Box& b = blocks[size_t(e->second)];
            if (x > b.l && x < b.r && y > b.b && y < b.t) return true;
        }
        return false;
    };
    const auto slab_at = [&](double x, double y) {
        const auto [first, last] = slab_bins.at(x);
        for (auto* e = first; e != last; ++e) {
            const Box& s = slabs[size_t(e->second)];
            // The half pixel matches the growth used when the slab was entered, and lets slabs
            // with a tiny gap between them count as touching.
            if (x >= s.l - 0.5 && x < s.r + 0.5 && y >= s.b - 0.5 && y < s.t + 0.5) return true;
        }
        return false;
    };

    std::vector<ChunkBuild> built;
    // Indices are stored rather than pointers, since built may move its elements as it grows.
    std::map<std::pair<int64_t, bool>, size_t> slot;  // (chunk, decoy) -> index into built
    const auto put = [&](double left, bool decoy, Piece piece) {
        // For a new key, built.size() is the index its entry gets from the push_back below; for a
        // known key the stored index stays.
        auto [it, fresh] = slot.try_emplace({chunk_of(left), decoy}, built.size());
        if (fresh) built.push_back({it->first.first, decoy, {}});
        built[it->second].pieces.push_back(piece);
    };
    const auto take = [&](double count) {
        // The count may be huge, or not a number, for a malformed row.
        const int64_t want = count >= double(MAX_PIECES) || !(count >= 0.0) ? MAX_PIECES : int64_t(count);
        // Hands out what is left: with room 10 and 25 wanted it returns 10 and sets capped, and
        // later calls get 0.
        const int64_t got = std::min(want, room);
        room -= got;
        capped |= got < want;
        return got;
    };

    for (const Box& b : blocks) {
        // Rounds to whole cells, at least one: a block 2.4 cells wide gets 2 columns, one 2.6
        // cells wide gets 3. Cells keep their full size, so they can end short of the block's edge
        // or pass it.
        const double cols = std::max(1.0, std::round((b.r - b.l) / CELL));
        const double rows = std::max(1.0, std::round((b.t - b.b) / CELL));
        // Limited before the cast, because converting a double too large for int64_t is undefined.
        const int64_t rows_i = rows >= double(MAX_PIECES) ? MAX_PIECES : int64_t(rows);
        const int64_t cells = take(cols * rows);
        for (int64_t k = 0; k < cells; ++k) {
            // Cells run up each column, then on to the next one to the right: with 3 rows, k = 4
            // is column 1, row 1. When the budget runs out, the rightmost columns are the ones
            // missing.
            const double i = double(k / rows_i), j = double(k % rows_i);
            const double cx = b.l + (i + 0.5) * CELL, cy = b.b + (j + 0.5) * CELL;
            // The cells of one block always join: a block whose size is no whole number of cells
            // reaches past its edge, where a probe alone would open a seam inside it.
            const auto probe = [&](double di, double dj) {
                const double px = cx + di * CELL, py = cy + dj * CELL;
                const bool own = i + di >= 0.0 && i + di < cols && j + dj >= 0.0 && j + dj < rows;
                return own ? py >= 0.0 : solid_at(px, py);
            };
            // The offsets go clockwise from above, in the order blob_mask expects. A lone cell
            // gives 0, a fully enclosed one 255.
            const int mask = BlockAtlas::blob_mask(probe(0, 1), probe(1, 1), probe(1, 0), probe(1, -1), probe(0, -1),
                                                   probe(-1, -1), probe(-1, 0), probe(-1, 1));
            const uint64_t h = hash_pair(saturate_i64(cx), saturate_i64(cy));
            // The hash comes from the cell's centre, so a cell looks the same after every build.
            // The shift clears the sign bit, the result is 0 to 2, and block_rect wraps it to the
            // tiles there are: 2 with two tiles picks the first.
            const int variant = int(std::llabs(static_cast<long long>(h >> 1)) % 3);
            const Color uv = atlas->uv_of(atlas->block_rect(mask, variant));
            const double left = cx - CELL / 2;
            const Color sides(mask & BlockAtlas::N ? 0.0f : 1.0f, mask & BlockAtlas::E ? 0.0f : 1.0f,
                              mask & BlockAtlas::S ? 0.0f : 1.0f, mask & BlockAtlas::W ? 0.0f : 1.0f);
            // A missing diagonal alone also makes the cell open. The instance wants the top edge
            // with y pointing down, hence the negated sum.
            put(left, b.decoy, {instance(left, -(cy + CELL / 2), CELL, CELL, uv), sides, mask != 255});
        }
    }
    for (const Box& s : slabs) {
        const double w = s.r - s.l, h = s.t - s.b, mid_y = (s.b + s.t) / 2;
        const double n = std::max(1.0, std::round(w / CELL));
        const int64_t count = take(n);
        for (int64_t k = 0; k < count; ++k) {
            // Pieces share the slab's width evenly, so they fill it exactly: 2.4 cells make two
            // pieces of 1.2 cells each, where a block would keep whole cells.
            const double x0 = s.l + double(k) * w / n, piece_w = w / n;
            // Inner joins are known from k; only the slab's outer ends are probed, 8 px beyond
            // them. That is past the slab's own half-pixel margin, so it cannot find itself.
            const bool left = k > 0 || slab_at(x0 - 8.0, mid_y);
            const bool right = double(k) < n - 1.0 || slab_at(x0 + piece_w + 8.0, mid_y);
            const Color uv = atlas->uv_of(atlas->plate_rect(left, right));
            put(x0, s.decoy,
                {instance(x0, -s.t, piece_w, h, uv), Color(1, left ? 0.0f : 1.0f, 1, right ? 0.0f : 1.0f), true});
        }
    }
    // Each piece taken from the budget was also put into a chunk, so what was spent is the number
    // drawn.
    pieces_ = MAX_PIECES - room;
    if (capped) {
        log_warn("BlockLayer: more than %lld cells and slab pieces in %s; the rest are left out",
                 static_cast<long long>(MAX_PIECES), level.id.c_str());
    }

    bool any_decoy = false;
    for (const ChunkBuild& c : built) any_decoy |= c.decoy;
    if (any_decoy) {
        // Duplicated after the block material has been set up, and "holo" is then raised on the
        // copy alone.
        decoy_mat_ = block_mat_->duplicate();
        decoy_mat_->set("holo", 1.0f);
    }
    // Two passes over the same list put every decoy batch ahead of the solid ones in child order.
    for (bool decoy_pass : {true, false}) {
        for (const ChunkBuild& c : built) {
            if (c.decoy != decoy_pass) continue;
            const std::string tag = std::to_string(c.index);
            Chunk chunk{c.index, c.decoy};
            std::unique_ptr<QuadBatch> main = batch((c.decoy ? "decoys_" : "chunk_") + tag, c.pieces, false, false);
            main->set_canvas_texture(atlas->canvas_tex);
            main->material = c.decoy ? decoy_mat_ : block_mat_;
            // Stays hidden until update_view finds its chunk in range; the children added below
            // hang from this batch.
            main->visible = false;
            chunk.batch = add_child(std::move(main));
            if (!c.decoy) {
                // Behind the blocks: the halo's instances carry their open sides in their colour.
                std::unique_ptr<QuadBatch> halo = batch("halo", c.pieces, false, true);
                halo->set_texture(atlas->color);
                halo->material = halo_mat_;
                halo->show_behind_parent = true;
                chunk.halo = chunk.batch->add_child(std::move(halo));
                // A chunk made up of enclosed cells has nothing to put in a glow batch, so none is
                // created.
                if (std::any_of(c.pieces.begin(), c.pieces.end(), [](const Piece& p) { return p.open; })) {
                    std::unique_ptr<QuadBatch> glow = batch("glow", c.pieces, true, false);
                    glow->set_texture(atlas->color);
                    glow->material = glow_mat_;
                    glow->show_behind_parent = true;
                    glow->add_to_group(MaskPass::GROUP_HIDE);
                    chunk.glow = chunk.batch->add_child(std::move(glow));
                }
            }
            chunks_.push_back(chunk);
        }
    }
}

void BlockLayer::update_view(double left, double right) {
    // One chunk more on the left covers pieces that start there and reach into view. Comparing as
    // doubles avoids casting a huge view position to an integer.
    const double c0 = std::floor((left - 256.0) / CHUNK) - 1.0;
    const double c1 = std::floor((right + 256.0) / CHUNK);
    for (const Chunk& c : chunks_) c.batch->visible = double(c.index) >= c0 && double(c.index) <= c1;
}

void BlockLayer::set_colors(const Color& rim, double beat) {
    // The materials are null before a build and after clear, and the decoy one also when the level
    // has no decoys. The halo material is not among those recoloured.
    for (engine::Material* m : {block_mat_.get(), decoy_mat_.get(), glow_mat_.get()}) {
        if (!m) continue;
        m->set("rim_color", rim);
        m->set("beat", float(beat));
    }
}

void BlockLayer::set_decoy_flash(const Color& flash, double t) {
    if (!decoy_mat_) return;
    decoy_mat_->set("holo_flash", flash);
    decoy_mat_->set("t", float(t));
}

}  // namespace quenlark::render
