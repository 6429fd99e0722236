/*
 * Builds seven worlds that reuse w1's sprites and palette under their own ids.
 */
#include "worlds.h"
namespace quenlark::gen {
#define STUB(n) World build_##n() { World w = build_w1(); w.id = #n; return w; }
STUB(w9) STUB(w10) STUB(w11) STUB(w12) STUB(b1) STUB(b2) STUB(b3)
}
