#include "render/deco_view.h"

namespace quenlark::render {

// TODO: the themes' elements and their drawing come with the theme background; until then the view
// keeps its theme and draws nothing (its layer is never shown in play).
void DecoView::setup(std::string_view id) { theme_id = std::string(id); }

}  // namespace quenlark::render
