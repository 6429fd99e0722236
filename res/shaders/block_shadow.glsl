// A soft dark halo beyond a block cell's open sides, under the blocks, so that masses stand off the
// backdrop. The instance colour tells which sides are open (N, E, S, W in r, g, b, a as 1 or 0), so the
// halo never falls on a neighbour, which may be drawn before it in another chunk. The quad grows by
// REACH cells on every side. Nothing under the class mask.
const float REACH = 0.25;  // of the piece, on each side
const float SHADE = 0.5;   // alpha at the cell's edge

void vertex() {
    vec4 open = COLOR;
    // Pieces are as large as their tiles; the atlas keeps INSET (2 px) on each side of the rectangle.
    vec2 size = INSTANCE_CUSTOM.zw / TEXTURE_PIXEL_SIZE + 4.0;
    VERTEX = VERTEX * (1.0 + 2.0 * REACH) - REACH;
    UV = VERTEX * size;
    INSTANCE_CUSTOM = vec4(open.r + 2.0 * open.b, open.g + 2.0 * open.a, size);
    COLOR = vec4(1.0);
}

void fragment() {
    if (class_mask) {
        discard;
    }
    vec2 size = INSTANCE_CUSTOM.zw;
    vec2 p = UV;
    bool n = mod(INSTANCE_CUSTOM.x + 0.25, 2.0) > 1.0;
    bool s = INSTANCE_CUSTOM.x > 1.5;
    bool e = mod(INSTANCE_CUSTOM.y + 0.25, 2.0) > 1.0;
    bool w = INSTANCE_CUSTOM.y > 1.5;
    const float FAR = 1e4;
    float dx = p.x < 0.0 ? (w ? -p.x : FAR) : (p.x > size.x ? (e ? p.x - size.x : FAR) : 0.0);
    float dy = p.y < 0.0 ? (n ? -p.y : FAR) : (p.y > size.y ? (s ? p.y - size.y : FAR) : 0.0);
    float reach = REACH * min(size.x, size.y);
    float k = 1.0 - clamp(length(vec2(dx, dy)) / reach, 0.0, 1.0);
    COLOR = vec4(0.0, 0.0, 0.0, SHADE * k * k);
}
