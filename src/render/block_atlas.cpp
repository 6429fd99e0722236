#include "render/block_atlas.h"

namespace quenlark::render {

// TODO: the atlas reader comes with the block layer's own drawing; until then no atlas loads and the
// play scene draws its blocks plainly.
std::unique_ptr<BlockAtlas> BlockAtlas::load_from(std::string_view) { return nullptr; }

int BlockAtlas::blob_mask(bool, bool, bool, bool, bool, bool, bool, bool) { return 0; }

engine::Rect2 BlockAtlas::block_rect(int, int) const { return {}; }

engine::Rect2 BlockAtlas::plate_rect(bool, bool) const { return {}; }

Color BlockAtlas::uv_of(const engine::Rect2&) const { return Color(0, 0, 0, 0); }

}  // namespace quenlark::render
